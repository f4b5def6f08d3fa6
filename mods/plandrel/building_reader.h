// Schematic files read into building records, and records written back as .vxm files.
//
//     auto house = reader.analyze_file("house_1_0", {.building_data = {.scm = "house_1_0"}});
//
// The .vxm reader comes first; the WorldEdit and NBT readers are tried after it, once they are set. A
// building read from another format can be stored as a .vxm copy, which later starts read instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "mods/plandrel/replacements.h"
#include "mods/plandrel/save_restore.h"
#include "mods/village_records/building_record.h"

namespace tessalune {
class Packages;
}

namespace tessalune::plandrel {

using village_records::BuildingFacts;
using village_records::BuildingRecord;

/// The bed heads, by which beds are counted.
inline const std::set<std::string, std::less<>> bed_node_names = {
    "cottages:bed_head", "beds:bed_top", "beds:fancy_bed_top", "cottages:sleeping_mat_head"};

struct ReadOptions {
    /// For old WorldEdit files, whose positions start elsewhere.
    std::optional<Pos> origin_offset;
    /// Where a building read from another format is kept as a .vxm file, and read from again.
    std::string store_as_vxm;
    BuildingFacts building_data;
    /// Whether the build chest leaves it out of its menu.
    bool no_build_chest_entry = false;
};

class BuildingReader {
public:
    using Reader = std::function<std::shared_ptr<BuildingRecord>(std::string_view path)>;

    BuildingReader(const Content& content, const GlobalReplacements& replacements,
                   const ReplacementGroups& groups, const SaveRestore& files, const Packages& packages,
                   const Log& log);

    /// The completed record, or null when no reader could use the file. Without a file name, the facts'
    /// `vxm_path` and `scm` name it.
    std::shared_ptr<BuildingRecord> analyze_file(std::optional<std::string> file_name,
                                                 const ReadOptions& options = {});

    /// Null for a missing file or another format, and for a damaged one, which is logged.
    std::shared_ptr<BuildingRecord> analyze_vxm_file(std::string_view path) const;
    /// Absent cells become the file's air; a record that names no "air" has one added in the file alone.
    /// False, and logged, when it cannot be written.
    bool store_vxm_file(std::string_view path, const BuildingRecord& record) const;

    /// The readers of the other formats. Absent, they read nothing.
    std::function<std::shared_ptr<BuildingRecord>(std::string_view path, std::optional<Pos> origin_offset)>
        analyze_we_file;
    Reader analyze_mc_schematic_file;

    /// The build chest's cache and menu, once there is a build chest.
    std::function<void(const std::string& file_name, std::shared_ptr<BuildingRecord> record)> add_building;
    std::function<void(const std::vector<std::string>& menu_path)> add_entry;

    /// The names whose nodes have a construction or an after-placement handler, in the record's order.
    void list_callbacks(BuildingRecord& record) const;
    /// Once every package has loaded, a building read is filed under no package's name in the menu.
    void end_load_phase() { loading_ = false; }

private:
    void add_facts(BuildingRecord& record, const BuildingFacts& facts) const;

    const Content& content_;
    const GlobalReplacements& replacements_;
    const ReplacementGroups& groups_;
    const SaveRestore& files_;
    const Packages& packages_;
    const Log& log_;
    bool loading_ = true;
};

/// The turn and burial that a file's name carries, as "house_1_90": both 0 for any other name.
struct NameConvention {
    int rotated = 0;
    int burried = 0;
};
NameConvention read_name_convention(std::string_view path);

/// Ships float where their hull keeps the water out; wrecks rest in it. The cells of water around them
/// keep what the map holds.
void mark_water_around_ship(BuildingRecord& record);

}  // namespace tessalune::plandrel
