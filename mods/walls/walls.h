// Walls: thick posts that reach out to the walls, stone and fences beside them.
#pragma once

#include "engine/server/package.h"

namespace tessalune::walls {

class Walls : public Package {
public:
    explicit Walls(const Services& services);

    /// The node, and its recipe from the item `wall_mat`.
    void register_(const std::string& wall_name, std::string wall_desc, std::vector<Tile> wall_texture_table,
                   const std::string& wall_mat, NodeSounds wall_sounds);
};

}  // namespace tessalune::walls
