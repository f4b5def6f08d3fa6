/*
 * Turns a building's nodes, and the paths from its beds and workplaces to its front doors, into
 * the lists that give inhabitants a bed, a workplace and a door. `update_paths` finds the paths
 * and keeps them in `path_info`, under the building's short name for beds and under that name with
 * a suffix for workplaces. `analyze` calls it first and then rebuilds the lists from that store.
 * For each door there is a list of paths, each running from the place inside to the step outside;
 * the counts and lists leave out the last path of a door.
 */
#include "mods/tarrowfold/inhabitant_analysis.h"

#include "engine/core/value.h"
#include "mods/mob_world_interaction/mob_world_interaction.h"

namespace tessalune::tarrowfold {
namespace {

using village_records::BuildingRecord;

std::vector<Pos> inside_positions(const std::vector<BuildingPosition>& places) {
    std::vector<Pos> inside;
    inside.reserve(places.size());
    for (const BuildingPosition& place : places) {
        inside.push_back({place.x, place.y, place.z});
    }
    return inside;
}

/// The step just past each front door, on the way out of the first bed or workplace.
std::vector<BuildingPosition> entrances(const std::vector<DoorPaths>& doors) {
    std::vector<BuildingPosition> found;
    for (const DoorPaths& door : doors) {
        if (!door.empty() && !door.front().empty()) {
            // Doors without a path are skipped, so a place in this list is not the door's number;
            // `add_front_doors` leaves a gap instead and keeps the numbers.
            found.push_back(door.front().back());
        }
    }
    return found;
}

// Stores a value at a fixed index and fills the places before it with empty entries: index 2 in an
// empty list gives two gaps and then the value.
template <class T>
void put(std::vector<std::optional<T>>& list, std::size_t index, T value) {
    if (list.size() <= index) {
        list.resize(index + 1);
    }
    list[index] = std::move(value);
}

/// Just outside each front door, by the door's number.
void add_front_doors(std::vector<std::optional<BuildingPosition>>& list,
                     const std::vector<DoorPaths>& doors) {
    for (std::size_t door = 0; door < doors.size(); ++door) {
        if (!doors[door].empty() && !doors[door].front().empty()) {
            const BuildingPosition& outside = doors[door].front().back();
            put(list, door, BuildingPosition{outside.x, outside.y, outside.z});
        }
    }
}

/// How many beds or workplaces the first door's paths are for; nothing without an entry.
std::optional<std::size_t> places_counted(const PathInfo& path_info, std::string_view key) {
    const auto found = path_info.find(key);
    if (found == path_info.end()) {
        return std::nullopt;
    }
    // Four paths count as 3 places. The empty case is taken first, since subtracting 1 from an
    // unsigned size of 0 would wrap to a huge number.
    return found->second.empty() || found->second.front().empty() ? 0 : found->second.front().size() - 1;
}

bool is_broken(const PathInfo& path_info, std::string_view key) {
    const auto found = path_info.find(key);
    // The tests run from the outside in, so `front` is not called on an empty list. A missing
    // entry is not broken: it means that no paths are stored.
    return found != path_info.end() &&
           (found->second.empty() || found->second.front().empty() || found->second.front().front().empty());
}

}  // namespace

// The first case that fits gives the text, so broken bed paths hide what is wrong with the
// workplaces. With four bed paths and no entry for workplaces it reads "3 beds and no workplaces",
// followed by the name and type.
std::string analysis_summary(const PathInfo& path_info, const std::string& key,
                             std::string_view building_type) {
    const std::string workplaces = key + std::string(workplace_key_suffix);
    const std::string building = fmt::format(" in {} [{}]", key, building_type);
    const std::optional<std::size_t> beds = places_counted(path_info, key);
    const std::optional<std::size_t> works = places_counted(path_info, workplaces);
    if (!beds && !works) {
        return "nothing of intrest (no bed, no workplace)" + building;
    }
    if (is_broken(path_info, key)) {
        return "BROKEN paths for beds" + building;
    }
    if (is_broken(path_info, workplaces)) {
        return "BROKEN paths for workplaces" + building;
    }
    return fmt::format("{}{}{}", beds ? fmt::format("{} beds and ", *beds) : "no beds and ",
                       works ? fmt::format("{} workplaces", *works) : "no workplaces", building);
}

std::string short_file_name(std::string_view full_file_name, int file_name_offset) {
    // The offset counts from 1, and anything lower is taken as 1. An offset of 11 drops the first
    // ten characters.
    const std::size_t first = std::max(file_name_offset, 1) - 1;
    if (first >= full_file_name.size() || first >= short_file_name_end) {
        return {};
    }
    // The end is a fixed place in the full name. Names that differ only behind it get the same key
    // and so share one entry in `path_info`.
    return std::string(full_file_name.substr(first, short_file_name_end - first));
}

std::vector<BuildingPosition> analyze_building_for_mobs_search_nodes(const BuildingRecord& record,
                                                                     std::string_view name,
                                                                     bool standing_check) {
    std::vector<BuildingPosition> found;
    const std::optional<std::uint16_t> index = record.last_name_index(name);
    if (!index || standing_check) {
        return found;
    }
    const Pos size = record.scm_data_cache.size();
    // The scan goes through x fastest and z slowest. This order numbers the places found, so
    // changing the loops would renumber a building's workplaces.
    for (int z = 0; z < size.z; ++z) {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                if (const auto cell = record.scm_data_cache.get({x, y, z}); cell && cell->name == *index) {
                    // Positions count from 1: the corner cell (0, 0, 0) is reported as (1, 1, 1),
                    // the same shift that the beds get in `update_paths`.
                    found.push_back({x + 1, y + 1, z + 1, cell->param2});
                }
            }
        }
    }
    return found;
}

