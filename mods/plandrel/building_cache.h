// The Construction Sign's menu of buildings and its cache of what it has read of them. A menu path runs from
// "main" or "save a building" through levels of texts to a building's cache key, its file path without the
// extension (for the world's own files, relative to its folder); the cache keeps under that key the building
// record with its node count and preview views.
//
//     cache.add_entry({"main", "mymod", "schems", "house", "/srv/mods/mymod/schems/house"});
//     cache.add_building("/srv/mods/mymod/schems/house", stub("house"));
//     if (const auto house = cache.read_building(key)) { house->record->size; }
//
// A record is shared with the forms and the village generator, and a read replaces the entry whole: look an
// entry up by key each time, and keep none across inputs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "mods/plandrel/building_reader.h"
#include "mods/plandrel/generated_structure.h"

namespace tessalune::plandrel {

using village_records::CellGrid;

/// One level of the menu: each text leads to the level below it; a building's key leads to an empty one.
struct MenuLevel {
    std::map<std::string, MenuLevel, std::less<>> children;
};

/// Each node name of a record with the cells that use it, the most used first.
struct NodeCount {
    /// Into the record's `nodenames`, from 0.
    std::uint16_t name = 0;
    int count = 0;

    bool operator==(const NodeCount&) const = default;
};
using Statistic = std::vector<NodeCount>;

/// A flat picture of a building: rows of cells, each the name index of the first node seen there, or -1.
using PreviewView = std::vector<std::vector<int>>;
/// Front, right, back, left, top and floor; a view too large to send is absent.
using PreviewViews = std::array<std::optional<PreviewView>, 6>;

/// A building that a function builds instead of a file: into `structure`, sized x, z, y as given.
using BuildingGenerator =
    std::function<void(Pos origin, int sizex, int sizez, int sizey, int seed, GeneratedStructure& structure)>;

struct CachedBuilding {
    /// For a stub, a record of nothing but its short name in `scm`.
    std::shared_ptr<BuildingRecord> record;
    /// The building type that chest filling matches; "nn" for one of no type.
    std::string typ = "nn";
    /// Both made by `read_building`.
    std::optional<Statistic> statistic;
    std::optional<PreviewViews> preview;
    BuildingGenerator generator;

    bool has_size() const { return record && record->size != Pos{}; }
};

/// A stub that names the building until it is read.
CachedBuilding stub_building(std::string short_name);

/// The key of a file of the world's `schems` folder: relative to the world's folder, which the file readers
/// start from, so that it stays good wherever the world lies.
std::string world_file_key(std::string_view short_name);

/// The cells of each name of the record, every name listed, sorted stably by count from the highest.
Statistic count_nodes(const BuildingRecord& data);

/// Where a building goes in front of a sign: so that it reaches forward and to the right of a player who
/// faces the sign's front.
struct SignPlacement {
    /// Degrees: 0, 90, 180 or 270.
    int rotate = 0;
    Pos start_pos, end_pos;
    /// The extent once turned.
    Pos max;
};
/// `start` is moved to the placement's lower corner. A building that carries `yoff` is never lowered by its
/// burial: the caller has raised or lowered it by that already.
SignPlacement translate_param2_to_rotation(int param2, bool mirror, Pos& start, Pos size, int rotated,
                                           int burried, const std::vector<int>* orients,
                                           std::optional<int> yoff);

/// A list file's line as a menu path ending in its cache key, the prefix and the line without extension.
/// Nothing for an empty line.
std::optional<std::vector<std::string>> menu_path_of_list_line(std::string_view line,
                                                               std::string_view prefix);

class BuildingCache {
public:
    /// The menu buttons on one page of the sign's form: three columns of eight.
    static constexpr int MAX_OPTIONS = 24;
    /// The most lines of a list file, and the most files of the world's folder, that are offered.
    static constexpr std::size_t max_listed = 4096;

    BuildingCache(BuildingReader& reader, const GlobalReplacements& replacements, const Log& log);

    /// Creates each missing level along the path; nothing for an empty path.
    void add_entry(const std::vector<std::string>& path);
    /// Replaces the entry; a record read again keeps the type of the entry it replaces.
    void add_building(const std::string& file_name, CachedBuilding entry);
    void add_building(const std::string& file_name, std::shared_ptr<BuildingRecord> record);

    /// The entry as it stands; null for none.
    std::shared_ptr<const CachedBuilding> find(std::string_view key) const;
    /// Reads the building (or builds it with its generator) with its statistic and previews, and replaces
    /// the entry with the result. Null when it cannot be read; an entry that was read keeps its record and
    /// is not read from disk again.
    std::shared_ptr<const CachedBuilding> read_building(const std::string& name);

    /// A sign's key as this world files it. Older builds keyed the world's own files by the absolute path
    /// that the world then had, which names nothing once the world is moved or opened from another checkout:
    /// a key unknown here whose file lay in a `schems` folder is taken as that file of the world's own.
    std::string current_key(std::string_view key) const;

    /// The entries of the package's list file, read as bytes.
    void add_files_to_menu(std::string_view text, std::string_view prefix);
    /// The schematics of the world's `schems` folder, under "import from world" and "landscape backups".
    void add_schems_by_directory(const std::filesystem::path& world_folder);

    const MenuLevel& menu() const { return menu_; }
    const std::map<std::string, std::shared_ptr<const CachedBuilding>, std::less<>>& buildings() const {
        return building_;
    }

private:
    BuildingReader& reader_;
    const GlobalReplacements& replacements_;
    const Log& log_;
    MenuLevel menu_;
    std::map<std::string, std::shared_ptr<const CachedBuilding>, std::less<>> building_;
};

}  // namespace tessalune::plandrel
