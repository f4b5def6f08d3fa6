// What the "v6" generator has in place of registered biomes: its own kinds of ground and its own trees, all
// made of the nodes that the "mapgen_" aliases name.
#pragma once

#include <vector>

#include "engine/terrain/biome.h"
#include "engine/terrain/decoration.h"

namespace tessalune {

struct ClassicPlant {
    Decoration decoration;
    /// Absent for a single node.
    std::optional<Schematic> shape;
};

std::vector<Biome> classic_biomes();
std::vector<ClassicPlant> classic_plants();

}  // namespace tessalune
