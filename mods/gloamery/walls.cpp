// Walls of rubble and bricks, and the stairs and slabs of the stones.

#include "engine/content/shapes.h"
#include "mods/gloamery/modules.h"

namespace tessalune::gloamery {
namespace {

// All of these stand in the stepped list as well, but the two lists are separate: a new stone must
// be entered in both to get walls and stairs.
constexpr const char* walled[] = {
    "gloamery:basalt_rubble",
    "gloamery:ors_rubble",
    "gloamery:stone_brick",
    "gloamery:slate_rubble",
    "gloamery:tuff_bricks",
    "gloamery:old_tuff_bricks",
    "gloamery:rhyolitic_tuff_bricks",
    // Older worlds have walls of gneiss cobble, which became rubble.
    "gloamery:gneiss_rubble",
};

constexpr const char* stepped[] = {
    "gloamery:basalt",
    "gloamery:basalt_brick",
    "gloamery:basalt_rubble",
    "gloamery:chalked_bricks",
    "gloamery:gneiss",
    "gloamery:gneiss_brick",
    "gloamery:gneiss_rubble",
    "gloamery:marble",
    "gloamery:marble_tile",
    "gloamery:old_tuff_bricks",
    "gloamery:ors",
    "gloamery:ors_brick",
    "gloamery:ors_rubble",
    "gloamery:rhyolitic_tuff",
    "gloamery:rhyolitic_tuff_bricks",
    "gloamery:schist",
    "gloamery:serpentine",
    "gloamery:shale",
    "gloamery:slate",
    "gloamery:slate_brick",
    "gloamery:slate_rubble",
    "gloamery:slate_tile",
    "gloamery:stone_brick",
    "gloamery:straw_bale",
    "gloamery:tuff",
    "gloamery:tuff_bricks",
};

void register_wall(Gloamery& gloamery, const std::string& base_name) {
    const NodeDef& base = gloamery.content.node(base_name);
    const std::string name = base_name + "_wall";
    // Besides its base's groups the wall joins the group "wall", which connects_to asks for, so
    // walls of different stones link up. The post is half a node wide and full height. The arm,
    // given for the +z side, is 6/16 wide and stops at 3/8, an eighth below the top of the post.
    gloamery.content.register_node(
        name, {.description = base.description + " Wall", .groups = base.groups.with({{"wall", 1}})},
        {
            .drawtype = DrawType::nodebox,
            .tiles = base.tiles,
            .holds_light = true,
            .node_box = connected_shape({{-0.25, -0.5, -0.25, 0.25, 0.5, 0.25}},
                                        {{-3. / 16, -0.5, 0.25, 3. / 16, 3. / 8, 0.5}}),
            .connects_to = {base_name, "group:wall"},
            .is_ground_content = false,
            .sounds = base.sounds,
        });
    // Two rows of three turn six nodes into six walls, so one wall costs one node.
    const RecipeRow row = {base_name, base_name, base_name};
    gloamery.recipes.shaped({name, 6}, {row, row});
}

}  // namespace

// Call this after the stones are registered, as register_wall reads the definition of each base.
void register_walls(Gloamery& gloamery) {
    for (const char* base : walled) {
        register_wall(gloamery, base);
    }
}

void register_stone_stairs(Gloamery& gloamery) {
    for (const char* node : stepped) {
        gloamery.register_stairs(node);
    }
}

}  // namespace tessalune::gloamery
