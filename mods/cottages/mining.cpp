// For mines: a climbing rope that comes down only from its lowest end, and a ladder that doubles as a rail.
// Carts roll on through both.

#include "mods/cottages/modules.h"

namespace tessalune::cottages {

// Registers two climbable nodes and their recipes. Both count as rails through their groups,
// though their draw types are those of a plant and a sign. The rope guards its own digging by
// looking at the node below, so a hanging rope shrinks from the bottom up; the ladder has no such
// rule.
void register_mining(Cottages& cottages) {
    // Track pieces join when they carry the same number, so both nodes must use this one value.
    const int rails = cottages.content.raillike_group("rail");
    cottages.content.register_node(
        "cottages:rope",
        {
            .description = "rope for climbing",
            .groups = {{"snappy", 3},
                       {"choppy", 3},
                       {"oddly_breakable_by_hand", 3},
                       {"rail", 1},
                       {"connect_to_raillike", rails}},
        },
        {
            .drawtype = DrawType::plantlike,
            .tiles = {"cottages_rope.png"},
            .holds_light = true,
            .sunlight_propagates = true,
            .walkable = false,
            .climbable = true,
            .is_ground_content = false,
            .can_dig =
                [&cottages](Pos pos, Actor& digger) {
                    // With ropes at heights 10, 9 and 8, only the one at 8 has no rope below it
                    // and may be dug; after that, 9 is the lowest.
                    if (!cottages.world.node(pos.below()).is("cottages:rope")) {
                        return true;
                    }
                    digger.send_chat("The entire rope would be too heavy. Start digging at its lowest end!");
                    return false;
                },
        });
    // Not walkable but climbable, so a player can pass into the node and climb inside it. The tile
    // stacks three pictures: the ladder at the back, then the rail, then the rope.
    cottages.content.register_node(
        "cottages:ladder_with_rope_and_rail",
        {
            .description = "Ladder with rail support",
            .inventory_image = "default_ladder_wood.png",
            .wield_image = "default_ladder_wood.png",
            .groups =
                {{"choppy", 2}, {"oddly_breakable_by_hand", 3}, {"rail", 1}, {"connect_to_raillike", rails}},
        },
        {
            .drawtype = DrawType::signlike,
            .tiles = {"default_ladder_wood.png^carts_rail_straight.png^cottages_rope.png"},
            .holds_light = true,
            .sunlight_propagates = true,
            .paramtype2 = Param2::wallmounted,
            .selection_box = NodeBox{.type = NodeBox::Type::wallmounted},
            .walkable = false,
            .climbable = true,
            .is_ground_content = false,
            .sounds = cottages.sounds.wood,
        });

    // One rope goes into three ladders below, so each ladder takes one cotton.
    cottages.recipes.shaped("cottages:rope", {{"farming:cotton", "farming:cotton", "farming:cotton"}});
    // The base package's ladder is the wooden one.
    cottages.recipes.shaped("cottages:ladder_with_rope_and_rail 3",
                            {{"default:ladder_wood", "cottages:rope", "default:rail"}});
}

}  // namespace tessalune::cottages
