// Waterlilies: one that lies still, and one that rides the waves.

#include "mods/default/sounds.h"
#include "mods/flowers/flowers.h"

namespace tessalune::flowers {
namespace {

// The item that players get is the still one. Which of the two ends up in the world depends on the
// water beneath.
constexpr const char* still_lily = "flowers:waterlily";
constexpr const char* waving_lily = "flowers:waterlily_waving";

}  // namespace

void Flowers::register_waterlilies() {
    const std::string image = "flowers_waterlily.png";
    // The node box is a sheet 1/64 thick that floats 1/64 above the cell's floor; the points in
    // -31. and the like keep the division from being done in integers. Liquids must be pointable,
    // or the water would never reach place_waterlily as the node pointed at. The handler is bound
    // to this object, which must outlive the definition.
    NodeDef lily = {
        {
            .description = translate("Waterlily"),
            .inventory_image = image,
            .wield_image = image,
            .groups = {{"snappy", 3}, {"flower", 1}, {"flammable", 1}},
            .liquids_pointable = true,
            .node_placement_prediction = "",
            .on_place = std::bind_front(&Flowers::place_waterlily, this),
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = {image, "flowers_waterlily_bottom.png"},
            .alpha = Alpha::clip,
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .node_box = fixed_box({-0.5, -31. / 64, -0.5, 0.5, -30. / 64, 0.5}),
            .selection_box = fixed_box({-7. / 16, -0.5, -7. / 16, 7. / 16, -30. / 64, 7. / 16}),
            .walkable = false,
            .buildable_to = true,
            .floodable = true,
            .sounds = default_::node_sound_leaves_defaults(),
        },
    };
    content.register_node(still_lily, lily);

    // The still lily must be registered before these changes, since both are made from the same
    // definition. Dropping the still one keeps a single kind of item in play.
    lily.waving = Waving::liquid;
    lily.drop = still_lily;
    lily.groups.set("not_in_creative_inventory", 1);
    content.register_node(waving_lily, lily);
}

void Flowers::place_waterlily(ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    if (!pointed.is_node()) {
        return;
    }
    const Node under = world.node(pointed.under);
    // Unlike other things that are placed, a lily gives way to this even while the placer sneaks.
    if (under.def().on_rightclick) {
        under.def().on_rightclick(pointed.under, under, placer, stack, pointed);
        return;
    }
    // Both tests are needed: the first turns away flowing water, the second lava.
    if (under.def().liquid.type != LiquidType::source || under.group("water") == 0) {
        return;
    }
    // Asked about the cell that will change, not about the water pointed at.
    if (actions.violates_protection(pointed.above, placer)) {
        placer.send_chat("Node is protected");
        return;
    }
    if (!world.node(pointed.above).def().buildable_to) {
        return;
    }
    const char* lily = under.def().waving == Waving::liquid ? waving_lily : still_lily;
    // The lily is turned one of four ways at random. An item is taken only if the node was really
    // set, and never from a creative player.
    if (world.set_node(pointed.above, lily, random.integer(0, 3)) &&
        !actions.is_creative(placer.player_name())) {
        stack.take();
    }
}

}  // namespace tessalune::flowers
