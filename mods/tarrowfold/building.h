// A building of the village catalogue as plots and inhabitants use it: the record that the schematic package
// read, and the places that the analysis for inhabitants found in it, in the building's own coordinates.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mods/tarrowfold/catalogue.h"
#include "mods/village_records/building_record.h"
#include "mods/village_records/plot_transform.h"

namespace tessalune::tarrowfold {

using village_records::BuildingPosition;

/// From a bed or workplace through a front door: the place itself, then the steps to just past the door.
/// Empty where no way out was found.
using BuildingPath = std::vector<BuildingPosition>;
/// The paths through one front door: one for each bed or workplace, and last the way on outside.
using DoorPaths = std::vector<BuildingPath>;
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

    /// What places it on a plot.
    village_records::BuildingFrame frame() const {
        return {data.yoff, data.orients.empty() ? 0 : data.orients.front(), data.axis};
    }
};

/// By building number, from 1. A number may have no building: one that an earlier run knew.
using Buildings = std::map<int, Building>;

}  // namespace tessalune::tarrowfold
