/*
 * Turns a village id and a plot number into the plot's entry and its building, and from these
 * works out entrances and walking routes in world coordinates. Every query goes through the same
 * lookup first, and the positions stored with a building are then transformed by the plot's
 * placement. The way in is the way out reversed, so both follow the same places.
 */
#include "mods/tarrowfold/plot_paths.h"

#include <algorithm>

namespace tessalune::tarrowfold {
namespace {

// Appends without clearing, so that two stretches of a route can be joined in one list.
void append_transformed(std::vector<WorldPosition>& world, const BuildingPath& path,
                        const PlotAndBuilding& plot) {
    for (const BuildingPosition& place : path) {
        world.push_back(village_records::transform_coordinates(place, plot.bpos, plot.building_data.frame()));
    }
}

}  // namespace

std::optional<PlotAndBuilding> get_plot_and_building_data(VillageTable& villages, const Buildings& buildings,
                                                          std::string_view village_id, int plot) {
    const auto village = villages.find(village_id);
    if (village == villages.end()) {
        return std::nullopt;
    }
    std::vector<village_records::PlotEntry>& plots = village->second.to_add_data.bpos;
    // Plots count from 1: of 5 plots, number 5 is index 4, and 0 and 6 yield nothing.
    if (plot < 1 || plot > static_cast<int>(plots.size())) {
        return std::nullopt;
    }
    village_records::PlotEntry& entry = plots[plot - 1];
    // A road is treated like an unknown building, without looking up its type.
    const auto building = entry.is_road() ? buildings.end() : buildings.find(entry.btype);
    if (building == buildings.end()) {
        return std::nullopt;
    }
    // The result refers to the entries in both tables and copies neither, so it must not outlive
    // them.
    return PlotAndBuilding{entry, building->second};
}

std::vector<WorldPosition> get_entrance_list(VillageTable& villages, const Buildings& buildings,
                                             std::string_view village_id, int plot) {
    const std::optional<PlotAndBuilding> found =
        get_plot_and_building_data(villages, buildings, village_id, plot);
    std::vector<WorldPosition> entrances;
    // An unknown plot and a building without known entrances both give an empty list.
    if (found && found->building_data.all_entrances) {
        append_transformed(entrances, *found->building_data.all_entrances, *found);
    }
    return entrances;
}

std::optional<std::vector<WorldPosition>> get_path_from_bed_to_outside(VillageTable& villages,
                                                                       const Buildings& buildings,
                                                                       const PathInfo& path_info,
                                                                       std::string_view village_id, int plot,
                                                                       int bed, int door) {
    const std::optional<PlotAndBuilding> found =
        get_plot_and_building_data(villages, buildings, village_id, plot);
    if (!found || found->building_data.short_file_name.empty()) {
        return std::nullopt;
    }
    // Routes are stored by the building's short file name, then by door, then by bed.
    const auto doors = path_info.find(found->building_data.short_file_name);
    if (doors == path_info.end() || door < 1 || door > static_cast<int>(doors->second.size())) {
        return std::nullopt;
    }
    const DoorPaths& paths = doors->second[door - 1];
    const int count = static_cast<int>(paths.size());
    // The last path of a door is no bed's: it is the shared way on to the outside. A door without
    // paths has a count of 0 and refuses every bed.
    if (bed < 1 || bed > count) {
        return std::nullopt;
    }
    std::vector<WorldPosition> world;
    append_transformed(world, paths[bed - 1], *found);
    // With 4 paths there are 3 beds: bed 2 gives paths 2 and 4 in a row. Number 4 is the outside
    // way itself and must not be added twice.
    if (bed != count) {
        append_transformed(world, paths.back(), *found);
    }
    return world;
}

std::optional<std::vector<WorldPosition>> get_path_from_outside_to_bed(VillageTable& villages,
                                                                       const Buildings& buildings,
                                                                       const PathInfo& path_info,
                                                                       std::string_view village_id, int plot,
                                                                       int bed, int door) {
    std::optional<std::vector<WorldPosition>> path =
        get_path_from_bed_to_outside(villages, buildings, path_info, village_id, plot, bed, door);
    if (path) {
        // Reversing the joined route puts the outside stretch first and the bed last.
        std::reverse(path->begin(), path->end());
    }
    return path;
}

}  // namespace tessalune::tarrowfold
