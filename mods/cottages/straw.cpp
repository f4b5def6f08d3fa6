// Straw: a thin mat to sit and sleep on, which the threshing floor makes and villagers count as a bed, a bale
// and a block. The block is the farming package's straw, where that is there.

#include "mods/cottages/modules.h"

namespace tessalune::cottages {

// The mat's handlers keep a reference to `cottages`, not a copy, so it must outlive the nodes
// registered here.
void register_straw(Cottages& cottages) {
    const auto& S = cottages.S;
    const Groups straw_groups = {{"hay", 3}, {"snappy", 2}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
    // The mat is 0.05 high. Its selection box below reaches up to -0.25, a quarter of a node, so
    // there is more to click than a thin sheet.
    const NodeBox mat = fixed_box({-0.48, -0.5, -0.48, 0.48, -0.45, 0.48});
    // Stands on the floor and leaves 0.05 free at the sides and the top.
    const NodeBox bale = fixed_box({-0.45, -0.5, -0.45, 0.45, 0.45, 0.45});

    // Players do not collide with the mat. A right click goes to `sleep_in_bed`, which seats a
    // player, lays them down or gets them up; when the node goes, `release_seated_at` frees
    // whoever is seated there.
    cottages.content.register_node(
        "cottages:straw_mat",
        {
            .description = S("layer of straw"),
            .inventory_image = cottages.straw_texture,
            .wield_image = cottages.straw_texture,
            .groups = straw_groups,
        },
        {
            .drawtype = DrawType::nodebox,
            .tiles = {cottages.straw_texture},
            .holds_light = true,
            .sunlight_propagates = true,
            .paramtype2 = Param2::facedir,
            .node_box = mat,
            .selection_box = fixed_box({-0.48, -0.5, -0.48, 0.48, -0.25, 0.48}),
            .walkable = false,
            .is_ground_content = false,
            .sounds = cottages.sounds.leaves,
            .after_destruct = [&cottages](Pos pos, Node) { cottages.release_seated_at(pos); },
            .on_rightclick = [&cottages](Pos pos, Node node, Actor& clicker, ItemStack&,
                                         const PointedThing&) { cottages.sleep_in_bed(pos, node, clicker); },
        });
    cottages.content.register_node("cottages:straw_bale",
                                   {.description = S("straw bale"), .groups = straw_groups},
                                   {
                                       .drawtype = DrawType::nodebox,
                                       .tiles = {"cottages_gloamery_straw_bale.png"},
                                       .holds_light = true,
                                       .node_box = bale,
                                       .selection_box = bale,
                                       .is_ground_content = false,
                                       .sounds = cottages.sounds.leaves,
                                   });
    // The farming package must have registered its straw by now for the alias to be chosen. The
    // name `cottages:straw` works in both cases, and the recipes below rely on that.
    if (cottages.content.find_node("farming:straw")) {
        cottages.content.register_alias("cottages:straw", "farming:straw");
    } else {
        cottages.content.register_node("cottages:straw", {.description = S("straw"), .groups = straw_groups},
                                       {.tiles = {cottages.straw_texture},
                                        .is_ground_content = false,
                                        .sounds = cottages.sounds.leaves});
    }

    // Threshed wheat leaves its seeds behind in the grid.
    cottages.recipes.shaped(
        "cottages:straw_mat 6",
        {{cottages.craftitem_stone, "", ""}, {"farming:wheat", "farming:wheat", "farming:wheat"}},
        {{cottages.craftitem_stone, ItemStack(cottages.craftitem_seed_wheat, 3)}});
    // These two run before the recipes below, so those are the later ones wherever an input is
    // shared.
    register_threshing_floor(cottages);
    register_handmill(cottages);
    // Where recipes share their one input, the last of them is the one that the grid offers.
    cottages.recipes.shaped("cottages:straw_bale",
                            {{"cottages:straw_mat"}, {"cottages:straw_mat"}, {"cottages:straw_mat"}});
    cottages.recipes.shaped("cottages:straw", {{"cottages:straw_bale"}});
    cottages.recipes.shaped("cottages:straw_bale", {{"cottages:straw"}});
    // Shares its input with the recipe for straw and stands after it, so a bale in the grid gives
    // three mats, as many as went into it.
    cottages.recipes.shaped("cottages:straw_mat 3", {{"cottages:straw_bale"}});
}

}  // namespace tessalune::cottages
