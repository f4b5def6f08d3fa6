// A plot and its building together, and the building's entrances and the ways from its beds out through a
// front door, in the world's coordinates. For the inhabitants, who read plots and walk from bed to door.
#pragma once

#include "mods/tarrowfold/building.h"
#include "mods/tarrowfold/village_table.h"

namespace tessalune::tarrowfold {

using village_records::WorldPosition;

struct PlotAndBuilding {
    /// The table's own plot entry.
    village_records::PlotEntry& bpos;
    const Building& building_data;
};

/// Nothing for an unknown village, plot or building. Plots count from 1.
std::optional<PlotAndBuilding> get_plot_and_building_data(VillageTable& villages, const Buildings& buildings,
                                                          std::string_view village_id, int plot);

/// Where the building's front doors lead out; empty when that is not known.
std::vector<WorldPosition> get_entrance_list(VillageTable& villages, const Buildings& buildings,
                                             std::string_view village_id, int plot);

/// From bed `bed` out through front door `door` (both from 1) and on to the outside. Asked for the bed number
/// one past the last, the way on outside alone. Nothing where any of it is not known.
std::optional<std::vector<WorldPosition>> get_path_from_bed_to_outside(VillageTable& villages,
                                                                       const Buildings& buildings,
                                                                       const PathInfo& path_info,
                                                                       std::string_view village_id, int plot,
                                                                       int bed, int door = 1);
/// The same way, from the front of the building to the bed.
std::optional<std::vector<WorldPosition>> get_path_from_outside_to_bed(VillageTable& villages,
                                                                       const Buildings& buildings,
                                                                       const PathInfo& path_info,
                                                                       std::string_view village_id, int plot,
                                                                       int bed, int door = 1);

}  // namespace tessalune::tarrowfold