Building& BuildingAnalysis::update_paths(std::string_view full_file_name, Building& building,
                                         std::string_view building_type) const {
    const std::string key = short_file_name(full_file_name, file_name_offset);
    building.short_file_name = key;
    // Without a path finder only the short name is set, and `analyze` works with what `path_info`
    // already holds.
    if (!paths) {
        return building;
    }
    BuildingRecord& record = building.data;
    if (!record.bed_list.empty()) {
        // Paths are searched once for each key and then reused. A failed search stores nothing, so
        // the next building with this key tries again.
        if (!path_info.contains(key)) {
            log.info("BEDS in {}:", key);
            std::vector<Pos> beds;
            for (const village_records::BedEntry& bed : record.bed_list) {
                beds.push_back(bed.pos.offset(1, 1, 1));
            }
            if (auto doors = paths->find_all_front_doors(record, beds)) {
                path_info[key] = std::move(*doors);
            }
        }
        const auto stored = path_info.find(key);
        // Set even when no path was found: an empty list still counts as a value and keeps the
        // workplaces below from supplying the entrances.
        building.all_entrances =
            stored == path_info.end() ? std::vector<BuildingPosition>() : entrances(stored->second);
    }
    const std::string workplaces = key + std::string(workplace_key_suffix);
    if (!path_info.contains(workplaces)) {
        const std::vector<BuildingPosition> markers =
            analyze_building_for_mobs_search_nodes(record, workplace_marker, false);
        if (!markers.empty()) {
            // The raw markers, for the time being: `analyze` clears this list and refills it from
            // the paths.
            building.workplace_list.assign(markers.begin(), markers.end());
            Value listed = Value::list();
            for (const BuildingPosition& marker : markers) {
                listed.push(
                    Value::map({{"x", marker.x}, {"y", marker.y}, {"z", marker.z}, {"p2", marker.facing}}));
            }
            log.info("WORKPLACE: {}: {}", key, serialize(listed));
            if (auto doors = paths->find_all_front_doors(record, inside_positions(markers))) {
                path_info[workplaces] = std::move(*doors);
            }
            if (!building.all_entrances) {
                const auto stored = path_info.find(workplaces);
                building.all_entrances =
                    stored == path_info.end() ? std::vector<BuildingPosition>() : entrances(stored->second);
            }
        }
    }
    village_log.print(DEBUG_LEVEL_TIMING, analysis_summary(path_info, key, building_type));
    return building;
}

Building& BuildingAnalysis::analyze(Building& building, std::string_view full_file_name,
                                    std::string_view building_type) const {
    // Has to come first, because it sets `short_file_name`, the key for both lookups below.
    update_paths(full_file_name, building, building_type);
    // `put` only overwrites or extends, so entries from an earlier analysis would stay without
    // this.
    building.front_door_list.clear();
    building.bed_list.clear();
    building.stand_next_to_bed_list.clear();
    const auto beds = path_info.find(building.short_file_name);
    if (!building.short_file_name.empty() && beds != path_info.end() && !beds->second.empty()) {
        const DoorPaths& first = beds->second.front();
        // Adding to the index instead of subtracting from the size leaves out the last path and
        // also copes with an empty list: size 4 gives beds 0 to 2, size 0 none.
        for (std::size_t bed = 0; bed + 1 < first.size(); ++bed) {
            const BuildingPath& path = first[bed];
            if (path.empty()) {
                // Skipping leaves a gap, so the beds behind it keep their numbers.
                continue;
            }
            const BuildingPosition& place = path.front();
            put(building.bed_list, bed, BuildingPosition{place.x, place.y, place.z, place.param2});
            if (path.size() > 1) {
                // The path starts at the bed, so its second step is the place beside it. A path of
                // one step has no such place.
                put(building.stand_next_to_bed_list, bed, path[1]);
            }
        }
        add_front_doors(building.front_door_list, beds->second);
    }
    building.bed_count = 0;
    // Counts up to the first gap only: with beds 0 and 2 found and 1 missing, the count is 1
    // although the list has three entries.
    while (building.bed_count < static_cast<int>(building.bed_list.size()) &&
           building.bed_list[building.bed_count]) {
        ++building.bed_count;
    }

    building.workplace_list.clear();
    const auto works = path_info.find(building.short_file_name + std::string(workplace_key_suffix));
    if (works != path_info.end() && !works->second.empty()) {
        const DoorPaths& first = works->second.front();
        for (std::size_t work = 0; work + 1 < first.size(); ++work) {
            if (!first[work].empty()) {
                const BuildingPosition& place = first[work].front();
                put(building.workplace_list, work, BuildingPosition{place.x, place.y, place.z, place.facing});
            }
        }
        // Doors found from the beds take precedence; those of the workplaces serve a building
        // where the beds gave none.
        if (building.front_door_list.empty()) {
            add_front_doors(building.front_door_list, works->second);
        }
    }
    return building;
}

}  // namespace tessalune::tarrowfold
