// A kind of region: what its ground, waters and dungeons are made of. Of the biomes whose range holds a
// height, a place gets the one whose point is nearest to its heat and humidity.
//
// Nodes may be registered later than the biome. Where a name is empty or no node's, the generator's own
// stone, water or cobble stands in.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace tessalune {

struct BiomeLayer {
    std::string node;
    int depth = 0;
};

struct DungeonNodes {
    std::string wall;
    /// Takes the place of the wall in patches.
    std::string alternative;
    std::string stair;
};

struct Biome {
    std::string name;
    int y_min = -world_limit;
    int y_max = world_limit;
    /// Heat and humidity run from about 0 to about 100.
    double heat_point = 50;
    double humidity_point = 50;

    /// Laid on whatever is under the open sky.
    std::string dust;
    BiomeLayer top;
    BiomeLayer filler;
    std::string stone;
    /// The uppermost layers of the sea.
    BiomeLayer water_top;
    std::string river_water;
    BiomeLayer riverbed;
    /// Each underground pool holds one of these.
    std::vector<std::string> cave_liquids;
    DungeonNodes dungeon;
    /// By how many nodes its surface frays into the biome above.
    int vertical_blend = 0;
};

}  // namespace tessalune
