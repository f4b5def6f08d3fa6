/*
 * Turns lists of building files into a menu tree and a map of entries, and works out where a
 * building stands before a sign. The two listing methods give each file a menu path and a stub, so
 * no building file is parsed while the menu is filled. The path's last text is the key that
 * `read_building` takes: it swaps the stub for an entry with record, node count and views. Entries
 * are shared and const, so a change means a new entry under the same key, and whoever holds the
 * earlier pointer keeps the earlier data.
 */
#include "mods/plandrel/building_cache.h"

#include <algorithm>
#include <system_error>

#include "mods/plandrel/building_preview.h"

namespace tessalune::plandrel {
namespace {

/// The extensions that the list file's lines and the world's files are cut of, in the order tried.
constexpr std::string_view list_extensions[] = {".vxm", ".we", ".schematic"};
// `.wem` is cut in the folder scan alone; a list line that ends so keeps the ending in its key.
constexpr std::string_view folder_extensions[] = {".vxm", ".we", ".wem", ".schematic"};

// Empty parts are kept: "/a//b" gives "", "a", "", "b". Even an empty text gives one part, which
// is why callers may take `back()` without a check.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The result is a view into `name`, so it must not outlive the text it was cut from. Just one
// extension goes: "a.we.vxm" becomes "a.we".
template <std::size_t N>
std::optional<std::string_view> cut_extension(std::string_view name,
                                              const std::string_view (&extensions)[N]) {
    for (const std::string_view extension : extensions) {
        if (name.ends_with(extension)) {
            return name.substr(0, name.size() - extension.size());
        }
    }
    return std::nullopt;
}

}  // namespace

CachedBuilding stub_building(std::string short_name) {
    auto record = std::make_shared<BuildingRecord>();
    record->scm = std::move(short_name);
    return {.record = std::move(record)};
}

std::string world_file_key(std::string_view short_name) {
    return "schems/" + std::string(short_name);
}

Statistic count_nodes(const BuildingRecord& data) {
    Statistic statistic(data.nodenames.size());
    for (std::size_t name = 0; name < statistic.size(); ++name) {
        // Until the sort, an entry's position equals its name index, which is what lets the loop
        // below count by `cell->name`. After the sort only the `name` field tells.
        statistic[name].name = static_cast<std::uint16_t>(name);
    }
    const CellGrid& grid = data.scm_data_cache;
    // A grid that doesn't match the record's size is not counted: every name is then listed with
    // 0.
    if (grid.size() == data.size) {
        const Pos size = grid.size();
        const std::int64_t cells = std::int64_t{size.x} * size.y * size.z;
        for (std::int64_t index = 0; index < cells; ++index) {
            if (const auto cell = grid.at(static_cast<int>(index)); cell && cell->name < statistic.size()) {
                ++statistic[cell->name].count;
            }
        }
    }
    // Equal counts stay in the order of `nodenames`: counts 0, 5, 5 for names 0, 1, 2 come out as
    // names 1, 2, 0.
    std::stable_sort(statistic.begin(), statistic.end(),
                     [](const NodeCount& a, const NodeCount& b) { return a.count > b.count; });
    return statistic;
}

// Example: `param2` 0, start (10,0,20), size 5 by 4 by 7, no turn, mirror or burial. The start
// moves to z 21, the extents swap to 7 by 5, and the result is 270 degrees with the end at
// (16,3,25).
SignPlacement translate_param2_to_rotation(int param2, bool mirror, Pos& start, Pos size, int rotated,
                                           int burried, const std::vector<int>* orients,
                                           std::optional<int> yoff) {
    // A null list leaves `rotated` as passed, and so does a first value of 0. An empty list sets
    // it to 0, first values 1 to 3 replace it by 90 to 270, and others give 0.
    if (orients && orients->empty()) {
        rotated = 0;
    } else if (orients && orients->front() != 0) {
        const int turn = orients->front();
        rotated = turn >= 1 && turn <= 3 ? turn * 90 : 0;
    }
    Pos extent = size;
    if (rotated == 90 || rotated == 270) {
        std::swap(extent.x, extent.z);
    }
    if (burried != 0 && !yoff) {
        start.y -= burried;
    }
    int rotate = 0;
    // The four cases use the extents before the swap further down, so for 0 and 2 it is `extent.z`
    // that will run along x. Each shifts the box so that the position passed in lies just outside
    // it; another `param2` shifts nothing.
    switch (param2) {
    case 0:
        rotate = 270;
        if (mirror) {
            start.x += extent.z - extent.x;
        }
        start.z += 1;
        break;
    case 1:
        rotate = 0;
        start.x += 1;
        start.z += 1 - extent.z;
        break;
    case 2:
        rotate = 90;
        start.x += 1 - (mirror ? extent.x : extent.z);
        start.z -= extent.x;
        break;
    case 3:
        rotate = 180;
        start.x -= extent.x;
        break;
    default: break;
    }
    rotate += rotated;
    // One subtraction is enough while both angles are at most 270: 270 + 180 = 450 becomes 90.
    if (rotate >= 360) {
        rotate -= 360;
    }
    if (param2 == 0 || param2 == 2) {
        std::swap(extent.x, extent.z);
    }
    return {.rotate = rotate,
            .start_pos = start,
            .end_pos = {start.x + extent.x - 1, start.y + extent.y - 1, start.z + extent.z - 1},
            .max = extent};
}

std::optional<std::vector<std::string>> menu_path_of_list_line(std::string_view line,
                                                               std::string_view prefix) {
    if (line.empty()) {
        return std::nullopt;
    }
    std::string whole(line);
    std::vector<std::string> parts = split(line, '/');
    if (const auto cut = cut_extension(parts.back(), list_extensions)) {
        // Key and last menu text lose the same ending, so that both name the building without its
        // file type.
        whole.resize(whole.size() - (parts.back().size() - cut->size()));
        parts.back().resize(cut->size());
    }
    std::size_t from = 1;
    // The search runs from the end, so the deepest "mods" or "worlds" starts the path. Without
    // either, the first component is dropped: "mymod/schems/house.vxm" is filed under "main",
    // "schems", "house", then its key.
    for (std::size_t part = parts.size() - 1; part >= 1; --part) {
        if (parts[part] == "mods" || parts[part] == "worlds") {
            from = part;
            break;
        }
    }
    // A line of one component has no folder to file it under: its key stands under "main" itself.
    std::vector<std::string> path = {"main"};
    path.insert(path.end(), parts.begin() + static_cast<std::ptrdiff_t>(std::min(from, parts.size())),
                parts.end());
    path.push_back(std::string(prefix) + whole);
    return path;
}

BuildingCache::BuildingCache(BuildingReader& reader, const GlobalReplacements& replacements, const Log& log)
    : reader_(reader), replacements_(replacements), log_(log) {
    menu_.children["main"];
    add_entry({"save a building"});
}

void BuildingCache::add_entry(const std::vector<std::string>& path) {
    MenuLevel* level = &menu_;
    for (const std::string& text : path) {
        // `operator[]` creates a level that is missing and finds one that exists, so adding a path
        // twice changes nothing.
        level = &level->children[text];
    }
}

void BuildingCache::add_building(const std::string& file_name, CachedBuilding entry) {
    // Refusing a null record here keeps the rule that every stored entry has one; `read_building`
    // dereferences it unchecked.
    if (file_name.empty() || !entry.record) {
        return;
    }
    building_.insert_or_assign(file_name, std::make_shared<const CachedBuilding>(std::move(entry)));
}

// Type and generator carry over from the earlier entry, but its count and views do not: they
// belong to the old record and stay absent until the next `read_building`.
void BuildingCache::add_building(const std::string& file_name, std::shared_ptr<BuildingRecord> record) {
    CachedBuilding entry{.record = std::move(record)};
    if (const auto earlier = find(file_name)) {
        entry.typ = earlier->typ;
        entry.generator = earlier->generator;
    }
    add_building(file_name, std::move(entry));
}

std::shared_ptr<const CachedBuilding> BuildingCache::find(std::string_view key) const {
    const auto found = building_.find(key);
    return found == building_.end() ? nullptr : found->second;
}

std::shared_ptr<const CachedBuilding> BuildingCache::read_building(const std::string& name) {
    std::shared_ptr<const CachedBuilding> earlier = find(name);
    if (!earlier) {
        // For a name without a slash, `npos + 1` wraps to 0 and the whole name is used.
        add_building(name, stub_building(name.substr(name.find_last_of('/') + 1)));
        earlier = find(name);
    }
    CachedBuilding read = *earlier;
    if (earlier->generator) {
        log_.info("USING generator function...");
        GeneratedStructure structure(11, 20, 14, replacements_);
        // The generator takes its sizes as x, z, y, hence 11, 14, 20. It runs again at each call,
        // since its branch comes before the check for a record already read.
        earlier->generator({0, 1, 0}, 11, 14, 20, 2, structure);
        read.record = structure.record();
    } else if (!earlier->has_size() || earlier->record->scm_data_cache.empty()) {
        BuildingFacts facts{.scm = earlier->record->scm};
        read.record = reader_.analyze_file(name, {.building_data = facts, .no_build_chest_entry = true});
        if (!read.record) {
            return nullptr;
        }
    }
    // A failed read returns before the entry is replaced, so the stub stays and a later call tries
    // again.
    if (!read.has_size()) {
        return nullptr;
    }
    read.statistic = count_nodes(*read.record);
    read.preview = preview_image_create_views(*read.record);
    auto result = std::make_shared<const CachedBuilding>(std::move(read));
    building_.insert_or_assign(name, result);
    return result;
}

std::string BuildingCache::current_key(std::string_view key) const {
    const std::filesystem::path path(key);
    // "/old/world/schems/barn" becomes "schems/barn", while "/old/world/schems/" has no file name
    // and comes back as it is. The new key is not looked up, so a caller must still expect `find`
    // to give null.
    if (key.empty() || find(key) || !path.is_absolute() || path.parent_path().filename() != "schems" ||
        !path.has_filename()) {
        return std::string(key);
    }
    return world_file_key(path.filename().string());
}

void BuildingCache::add_files_to_menu(std::string_view text, std::string_view prefix) {
    std::size_t listed = 0;
    std::size_t start = 0;
    while (start < text.size() && listed < max_listed) {
        // A "\r\n" ending yields an empty line between its two characters; that gives no path and
        // doesn't count towards `max_listed`.
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(start, end == text.npos ? text.npos : end - start);
        start = end == text.npos ? text.size() : end + 1;
        if (const auto path = menu_path_of_list_line(line, prefix)) {
            add_entry(*path);
            std::string short_name = split(line, '/').back();
            if (const auto cut = cut_extension(short_name, list_extensions)) {
                short_name.resize(cut->size());
            }
            // A key that is listed again gets a fresh stub in place of its entry.
            add_building(path->back(), stub_building(std::move(short_name)));
            ++listed;
        }
    }
}

void BuildingCache::add_schems_by_directory(const std::filesystem::path& world_folder) {
    const std::filesystem::path folder = world_folder / "schems";
    std::error_code fault;
    std::vector<std::string> names;
    // The walk reports errors through `fault` instead of throwing, so a world without the folder
    // adds nothing, and an error midway keeps the names found so far.
    for (std::filesystem::directory_iterator files(folder, fault), end; !fault && files != end;
         files.increment(fault)) {
        // The limit counts regular files of any kind, as the extension is looked at later.
        if (files->is_regular_file(fault) && names.size() < max_listed) {
            names.push_back(files->path().filename().string());
        }
    }
    // The folder lists its files in no fixed order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const auto short_name = cut_extension(name, folder_extensions);
        if (!short_name) {
            continue;
        }
        // "house.vxm" and "house.we" share the key "schems/house" and so make one menu entry.
        const std::string key = world_file_key(*short_name);
        const std::string top =
            short_name->starts_with("backup_") ? "landscape backups" : "import from world";
        add_entry({top, "-current world-", std::string(*short_name), key});
        add_building(key, stub_building(std::string(*short_name)));
    }
}

}  // namespace tessalune::plandrel
