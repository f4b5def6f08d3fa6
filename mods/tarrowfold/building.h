// A building of the village catalogue as plots and inhabitants use it: the record that the schematic package
// read, and the places that the analysis for inhabitants found in it, in the building's own coordinates.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mods/mob_world_interaction/building_paths.h"
#include "mods/tarrowfold/catalogue.h"
#include "mods/village_records/building_record.h"
#include "mods/village_records/plot_transform.h"

namespace tessalune::tarrowfold {

using mob_world_interaction::BuildingPath;
using mob_world_interaction::DoorPaths;
using village_records::BuildingPosition;

/// By a building's short file name, and by that name and "|WORKPLACE": the paths through each front door.
using PathInfo = std::map<std::string, std::vector<DoorPaths>, std::less<>>;

struct Building {
    village_records::BuildingRecord data;
    /// Its key in the path info.
    std::string short_file_name;
    /// The step just past each front door.
    std::optional<std::vector<BuildingPosition>> all_entrances;
    /// The catalogue's row: its type, weights, inhabitants and the rules of its choice.
    CatalogueRow row;
    /// By village type: the normalised running sum of weights up to this building, above 0 and at most
    /// `max_weight_scale`. Set once, when the weights are made.
    std::map<std::string, double, std::less<>> max_weight;

    // What the analysis for inhabitants found, from the paths out through the first front door. A bed or
    // workplace without a way out leaves its place empty; who walks a list stops at the first empty place.

    /// Each bed with its facing.
    std::vector<std::optional<BuildingPosition>> bed_list;
    /// The first step away from each bed, once its sleeper has stood up.
    std::vector<std::optional<BuildingPosition>> stand_next_to_bed_list;
    /// The beds before the first empty place.
    int bed_count = 0;
    /// Just outside each front door.
    std::vector<std::optional<BuildingPosition>> front_door_list;
    /// Each workplace marker, with 2 as its facing.
    std::vector<std::optional<BuildingPosition>> workplace_list;

    /// What places it on a plot.
    village_records::BuildingFrame frame() const {
        return {data.yoff, data.orients.empty() ? 0 : data.orients.front(), data.axis};
    }
};

/// By building number, from 1. A number may have no building: one that an earlier run knew.
using Buildings = std::map<int, Building>;

}  // namespace tessalune::tarrowfold
