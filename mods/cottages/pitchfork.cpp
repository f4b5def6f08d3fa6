// The pitchfork digs hay and straw almost at once, and can be set down in the world as a node that keeps
// its wear. Straw-like nodes of other packages join the group `hay`, so that it digs them fast too.

#include "mods/cottages/modules.h"

namespace tessalune::cottages {
namespace {

// Adds a digging tool that can also stand in the world as a separate node. Wear ties the two forms
// together: set_down writes it from the stack into the node's metadata, and preserve_metadata
// copies it onto the dropped tool when the node is dug. The hay group is raised on straw nodes of
// other packages only if they are already registered when register_pitchfork runs.
constexpr std::string_view placed_name = "cottages:pitchfork_placed";

void set_down(Cottages& cottages, ItemStack& stack, Actor& placer, const PointedThing& pointed) {
    if (!placer.is_player() || !pointed.is_node()) {
        return;
    }
    // The position in front of the face pointed at, which need not be the one over that node.
    const Pos pos = pointed.above;
    const std::optional<Node> there = cottages.world.loaded_node(pos);
    // The empty optional of an unloaded position is ruled out before it is read. A refusal here
    // leaves the pitchfork in the hand.
    if (!there || !there->is_air() || cottages.world.is_protected(pos, placer.player_name())) {
        return;
    }
    // The node's own right click gets the pitchfork itself, not the stand-in that places the node.
    if (cottages.actions.forward_rightclick(stack, placer, pointed)) {
        return;
    }
    // A throwaway stack of the node form: placing works on this one, and the real tool stays as it
    // is until the result is known.
    ItemStack placed{placed_name, 1};
    cottages.actions.rotate_and_place(placed, placer, pointed);
    // Placement can be refused, so the world itself is asked, and the tool is given up only if the
    // node stands there.
    if (!cottages.world.node(pos).is(placed_name)) {
        return;
    }
    NodeMeta& meta = cottages.world.meta(pos);
    meta.set_int("wear", stack.wear());
    meta.set_string("infotext", cottages.S("pitchfork (for hay and straw)"));
    // Comes last, because the wear is read from this stack above.
    stack.clear();
}

}  // namespace

void register_pitchfork(Cottages& cottages) {
    for (const std::string_view straw : {"farming:straw", "dryplants:reed", "gloamery:straw_bale"}) {
        if (cottages.content.find_node(straw)) {
            cottages.content.edit_node(straw).groups.set("hay", 3);
        }
    }

    // Digging times in seconds by group rating: 0.80 for rating 2, 0.40 for rating 3. The hay
    // entry below takes 0.10 for both, and rating 3 is what the loop above gives to straw.
    const DigCapability pitching = {.times = {{2, 0.80}, {3, 0.40}}, .uses = 500, .max_level = 1};
    cottages.content.register_tool(
        "cottages:pitchfork",
        {
            .description = cottages.S("pitchfork (dig dirt with grass to get hay, place with right-click)"),
            .inventory_image = "cottages_pitchfork.png",
            .wield_image = "cottages_pitchfork.png^[transformFYR180",
            .wield_scale = {1.5, 1.5, 0.5},
            .stack_max = 1,
            .liquids_pointable = false,
            .tool_capabilities =
                ToolCapabilities{
                    .full_punch_interval = 1.0,
                    .max_drop_level = 1,
                    .dig_groups =
                        {
                            {"fleshy", pitching},
                            {"snappy", pitching},
                            {"hay", {.times = {{2, 0.10}, {3, 0.10}}, .uses = 500, .max_level = 1}},
                        },
                    .damage_groups = {{"fleshy", 5}},
                },
            .break_sound = {"default_tool_breaks"},
            .on_place = [&cottages](
                            ItemStack& stack, Actor& placer,
                            const PointedThing& pointed) { set_down(cottages, stack, placer, pointed); },
        });

    // Handle and tines reach down to -11/16 while the node's floor is at -8/16, so the fork sticks
    // 3/16 of a node into the ground. The selection box ends at the floor instead.
    const NodeBox fork = fixed_boxes({
        {-1. / 32, -11. / 16, -1. / 32, 1. / 32, 1, 1. / 32},        // handle
        {-7. / 32, -4. / 16, -1. / 32, 7. / 32, -2. / 16, 1. / 32},  // cross-piece
        {-7. / 32, -11. / 16, -1. / 32, -5. / 32, -4. / 16, 1. / 32},
        {5. / 32, -11. / 16, -1. / 32, 7. / 32, -4. / 16, 1. / 32},
    });
    cottages.content.register_node(
        placed_name,
        {
            .description = cottages.S("pitchfork (for hay and straw)"),
            .groups = {{"snappy", 2},
                       {"dig_immediate", 3},
                       {"falling_node", 1},
                       {"attached_node", 1},
                       {"not_in_creative_inventory", 1}},
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = {"default_wood.png^[transformR90"},
            .holds_light = true,
            .paramtype2 = Param2::facedir,
            .node_box = fork,
            .selection_box = fixed_box({-0.3, -0.5, -0.1, 0.3, 1.0, 0.1}),
            .is_ground_content = false,
            .drop = Drop("cottages:pitchfork"),
            .sounds = cottages.sounds.wood,
            .preserve_metadata =
                [](Pos, Node, const NodeMeta& meta, std::vector<ItemStack>& drops) {
                    // The front drop is the pitchfork, the one item this node drops. Without
                    // stored wear it stays a new one.
                    if (meta.has("wear") && !drops.empty()) {
                        drops.front().set_wear(meta.get_int("wear"));
                    }
                },
        });
    cottages.recipes.shaped("cottages:pitchfork", {{"default:stick", "default:stick", "default:stick"},
                                                   {"", "default:stick", ""},
                                                   {"", "default:stick", ""}});
}

}  // namespace tessalune::cottages
