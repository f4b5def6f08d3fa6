// Fences, fence rails and mese posts: a node and its recipe from one material.

#include "engine/content/shapes.h"
#include "mods/default/default.h"

namespace tessalune::default_ {
namespace {

// A sixteenth of a node, 0.0625, so the shapes below line up with the pixels of a texture 16 wide.
// Node coordinates run from -0.5 to 0.5, which is -8 to 8 texels.
constexpr double texel = 1.0 / 16;

/// The two bars, between these z.
std::vector<Box> bars(double from, double to) {
    // Both bars are two texels thick and lie level with each other at every length, the upper at 3
    // to 5 texels and the lower at -5 to -3, so pieces with matching ends join without a step.
    return {{-texel, 3 * texel, from, texel, 5 * texel, to},
            {-texel, -5 * texel, from, texel, -3 * texel, to}};
}

Box post(double top) {
    return {-2 * texel, -0.5, -2 * texel, 2 * texel, top, 2 * texel};
}

NodeDef fence_node(const Joinery& joinery, std::string_view overlay, NodeBox shape,
                   std::vector<std::string> connects_to, double collision_top) {
    // The overlay is laid both under and over the material, and makealpha then clears the pixels
    // of exactly this colour. Wherever the overlay paints that colour, the material is cut away
    // and the item's outline remains.
    const std::string image = fmt::format("{0}^{1}^{0}^[makealpha:255,126,126", overlay, joinery.texture);
    NodeDef def{
        {
            .description = joinery.description,
            .inventory_image = image,
            .wield_image = image,
            .groups = joinery.groups.value_or(Groups{}),
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = {joinery.texture},
            .holds_light = true,
            .sunlight_propagates = true,
            .node_box = std::move(shape),
            .collision_box = connected_shape({post(collision_top)},
                                             {{-2 * texel, -0.5, 2 * texel, 2 * texel, collision_top, 0.5}}),
            .connects_to = std::move(connects_to),
            .is_ground_content = false,
            .sounds = joinery.sounds.value_or(NodeSounds{}),
        },
    };
    if (joinery.adjust) {
        joinery.adjust(def);
    }
    // Set after the adjustment, so that an `adjust` which replaces the groups cannot lose it.
    // Fences and rails find each other through this group in `connects_to`.
    def.groups.set("fence", 1);
    return def;
}

}  // namespace

void Default::register_fence(const std::string& name, const Joinery& fence) {
    // The same row twice: four of the material and two sticks make four fences.
    const RecipeRow row = {fence.material, "group:stick", fence.material};
    recipes.shaped({name, 4}, {row, row});
    // The drawn post ends at the node's top, 0.5, while the collision box rises higher by the
    // extra.
    content.register_node(
        name,
        fence_node(fence, "default_fence_overlay.png", connected_shape({post(0.5)}, bars(2 * texel, 0.5)),
                   {"group:fence", "group:wood", "group:tree", "group:wall"}, 0.5 + fence_collision_extra_));
}

void Default::register_fence_rail(const std::string& name, const Joinery& rail) {
    const RecipeRow row = {rail.material, rail.material};
    recipes.shaped({name, 16}, {row, {"", ""}, row});
    // A rail has no post: alone it shows two stubs from -1 to 1 texel, and each connected side
    // carries them on from 1 texel to the edge. Its collision box still contains the full post,
    // because `fence_node` builds that for both kinds.
    content.register_node(name, fence_node(rail, "default_fence_rail_overlay.png",
                                           connected_shape(bars(-texel, texel), bars(texel, 0.5)),
                                           {"group:fence", "group:wall"}, 0.5 + fence_collision_extra_));
}

void Default::register_mesepost(const std::string& name, const Joinery& lamp) {
    const std::string crystal = "default:mese_crystal";
    recipes.shaped({name, 4},
                   {{"", "default:glass", ""}, {crystal, crystal, crystal}, {"", lamp.material, ""}});

    const std::string lit = lamp.texture + "^default_mese_post_light_side.png^[makealpha:0,0,0";
    const std::string dark = lamp.texture + "^default_mese_post_light_side_dark.png^[makealpha:0,0,0";
    NodeDef def{
        {
            .description = lamp.description,
            .wield_image = lit,
            .groups =
                lamp.groups.value_or(Groups{{"choppy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 2}}),
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = {lamp.texture, lamp.texture, dark, dark, lit, lit},
            .alpha = Alpha::opaque,
            .holds_light = true,
            .sunlight_propagates = true,
            .light_source = LIGHT_MAX,
            .node_box = fixed_box(post(0.5)),
            .is_ground_content = false,
            .sounds = lamp.sounds.value_or(node_sound_wood_defaults()),
        },
    };
    // The adjustment comes last and may override every field above, the light and the groups
    // included.
    if (lamp.adjust) {
        lamp.adjust(def);
    }
    content.register_node(name, def);
}

}  // namespace tessalune::default_
