// The free land of a village, once its buildings and roads stand: ripe crops on field soil, trees, grass or
// what else the village type grows there, as its plant list says, with snow on snowy land.
#pragma once

#include "mods/plandrel/replacements.h"
#include "mods/tarrowfold/terrain_shaping.h"

namespace tessalune::tarrowfold {

/// The crops, soils and snow of the fields, as the content id table's entries.
struct PlantIds {
    std::optional<ContentId> c_wheat, c_cotton, c_shrub, c_soil_wet, c_soil_sand, c_msnow_1, c_msnow_soil,
        c_water;

    /// In a world of the outside game realtest, its spelt and flax, and its farmland, which the global
    /// renames turn into the village's own field soil.
    static PlantIds resolve(const Content& content, const plandrel::GlobalReplacements& renames,
                            bool is_realtest);
};

struct PlantingContext {
    const GroundIds& ground;
    const PlantIds& plants;
    TreeGrowing& trees;
    /// The facing of crops and the odd dry shrub, which need not repeat from one making to the next; the
    /// pipeline passes the chunk's own source (any source of the kind will do, the general one too).
    Random& random;
    bool use_soil_snow = false;
    bool place_water_for_farming = false;
    /// Land made already that the buffer is not written back to: nothing is planted there, since a tree
    /// grown there would reach into the chunk without its trunk. Null: every column is written.
    std::function<bool(Pos)> is_left_alone;
};

/// Plants every column of flat land and free core in `working`; only where the working area reaches down to
/// height 0, so that one chunk of each column plants it. Which plant stands where is drawn from a source
/// seeded with the working area's corner.
void village_area_fill_with_plants(const VillageAreaMap& map, const std::vector<VillageRecord*>& villages,
                                   const Area& working, VoxelBuffer& buffer, std::int64_t wseed,
                                   const PlantingContext& context, FileTrees& file_trees);

}  // namespace tessalune::tarrowfold
