// Pictures of new land, straight from the generator: one pixel for each node.
#pragma once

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

}  // namespace tessalune::map_tool
