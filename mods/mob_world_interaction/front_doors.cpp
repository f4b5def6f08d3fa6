// The front doors of a building, found in its record alone: the door that every bed (or workplace) leads out
// through, then, with that door shut for good, the next, until no door leads out.

#include <fmt/core.h>

#include "engine/core/value.h"

#include "mods/mob_world_interaction/mob_world_interaction.h"

namespace tessalune::mob_world_interaction {
namespace {

/// While the doors already found are closed for good, a front door's cell holds this, which is no node.
constexpr std::string_view placeholder = "default:does_not_exist";
/// Each building is searched once, so its searches may open more entries.
constexpr int door_search_limit = 200;
// The flag of a path position that lies in a door. Other steps carry 0, and the entry for the bed
// itself carries inside_marker.
constexpr int door_flag = 1;

/// The virtual ground around a building.
constexpr std::string_view outside_ground = "default:dirt_with_grass";

/// A node as the stored form writes it.
std::string text(NodeRecord node) {
    return serialize(Value::map({{"name", node.name}, {"param2", node.param2}}));
}

std::string text(Pos pos) {
    return fmt::format("({},{},{})", pos.x, pos.y, pos.z);
}

BuildingPosition step(Pos pos, int flag) {
    return {pos.x, pos.y, pos.z, flag};
}

// One equal axis is enough. Doors at (4,2,1) and (5,2,1), side by side in one wall, match; (4,2,1)
// and (1,3,5) do not.
bool shares_a_coordinate(Pos a, Pos b) {
    return a.x == b.x || a.y == b.y || a.z == b.z;
}

}  // namespace

// The height is the lowest air layer, since get_node() fills everything up to 1 - yoff with
// ground: with yoff 0 the ground reaches 1 and feet stand at 2. The middle is rounded up, so a
// sizex of 7 gives 4, as does 8. With no turns, or one outside 0 to 3, the point lies diagonally
// off the corner.
Pos outside_point(const BuildingRecord& building) {
    const int middle_x = building.sizex() / 2 + building.sizex() % 2;
    const int middle_z = building.sizez() / 2 + building.sizez() % 2;
    const int y = 2 - building.yoff;
    switch (building.orients.empty() ? -1 : building.orients.front()) {
    case 0: return {0, y, middle_z};
    case 1: return {middle_x, y, 0};
    case 2: return {building.sizex() + 1, y, middle_z};
    case 3: return {middle_x, y, building.sizez() + 1};
    default: return {-1, y, -1};
    }
}

std::optional<FrontDoorResult> MobWorldInteraction::find_nearest_front_door(
    const BuildingRecord& building, const std::vector<Pos>& inside) const {
    if (building.orients.empty() || inside.empty()) {
        return std::nullopt;
    }
    const Pos outside = outside_point(building);
    const NodeRecord at_outside = get_node(outside, &building);
    const NodeRecord below_outside = get_node(outside.below(), &building);
    if (at_outside.name != "air" || below_outside.name != outside_ground) {
        log.warning("ERROR: Nodes outside data area broken: at {} is {} (expected: air); below: {} "
                    "(expected: default:dirt_with_grass)",
                    text(outside), text(at_outside), text(below_outside));
    }

    FrontDoorResult result;
    // One slot for each inside position, made up front, so that a position skipped below leaves an
    // empty path and the indices still match those of inside.
    result.path_lists.resize(inside.size());
    BuildingPath rest;
    int agreeing = 0;
    std::string report;
    for (std::size_t index = 0; index < inside.size(); ++index) {
        const Pos place = inside[index];
        report += "\n  bed at " + text(place);
        const StandingPlace stand = find_place_next_to(place, 0, {}, &building);
        if (!stand.found()) {
            report += " NO place to stand";
            continue;
        }
        report += ", stand at " + text(stand.pos);
        const std::optional<std::vector<Pos>> path = find_path(stand.pos, outside, {}, &building);
        // find_path() answers with the start alone when nothing reachable leads outside, so a
        // single position counts as a failure.
        if (!path || path->size() < 2) {
            report += " NO PATH FOUND. Outside: " + text(outside);
            continue;
        }
        const int steps = static_cast<int>(path->size());
        report += fmt::format(", path length: {}", steps);

        BuildingPath& entry = result.path_lists[index];
        entry.push_back({place.x, place.y, place.z, inside_marker, get_node(place, &building).param2});
        std::vector<int> flags(steps);
        std::optional<int> last_door;  // from 0
        for (int at = 0; at < steps; ++at) {
            if (is_door_step(get_node((*path)[at], &building))) {
                flags[at] = door_flag;
                // Overwritten at each door on the way, so doors between rooms give way to the
                // outermost one.
                last_door = at;
            }
        }
        if (last_door) {
            const Pos door = (*path)[*last_door];
            const std::optional<Pos> past =
                *last_door + 1 < steps ? std::optional((*path)[*last_door + 1]) : std::nullopt;
            // The first door found sets the standard. Later ones are compared with it, not with
            // each other, and either the doors or the cells just past them may match.
            if (!result.front_door_at) {
                result.front_door_at = door;
                result.front_door_next_to = past;
                agreeing = 1;
            } else if (shares_a_coordinate(door, *result.front_door_at) ||
                       (past && result.front_door_next_to &&
                        shares_a_coordinate(*past, *result.front_door_next_to))) {
                ++agreeing;
            } else {
                log.warning(" ERROR: DIFFRENT FRONT DOOR FOUND.");
            }
            report += fmt::format(", front door at {} {}", text(door), *last_door + 1);
        } else {
            report += ", NO FRONT DOOR found";
        }
        // The bed's own part runs to the step just past its last door, or all the way out.
        const int through = last_door ? std::min(steps, *last_door + 2) : steps;
        for (int at = 0; at < through; ++at) {
            entry.push_back(step((*path)[at], flags[at]));
        }
        // The first path with steps left over supplies the way on outside. It passes no further
        // door, hence the flag 0.
        if (rest.empty() && steps > through) {
            for (int at = through - 1; at < steps; ++at) {
                rest.push_back(step((*path)[at], 0));
            }
        }
    }
    // A single position without a standing place, path or matching door is enough to drop the
    // common door, while the paths are kept. As inside is not empty, equal counts also mean that
    // front_door_at is set.
    if (agreeing != static_cast<int>(inside.size())) {
        result.front_door_at.reset();
        result.front_door_next_to.reset();
        log.info("{}\n      <<< NO COMMON FRONT DOOR FOUND >>>", report);
    } else {
        log.info("  --> success: front door found at {} <--", text(*result.front_door_at));
    }
    // Pushed even when empty, so that the last list is the way on outside and path_lists is one
    // longer than inside.
    result.path_lists.push_back(std::move(rest));
    return result;
}

std::optional<std::vector<DoorPaths>> MobWorldInteraction::find_all_front_doors(
    BuildingRecord& building, const std::vector<Pos>& inside) {
    if (building.scm_data_cache.empty() || inside.empty()) {
        return std::nullopt;
    }
    // Whatever happens, the record and the limit are left as they were.
    struct Closed {
        Pos cell;
        std::optional<village_records::CellGrid::Cell> was;
    };
    struct Restore {
        BuildingRecord& building;
        Pathfinder& pathfinder;
        int limit;
        std::size_t names;
        std::vector<Closed> doors;

        ~Restore() {
            // Undone newest first, so that a cell noted twice would end with its oldest content.
            for (auto door = doors.rbegin(); door != doors.rend(); ++door) {
                if (door->was) {
                    building.scm_data_cache.set(door->cell, *door->was);
                } else {
                    building.scm_data_cache.clear(door->cell);
                }
            }
            if (building.nodenames.size() > names && building.nodenames.back() == placeholder) {
                building.nodenames.pop_back();
            }
            pathfinder.max_path_length = limit;
        }
    } restore{building, pathfinder, pathfinder.max_path_length, building.nodenames.size(), {}};
    // Raised only after restore has taken the old limit. find_path() applies it to the open
    // entries and to the length of a path.
    pathfinder.max_path_length = door_search_limit;

    std::optional<FrontDoorResult> found = find_nearest_front_door(building, inside);
    building.nodenames.emplace_back(placeholder);
    // walkable() blocks on a name the content does not know, so a cell with this index forces the
    // next search to go round it.
    const auto closed = static_cast<std::uint16_t>(building.nodenames.size() - 1);
    std::vector<DoorPaths> doors;
    if (!found) {
        return doors;
    }
    if (!found->front_door_at) {
        doors.push_back(std::move(found->path_lists));
        return doors;
    }
    // Each round turns one more door into a blocking cell, so the doors run out. A house with two
    // front doors takes three searches, and the paths of the third are dropped.
    while (found && found->front_door_at) {
        doors.push_back(std::move(found->path_lists));
        // From positions counted from 1 to the grid's from 0: a door at (4,2,1) is cell (3,1,0).
        const Pos cell = found->front_door_at->offset(-1, -1, -1);
        // Noted before the cell is overwritten, or its old content would be lost.
        restore.doors.push_back({cell, building.scm_data_cache.get(cell)});
        building.scm_data_cache.set(cell, {closed, 0});
        found = find_nearest_front_door(building, inside);
    }
    log.info("  {} front doors found. orients: {} yoff: {} ground: {}\n", doors.size(),
             building.orients.front(), building.yoff, 1 - building.yoff);
    return doors;
}

}  // namespace tessalune::mob_world_interaction
