/*
 * Registers three cobblestone walls from a table, each with a node that connects to its neighbours
 * and a shaped recipe. The constructor hands every row to `register_`, which is public, so a wall
 * of another material can take the same path.
 */
#include "mods/walls/walls.h"

#include "engine/content/shapes.h"
#include "mods/default/default.h"

namespace tessalune::walls {
namespace {

struct Cobble {
    const char *name, *description, *texture, *material;
};

constexpr Cobble cobbles[] = {
    {"walls:cobble", "Cobblestone Wall", "default_cobble.png", "default:cobble"},
    {"walls:mossycobble", "Mossy Cobblestone Wall", "default_mossycobble.png", "default:mossycobble"},
    {"walls:desertcobble", "Desert Cobblestone Wall", "default_desert_cobble.png", "default:desert_cobble"},
};

// The second box is the arm towards +z, from the post's face at 0.25 to the node's edge at 0.5;
// arms on the other sides are this one turned.
NodeBox wall_shape(double post_top, double arm_half_width, double arm_top) {
    return connected_shape({{-0.25, -0.5, -0.25, 0.25, post_top, 0.25}},
                           {{-arm_half_width, -0.5, 0.25, arm_half_width, arm_top, 0.5}});
}

}  // namespace

Walls::Walls(const Services& services) : Package(services) {
    for (const auto& [name, description, texture, material] : cobbles) {
        register_(name, translate(description), {texture}, material, default_::node_sound_stone_defaults());
    }
}

void Walls::register_(const std::string& wall_name, std::string wall_desc,
                      std::vector<Tile> wall_texture_table, const std::string& wall_mat,
                      NodeSounds wall_sounds) {
    // An extra of 0.375 puts the collision top at 0.875 while the drawn post stays at 0.5. Post
    // and arms share this top, so the wall has no lower place between posts.
    const double collision_top = 0.5 + packages.get<default_::Default>().fence_collision_extra();
    content.register_node(
        wall_name,
        {.description = std::move(wall_desc), .groups = {{"cracky", 3}, {"wall", 1}, {"stone", 2}}},
        {
            .drawtype = DrawType::nodebox,
            .tiles = std::move(wall_texture_table),
            .holds_light = true,
            .node_box = wall_shape(0.5, 3. / 16, 3. / 8),
            .collision_box = wall_shape(collision_top, 0.25, collision_top),
            .connects_to = {"group:wall", "group:stone", "group:fence"},
            .is_ground_content = false,
            .sounds = std::move(wall_sounds),
        });
    // Two rows of three take six of the material for six walls, one for one.
    const RecipeRow row = {wall_mat, wall_mat, wall_mat};
    recipes.shaped({wall_name, 6}, {row, row});
}

}  // namespace tessalune::walls
