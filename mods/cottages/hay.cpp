// Hay: a thin mat of varying height, a block and a bale. The pitchfork, dug into grassy dirt under open air,
// leaves a hay mat behind that rots away after a few minutes; a mat placed by hand stays.

#include "mods/cottages/modules.h"

namespace tessalune::cottages {
namespace {

// Registers the hay nodes and hooks the pitchfork into the digging of grassy dirt. The hook runs
// pitch_hay after a dig, which puts dirt back and lays a mat with a rot timer above it; the mat's
// timer handler later clears it. A mat placed by hand passes through after_place_node instead,
// which picks a height and starts no timer.
constexpr std::string_view hay_mat = "cottages:hay_mat";
// Goes behind a texture name and multiplies each colour channel, so a white pixel comes out as
// 136, 187, 136, a dull green.
constexpr std::string_view greened = "^[multiply:#88BB88";
/// In 64ths of a node.
constexpr int lowest_mat = 2, highest_mat = 25;
constexpr int shortest_rot_seconds = 60, longest_rot_seconds = 300;

void pitch_hay(Cottages& cottages, Pos pos, Actor& digger) {
    if (digger.wielded_item().name() != "cottages:pitchfork") {
        return;
    }
    // The optional is empty where the map is not loaded; no hay is laid then, nor under anything
    // but air.
    const std::optional<Node> above = cottages.world.loaded_node(pos.above());
    if (!above || !above->is_air()) {
        return;
    }
    cottages.world.swap_node(pos, "default:dirt");
    // The last argument is the mat's height, kept in param2: a draw of 16 gives a quarter of a
    // node.
    cottages.world.set_node(pos.above(), hay_mat, cottages.random.integer(lowest_mat, highest_mat));
    if (!cottages.world.is_timer_started(pos.above())) {
        cottages.world.start_timer(pos.above(),
                                   cottages.random.integer(shortest_rot_seconds, longest_rot_seconds));
    }
}

}  // namespace

void register_hay(Cottages& cottages) {
    const Groups straw_groups = {{"hay", 3}, {"snappy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
    const std::string hay_texture = cottages.straw_texture + std::string(greened);
    const NodeBox bale = fixed_box({-0.45, -0.5, -0.45, 0.45, 0.45, 0.45});

    cottages.content.register_node(
        hay_mat, {.description = cottages.S("Some hay"), .groups = straw_groups},
        {
            .drawtype = DrawType::nodebox,
            .tiles = {hay_texture},
            // Beside a taller mat, the side that rises above this one is drawn in this one's light:
            // without light of its own, each step between the pitchfork's random heights would be black.
            .holds_light = true,
            .paramtype2 = Param2::leveled,
            .node_box = {.type = NodeBox::Type::leveled, .fixed = {full_node_box}},
            .is_ground_content = false,
            .sounds = cottages.sounds.leaves,
            .after_place_node =
                [&cottages](Pos pos, Actor&, ItemStack&, const PointedThing&) {
                    // Placing has already set a mat, so this sets it again with a random height.
                    // Returning false lets the placed item be used up as usual.
                    cottages.world.set_node(pos, hay_mat, cottages.random.integer(lowest_mat, highest_mat));
                    return false;
                },
            .on_timer =
                [&cottages](Pos pos, double) {
                    // Something else may stand here by the time the timer fires, and it must not
                    // be removed.
                    if (cottages.world.node(pos).is(hay_mat)) {
                        cottages.world.remove_node(pos);
                        // Nodes that fall may have rested on the mat.
                        cottages.actions.check_for_falling(pos);
                    }
                    // False keeps the timer from starting over.
                    return false;
                },
        });
    cottages.content.register_node(
        "cottages:hay", {.description = cottages.S("Hay"), .groups = straw_groups},
        {.tiles = {hay_texture}, .is_ground_content = false, .sounds = cottages.sounds.leaves});
    cottages.content.register_node("cottages:hay_bale",
                                   {.description = cottages.S("Hay bale"), .groups = straw_groups},
                                   {
                                       .drawtype = DrawType::nodebox,
                                       .tiles = {"cottages_gloamery_straw_bale.png" + std::string(greened)},
                                       .holds_light = true,
                                       .node_box = bale,
                                       .selection_box = bale,
                                       .is_ground_content = false,
                                       .sounds = cottages.sounds.leaves,
                                   });

    // Both names must be registered by now; if either is missing, grassy dirt keeps its handler
    // unchanged.
    if (cottages.content.find_node("default:dirt_with_grass") &&
        cottages.content.find_item("cottages:pitchfork")) {
        NodeDef& grass = cottages.content.edit_node("default:dirt_with_grass");
        // The earlier handler is copied into the new one before the assignment replaces it. Held
        // by reference, it would be the new handler and call itself without end.
        grass.after_dig_node = [&cottages, before = grass.after_dig_node](
                                   Pos pos, Node node, const NodeMeta& meta, Actor& digger) {
            if (before) {
                before(pos, node, meta, digger);
            }
            pitch_hay(cottages, pos, digger);
        };
    }

    // One hay gives nine mats and nine mats give one hay, while hay and bale trade one for one.
    // Change a count together with its counterpart, or crafting back and forth would create or
    // lose hay.
    cottages.recipes.shaped("cottages:hay_mat 9", {{"cottages:hay"}});
    const std::string mat(hay_mat);
    cottages.recipes.shaped("cottages:hay", {{mat, mat, mat}, {mat, mat, mat}, {mat, mat, mat}});
    cottages.recipes.shaped("cottages:hay", {{"cottages:hay_bale"}});
    cottages.recipes.shaped("cottages:hay_bale", {{"cottages:hay"}});
}

}  // namespace tessalune::cottages
