/*
 * Works out which road each village road branches off by comparing their rectangles, stores those
 * links in the plots themselves, and uses them to list the turning points of a walk to a plot.
 * Links spread outwards from the main road, whose own link is 0. A path query first has the links
 * made, then follows them from both ends towards the main road until the two chains share a road,
 * and finally steps from rectangle to rectangle. Plot and road numbers count from 1, hence the `-
 * 1` in lookups.
 */
#include "mods/tarrowfold/road_tree.h"

#include <algorithm>

namespace tessalune::tarrowfold {
namespace {

bool within(int value, int low, int high) {
    return low <= value && value <= high;
}

/// The plots of the roads from `start` down the links, until the main road or a road without a link.
std::vector<int> chain(const std::vector<PlotEntry>& plots, int start) {
    std::vector<int> plot_numbers;
    int plot = start;
    // The size check ends the walk if the links form a loop; a start of 0 gives an empty chain.
    while (plot >= 1 && plot <= static_cast<int>(plots.size()) && plots[plot - 1].is_road() &&
           plot_numbers.size() <= plots.size()) {
        plot_numbers.push_back(plot);
        const std::optional<int> parent = plots[plot - 1].parent_road_plot;
        if (!parent || *parent == 0) {
            break;
        }
        plot = *parent;
    }
    return plot_numbers;
}

}  // namespace

RoadList get_road_list(VillageRecord& village, bool recheck) {
    std::vector<PlotEntry>& plots = village.to_add_data.bpos;
    RoadList roads;
    for (int plot = 1; plot <= static_cast<int>(plots.size()); ++plot) {
        PlotEntry& entry = plots[plot - 1];
        // Bounding the road number by the number of plots also bounds the resize below.
        if (!entry.is_road() || entry.road_nr < 1 || entry.road_nr > static_cast<int>(plots.size())) {
            continue;
        }
        // Numbers missing in between stay 0, which later loops skip; if two plots share a number,
        // the later plot holds it.
        if (static_cast<int>(roads.size()) < entry.road_nr) {
            roads.resize(entry.road_nr, 0);
        }
        roads[entry.road_nr - 1] = plot;
        entry.xdir = entry.bsizex >= entry.bsizez;
    }
    if (roads.empty() || roads[0] == 0) {
        return {};
    }
    PlotEntry& main_road = plots[roads[0] - 1];
    // A link of 0 shows that the links were made before, since the main road gets it just ahead of
    // them.
    if (!recheck && main_road.parent_road_plot == 0) {
        return roads;
    }
    // 0 is a set value, unlike an empty optional, so the main road passes the check in the loop
    // and can act as the first parent.
    main_road.parent_road_plot = 0;
    // A road linked early in this pass becomes a parent when its own turn comes, so the order of
    // road numbers matters.
    for (const int plot : roads) {
        if (plot != 0 && plots[plot - 1].parent_road_plot) {
            mark_roads_that_branch_off(plots, roads, plot);
        }
    }
    return roads;
}

RoadList get_road_list(VillageTable& villages, std::string_view village_id, bool recheck) {
    const auto found = villages.find(village_id);
    return found == villages.end() ? RoadList() : get_road_list(found->second, recheck);
}

void mark_roads_that_branch_off(std::vector<PlotEntry>& plots, const RoadList& roads, int parent_plot) {
    const PlotEntry& parent = plots[parent_plot - 1];
    for (const int plot : roads) {
        if (plot == 0) {
            continue;
        }
        PlotEntry& road = plots[plot - 1];
        // Both bounds count: a road starting at z 13 touches a parent with z 10 and `bsizez` 3.
        const bool reaches_in_x = within(road.x, parent.x, parent.x + parent.bsizex) ||
                                  within(road.x + road.bsizex, parent.x, parent.x + parent.bsizex);
        const bool reaches_in_z = within(road.z, parent.z, parent.z + parent.bsizez) ||
                                  within(road.z + road.bsizez, parent.z, parent.z + parent.bsizez);
        // An existing link is kept, so the first parent to claim a road wins. The parent cannot
        // link to itself, as its direction equals its own.
        if (!road.parent_road_plot && road.xdir != parent.xdir && reaches_in_x && reaches_in_z) {
            road.parent_road_plot = parent_plot;
        }
    }
}

Pos next_step_on_road_path(Pos point, bool along_x, const PlotEntry& rectangle) {
    if (along_x) {
        // With x 10 and `bsizex` 4, a point at 5 moves to 10, while points at 12 and 20 both move
        // to 13, the last node inside.
        point.x = point.x < rectangle.x ? rectangle.x : rectangle.x + rectangle.bsizex - 1;
    } else {
        point.z = point.z < rectangle.z ? rectangle.z : rectangle.z + rectangle.bsizez - 1;
    }
    return point;
}

std::optional<std::vector<Pos>> get_path_from_pos_to_plot_via_roads(VillageTable& villages,
                                                                    std::string_view village_id, Pos from,
                                                                    int target) {
    const auto found = villages.find(village_id);
    if (found == villages.end()) {
        return std::vector<Pos>();
    }
    std::vector<PlotEntry>& plots = found->second.to_add_data.bpos;
    if (target < 1 || target > static_cast<int>(plots.size())) {
        return std::vector<Pos>();
    }
    const RoadList roads = get_road_list(found->second);

    // The last linked road that `from` is on or beside; one node more of tolerance on the high side.
    int start = 0;
    for (const int plot : roads) {
        if (plot == 0) {
            continue;
        }
        const PlotEntry& road = plots[plot - 1];
        if (road.is_road() && road.parent_road_plot && within(from.x, road.x - 1, road.x + road.bsizex + 1) &&
            within(from.z, road.z - 1, road.z + road.bsizez + 1) && within(from.y, road.y - 4, road.y + 4)) {
            start = plot;
        }
    }
    if (start == 0) {
        return std::nullopt;
    }

    // Down from the start, and down from the target's road until the two meet.
    const std::vector<int> from_start = chain(plots, start);
    const int target_road_nr = plots[target - 1].road_nr;
    const int target_road = target_road_nr >= 1 && target_road_nr <= static_cast<int>(roads.size())
                                ? roads[target_road_nr - 1]
                                : 0;
    std::vector<int> from_target;
    std::size_t meeting = from_start.size();
    for (const int plot : chain(plots, target_road)) {
        const auto shared = std::find(from_start.begin(), from_start.end(), plot);
        if (shared != from_start.end()) {
            // The walk goes as far as the road where the two meet, and turns there.
            meeting = static_cast<std::size_t>(shared - from_start.begin()) + 1;
            break;
        }
        from_target.push_back(plot);
    }
    // If the start's chain is 7, 4, 1 and the target's is 9, 4, 1, they meet at 4: `meeting` is 2
    // and the sequence becomes 7, 4, 9. The target's part is reversed because it was gathered from
    // the target's end.
    std::vector<int> sequence(from_start.begin(), from_start.begin() + static_cast<std::ptrdiff_t>(meeting));
    sequence.insert(sequence.end(), from_target.rbegin(), from_target.rend());
    if (sequence.empty()) {
        return std::nullopt;
    }

    const auto road_at = [&](int plot) -> const PlotEntry& { return plots[plot - 1]; };
    const auto runs_along_x = [&](int plot) { return road_at(plot).xdir.value_or(false); };
    std::vector<Pos> points;
    // The height is set once, one above the first road; later steps change only x or z.
    Pos point{from.x, road_at(sequence.front()).y + 1, from.z};
    // The first step goes across the road to one of its long edges; the loop then walks along each
    // road to the edge of the next.
    point = next_step_on_road_path(point, !runs_along_x(sequence.front()), road_at(sequence.front()));
    points.push_back(point);
    for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
        point = next_step_on_road_path(point, runs_along_x(sequence[i]), road_at(sequence[i + 1]));
        points.push_back(point);
    }

    const PlotEntry& plot = plots[target - 1];
    // A square of two nodes by the plot's middle serves as the last rectangle to step to.
    const PlotEntry square{
        .x = plot.x + plot.bsizex / 2, .z = plot.z + plot.bsizez / 2, .bsizex = 2, .bsizez = 2};
    const int last = sequence.back();
    const PlotEntry& last_road = road_at(last);
    point = next_step_on_road_path(point, runs_along_x(last), square);
    points.push_back(point);
    point = next_step_on_road_path(point, !runs_along_x(last), square);
    // The turn towards the plot's middle is cut short beside the road. For a road with z 10 and
    // `bsizez` 3, a point at z 20 comes back to 14 and one at z 5 to 9; x is tested first, and
    // only one coordinate is changed.
    if (point.x < last_road.x) {
        point.x = last_road.x - 1;
    } else if (point.x >= last_road.x + last_road.bsizex) {
        point.x = last_road.x + last_road.bsizex + 1;
    } else if (point.z < last_road.z) {
        point.z = last_road.z - 1;
    } else if (point.z >= last_road.z + last_road.bsizez) {
        point.z = last_road.z + last_road.bsizez + 1;
    }
    points.push_back(point);
    return points;
}

}  // namespace tessalune::tarrowfold
