// The free land of a village, once its buildings and roads stand: ripe crops on field soil, trees, grass or
// what else the village type grows there, as its plant list says, with snow on snowy land.
#pragma once

#include "mods/tarrowfold/terrain_shaping.h"

namespace tessalune::tarrowfold {

struct PlantIds {
    std::optional<ContentId> wheat, cotton, shrub, soil_wet, soil_sand, snow_top, snow_soil, water;

    static PlantIds resolve(const Content& content);
};

struct PlantingContext {
    const GroundIds& ground;
    const PlantIds& plants;
    TreeGrowing& trees;
    /// The server's general source: the facing of crops and the odd dry shrub.
    Random& random;
    bool use_soil_snow = false;
    bool place_water_for_farming = false;
};

/// Plants every column of flat land and free core in `working`; only where the working area reaches down to
/// height 0, so that one chunk of each column plants it. Which plant stands where is drawn from a source
/// seeded with the working area's corner.
void village_area_fill_with_plants(const VillageAreaMap& map, const std::vector<VillageRecord*>& villages,
                                   const Area& working, VoxelBuffer& buffer, std::int64_t wseed,
                                   const PlantingContext& context, FileTrees& file_trees);

}  // namespace tessalune::tarrowfold
