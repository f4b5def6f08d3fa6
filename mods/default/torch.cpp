// The torch: one item, and a node each for the floor, the wall and the ceiling.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

// Names both the item and the floor node, and is what all three nodes drop.
constexpr const char* torch = "default:torch";

// 0 is held from above, 1 from below, and any other value by a side: 3 gives "default:torch_wall".
const char* torch_mounted(int wallmounted) {
    return wallmounted == 0 ? "default:torch_ceiling" : wallmounted == 1 ? torch : "default:torch_wall";
}

// The flooded torch is dropped as an item, and hisses unless the liquid is in the group "igniter".
bool wash_away(const Services& game, Pos pos, Node, Node liquid) {
    game.objects.add_item(pos, torch);
    if (liquid.group("igniter") <= 0) {
        game.effects.play_sound({"default_cool_lava", 0.07}, {.pos = pos, .max_hear_distance = 16});
    }
    return false;
}

// Holds what the three nodes share. The flood handler keeps a reference to `game`, not a copy, so
// the services must outlive the registered nodes.
NodeDef torch_node(const Services& game, std::string_view mounting) {
    return {
        {
            .groups =
                {{"choppy", 2}, {"dig_immediate", 3}, {"flammable", 1}, {"attached_node", 1}, {"torch", 1}},
            .slots = {refuse_rotation()},
        },
        {
            .drawtype = DrawType::mesh,
            .mesh = fmt::format("torch_{}.obj", mounting),
            .tiles = {Tile("default_torch_on_floor_animated.png").animated({.length = 3.3})},
            .alpha = Alpha::clip,
            .holds_light = true,
            .sunlight_propagates = true,
            .light_source = 12,
            .paramtype2 = Param2::wallmounted,
            .selection_box =
                NodeBox{
                    .type = NodeBox::Type::wallmounted,
                    .wall_top = {-1. / 8, -1. / 16, -5. / 16, 1. / 8, 1. / 2, 1. / 8},
                    .wall_bottom = {-1. / 8, -1. / 2, -1. / 8, 1. / 8, 2. / 16, 1. / 8},
                    .wall_side = {-1. / 2, -1. / 2, -1. / 8, -1. / 8, 1. / 8, 1. / 8},
                },
            .walkable = false,
            .floodable = true,
            .drop = torch,
            .sounds = node_sound_wood_defaults(),
            .on_flood = std::bind_front(wash_away, std::cref(game)),
        },
    };
}

}  // namespace

void register_torches(Default& base) {
    NodeDef standing = torch_node(base, "floor");
    standing.description = base.translate("Torch");
    standing.inventory_image = standing.wield_image = "default_torch_on_floor.png";
    // Placing sets the wall or ceiling torch by the face that holds it, and takes a `default:torch`.
    standing.mounted_nodes = MountedNodes{.ceiling = "default:torch_ceiling", .wall = "default:torch_wall"};
    base.content.register_node(torch, standing);

    // These words build both the mesh and the node names, so they must agree with the names in
    // `mounted_nodes` above and in `torch_mounted`.
    for (const std::string_view mounting : {"wall", "ceiling"}) {
        NodeDef mounted = torch_node(base, mounting);
        mounted.groups.set("not_in_creative_inventory", 1);
        base.content.register_node(fmt::format("default:torch_{}", mounting), mounted);
    }

    // The node is picked by `param2`, whatever the old name says: a "default:torch" with 0 becomes
    // "default:torch_ceiling", and one with 1 stays a floor torch. `param2` is passed on so that
    // the torch keeps its side.
    base.world.register_load_conversion({
        .name = "default:3dtorch",
        .nodes = {torch, "torches:floor", "torches:wall"},
        .action = [&base](Pos pos,
                          Node node) { base.world.set_node(pos, torch_mounted(node.param2), node.param2); },
    });
    // One lump above one stick makes four torches.
    base.recipes.shaped({torch, 4}, {{"default:coal_lump"}, {"group:stick"}});
    base.recipes.fuel(torch, 4);
}

}  // namespace tessalune::default_
