/*
 * Converts building paths between stored text and `PathInfo`, and can work them out anew from the
 * buildings. Reading descends from the table to doors, paths and entries; a bad number makes each
 * helper return nothing up to `read_path_info`, which drops that building alone. Writing builds
 * the same nesting, so `read_entry` and `entry_value` must change together.
 */
#include "mods/tarrowfold/path_info_file.h"

#include <cmath>

#include "engine/core/error.h"
#include "engine/core/value.h"
#include "mods/tarrowfold/inhabitant_analysis.h"

namespace tessalune::tarrowfold {
namespace {

/// No building is near so large; a number beyond this is damage.
constexpr double largest_coordinate = 65536;
// The cap applies to each list by itself: the doors of a building, the paths of a door, the
// entries of a path.
constexpr std::size_t most_entries = 1 << 16;

// The range test must come before the cast, since converting a double that does not fit an int is
// undefined. 65536 itself passes; 2.5 fails the floor comparison.
std::optional<int> whole_number(const Value& value) {
    const std::optional<double> number = value.number();
    if (!number || !std::isfinite(*number) || std::abs(*number) > largest_coordinate ||
        *number != std::floor(*number)) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::optional<BuildingPosition> read_entry(const Value& stored) {
    const Value::List& numbers = stored.items();
    if (numbers.size() < 3 || numbers.size() > 5) {
        return std::nullopt;
    }
    std::vector<int> read;
    for (const Value& number : numbers) {
        const std::optional<int> value = whole_number(number);
        if (!value) {
            return std::nullopt;
        }
        read.push_back(*value);
    }
    // Position alone gives a number its meaning: 4, 1, 7, 2 is x 4, y 1, z 7 and facing 2, with
    // param2 left unset.
    BuildingPosition entry{read[0], read[1], read[2]};
    if (read.size() > 3) {
        entry.facing = read[3];
    }
    if (read.size() > 4) {
        entry.param2 = read[4];
    }
    return entry;
}

/// Nothing where any part is damaged.
std::optional<std::vector<DoorPaths>> read_doors(const Value& stored) {
    std::vector<DoorPaths> doors;
    if (!stored.is_list() || stored.items().size() > most_entries) {
        return std::nullopt;
    }
    for (const Value& door : stored.items()) {
        if (!door.is_list() || door.items().size() > most_entries) {
            return std::nullopt;
        }
        // The reference stays valid because `doors` does not grow again until this door's paths
        // are read.
        DoorPaths& paths = doors.emplace_back();
        for (const Value& path : door.items()) {
            if (!path.is_list() || path.items().size() > most_entries) {
                return std::nullopt;
            }
            BuildingPath& steps = paths.emplace_back();
            for (const Value& entry : path.items()) {
                const std::optional<BuildingPosition> step = read_entry(entry);
                if (!step) {
                    return std::nullopt;
                }
                steps.push_back(*step);
            }
        }
    }
    return doors;
}

Value entry_value(const BuildingPosition& entry) {
    Value numbers = Value::list({entry.x, entry.y, entry.z});
    if (entry.facing) {
        numbers.push(*entry.facing);
        // param2 is the fifth number and needs a facing before it; written fourth, it would be
        // read back as the facing.
        if (entry.param2) {
            numbers.push(*entry.param2);
        }
    }
    return numbers;
}

}  // namespace

PathInfo read_path_info(std::string_view text, const Log& log) {
    const std::optional<Value> stored = deserialize(text);
    // Nothing at all and an empty list both pass; a list with items is refused, as it has no
    // building keys.
    if (!stored || !(stored->is_map() || stored->is_list() || stored->is_nothing()) ||
        (stored->is_list() && !stored->items().empty())) {
        throw Error("{} is damaged: it holds no table of paths", path_info_file);
    }
    PathInfo path_info;
    for (const auto& [key, doors] : stored->entries()) {
        // An empty list of doors is a valid result and keeps its key, unlike a damaged one, whose
        // key is left out.
        if (std::optional<std::vector<DoorPaths>> read = read_doors(doors)) {
            path_info.emplace(key, std::move(*read));
        } else {
            log.warning("[tarrowfold] the paths of {} in {} are damaged; the building is searched instead",
                        key, path_info_file);
        }
    }
    return path_info;
}

std::string write_path_info(const PathInfo& path_info) {
    Value table = Value::map();
    for (const auto& [key, doors] : path_info) {
        Value stored_doors = Value::list();
        for (const DoorPaths& door : doors) {
            Value stored_paths = Value::list();
            for (const BuildingPath& path : door) {
                Value steps = Value::list();
                for (const BuildingPosition& entry : path) {
                    steps.push(entry_value(entry));
                }
                stored_paths.push(std::move(steps));
            }
            stored_doors.push(std::move(stored_paths));
        }
        table.set(key, std::move(stored_doors));
    }
    return serialize(table) + "\n";
}

PathInfo search_path_info(const Buildings& buildings, mob_world_interaction::MobWorldInteraction& paths,
                          const Log& log, const VillageLog& village_log) {
    PathInfo searched;
    // Results reach the caller only through `searched`, which the analysis is given here and which
    // starts empty.
    const BuildingAnalysis analysis{searched, &paths, log, village_log};
    for (const auto& [number, building] : buildings) {
        if (building.short_file_name.empty()) {
            continue;
        }
        // The catalogue is const, so the analysis works on a copy, and whatever it changes there
        // is discarded.
        Building copy = building;
        analysis.update_paths(building.short_file_name, copy);
    }
    return searched;
}

}  // namespace tessalune::tarrowfold
