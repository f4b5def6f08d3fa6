// The roads of a village as a tree, rebuilt from their geometry since the layout records no links, and walks
// along the roads from a place on or beside a road to a plot of the same village.
#pragma once

#include <optional>
#include <vector>

#include "mods/tarrowfold/village_table.h"

namespace tessalune::tarrowfold {

using village_records::PlotEntry;

/// Plot numbers by road number, both from 1: element 0 is the plot of road 1, the main road.
using RoadList = std::vector<int>;

/// Writes `xdir` on every road, and the link to the road each branches off where it has none yet (all links
/// anew with `recheck` after they were removed). Empty for a village without a main road.
RoadList get_road_list(VillageRecord& village, bool recheck = false);
RoadList get_road_list(VillageTable& villages, std::string_view village_id, bool recheck = false);

/// Links to the road on `parent_plot` the roads that run across it, touch it and have no link yet.
void mark_roads_that_branch_off(std::vector<PlotEntry>& plots, const RoadList& roads, int parent_plot);

/// Moves `point` to the near edge of the rectangle along x (or z), or to its far edge when it is past the
/// near one already.
Pos next_step_on_road_path(Pos point, bool along_x, const PlotEntry& rectangle);

/// A walk over the roads to plot `target`: empty when the village, the plot or its road is unknown; nothing
/// when `from` is on or next to no linked road.
std::optional<std::vector<Pos>> get_path_from_pos_to_plot_via_roads(VillageTable& villages,
                                                                    std::string_view village_id, Pos from,
                                                                    int target);

}  // namespace tessalune::tarrowfold
