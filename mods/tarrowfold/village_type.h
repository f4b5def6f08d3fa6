// A kind of village: its size range, the spacing of its buildings, its roads, the plants around it and how it
// chooses its materials. Types marked `only_single` serve lone houses alone and lend them a name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "mods/village_records/village.h"

namespace tessalune::tarrowfold {

using village_records::ReplacementList;

struct VillageType {
    /// The range of the village size; required unless `only_single`.
    int min = 0, max = 0;
    /// Free nodes between neighbouring buildings along a road.
    int space_between_buildings = 1;
    /// Packages that must be installed for the type to be registered.
    std::vector<std::string> mods;
    /// What marks such villages on the world map.
    std::string texture;
    /// A lone house whose building type is this type's name is called prefix, name, postfix.
    std::string name_prefix, name_postfix;
    /// Larger means fewer trees on the flat land around the village.
    double sapling_divisor = 10;
    /// The plant of the village's flat land; empty for the grass, or the dry shrub where there is no grass.
    std::string plant_type;
    /// One plant in this many columns.
    int plant_frequency = 3;
    /// Chooses the village's materials, given its seeded source and the list so far.
    std::function<ReplacementList(std::string_view type, Random* source, ReplacementList list)>
        replacement_function;
    /// Road widths by road depth, from 1; the last is the main road's. Empty for the default list.
    std::vector<int> roadsize_list;
    /// Road nodes by the same depth, used where registered.
    std::vector<std::string> road_materials;
    /// The shaped ground's surface and the fill below, when both are given.
    std::string force_ground, force_underground;
    bool no_snow = false;
    /// Only lone houses are of this type.
    bool only_single = false;
    bool supported = false;
    /// The type's buildings in the order they were added, and the running sum of their weights.
    std::optional<std::vector<int>> building_list;
    std::vector<double> max_weight_list;
    /// The same numbers once each, in ascending order, which is the order in which their normalised weights
    /// rise: made with the weights, and what the chooser walks.
    std::vector<int> buildings_by_number;
};

}  // namespace tessalune::tarrowfold
