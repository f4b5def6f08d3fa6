// The buildings that villages and lone houses are made of. Each is a schematic with its catalogue row; a
// building is kept when a village type can use it, and gets a number that stays with it across restarts
// for as long as its name and size stay: the numbers are the positions of "SIZEXxSIZEZ_NAME" in the world
// file "tarrowfold_all_buildings_list.data", which only grows. Plots name their building by this number.
//
// Once every type and building is known, the weights are made: each building's running sum of weights in
// each village type, scaled to 1..`max_weight_scale`, which the chooser (building_chooser.h) draws against.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/translation.h"
#include "engine/core/workers.h"
#include "mods/tarrowfold/building.h"
#include "mods/tarrowfold/village_log.h"
#include "mods/tarrowfold/village_types.h"

namespace tessalune::tarrowfold {

constexpr std::string_view buildings_list_file = "tarrowfold_all_buildings_list.data";
/// Normalised weights run up to this; the chooser draws from 1 to it.
constexpr int max_weight_scale = 3000;

/// Reads a building's schematic into its record, completed with what its row knows.
class BuildingReader {
public:
    virtual ~BuildingReader() = default;
    /// Nothing when the file is missing or unreadable, or gives no size. `we_origin` is where a very old
    /// text schematic starts.
    virtual std::optional<village_records::BuildingRecord> analyze_file(
        const std::string& file_name, const village_records::BuildingFacts& facts,
        std::optional<Pos> we_origin) = 0;
};

/// Writes the list of building names from a copy, off the game thread; a newer copy takes the place of
/// one not yet written.
class BuildingListWriter {
public:
    BuildingListWriter(std::filesystem::path path, const Log& log) : path_(std::move(path)), log_(log) {}
    ~BuildingListWriter() { wait(); }

    void save(const std::vector<std::string>& names);
    void wait() { thread_.wait_until_idle(); }

private:
    void write_pending();

    std::filesystem::path path_;
    const Log& log_;
    std::mutex mutex_;
    std::optional<std::string> pending_;
    bool is_job_queued_ = false;
    // Last, so that it stops before what its job reads goes.
    Workers thread_{1};
};

/// The list of building names in the world folder. One that cannot be read is moved aside, said so in the
/// log, and the list starts empty.
std::vector<std::string> restore_buildings_list(const std::filesystem::path& folder, const Log& log);

struct CatalogueContext {
    const std::filesystem::path& world_folder;
    const Log& log;
    const VillageLog& village_log;
    const Translator& translate;
};

class BuildingCatalogue {
public:
    BuildingCatalogue(const CatalogueContext& context, VillageTypeData& types, Buildings& buildings,
                      BuildingReader& reader);

    /// The load step: every row of the package's own catalogue, in order, from the package's schematics.
    void load(std::vector<CatalogueRow> rows, std::string_view modpath);

    /// Takes the building into the catalogue, or marks the row `not_available` and gives false: when it
    /// has no weights, when no registered type weighs it, or when its schematic cannot be read.
    bool add_building(CatalogueRow& row);

    /// Makes `village_types` and every building's normalised weights, once; later calls do nothing.
    void init_weights();
    /// The types that villages are drawn from, in a fixed order; nothing until the weights are made.
    const std::optional<std::vector<std::string>>& village_types() const { return village_types_; }

    /// What stands on a road plot: no schematic, two nodes high.
    const Building& road() const { return road_; }
    /// The building of a plot: the road for `PlotEntry::road`; null for a number without building.
    const Building* building(int number) const;
    Building* building(int number);

    /// "SIZEXxSIZEZ_NAME" by building number from 1; never shrinks.
    const std::vector<std::string>& all_buildings_list() const { return all_buildings_list_; }
    /// Where, from 1, the package's folder name begins in a building's full file name.
    int file_name_offset = 1;
    /// The build chest's menu paths of every building offered, in order: "main", "tarrowfold", a village
    /// type or building type, the name and the full file name.
    std::vector<std::vector<std::string>> menu_entries;
    /// The analysis for inhabitants, which completes a building just read, given its full file name.
    std::function<void(Building& building, const std::string& file_name)> analyze_building_for_mobs;

    /// For tests and shutdown: returns once the list file is on disk.
    void wait_for_saving() { writer_.wait(); }

private:
    int building_number(const std::string& identifier);

    CatalogueContext context_;
    VillageTypeData& types_;
    Buildings& buildings_;
    BuildingReader& reader_;
    std::vector<std::string> all_buildings_list_;
    std::optional<std::vector<std::string>> village_types_;
    Building road_;
    BuildingListWriter writer_;
};

/// The building identifier: its size along x, "x", its size along z, "_" and its name.
std::string building_identifier(int sizex, int sizez, std::string_view scm);

}  // namespace tessalune::tarrowfold
