// Pictures of new land, straight from the generator: one pixel for each node.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/assets/image.h"
#include "engine/terrain/terrain.h"

namespace tessalune::map_tool {

struct Cartographer {
    const Content& content;
    const Terrain& terrain;
    /// By content id.
    std::vector<Color> colors;

    /// The area's footprint from above, with +z up, lit from the upper left.
    client::Image plan(const Area& area) const;
    /// The area's face at its lowest z.
    client::Image section(const Area& area) const;
};

/// What the land of an area is, from the generator's answers for single columns.
struct Census {
    int columns = 0;
    /// Columns whose ground is at or above the water.
    int dry = 0;
    /// The highest ground counted.
    Pos peak{0, -world_limit, 0};
    /// Columns by the biome of their ground; "" for none.
    std::map<std::string, int> biomes;
};

/// Counts every `spacing`th column of the area's footprint each way.
Census take_census(const Terrain& terrain, const Area& area, int spacing);

}  // namespace tessalune::map_tool
