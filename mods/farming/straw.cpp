// Straw, and the stairs that are cut from it.

#include "mods/default/sounds.h"
#include "mods/farming/modules.h"
#include "mods/stairs/stairs.h"

namespace tessalune::farming {

void register_straw(Farming& farming) {
    const Translator& translate = farming.translate;
    const stairs::Material straw = {
        .subname = "straw",
        .recipeitem = "farming:straw",
        .groups = {{"snappy", 3}, {"flammable", 4}},
        .images = {"farming_straw.png"},
        .sounds = default_::node_sound_leaves_defaults(),
        .worldaligntex = true,
    };
    // The block and its stairs are built from the same Material, so they share texture, sounds and
    // groups. The fall damage group is added to a copy of the groups for the block alone, and the
    // stairs are handed the Material without it.
    farming.content.register_node(
        straw.recipeitem,
        {.description = translate("Straw"), .groups = straw.groups.with({{"fall_damage_add_percent", -30}})},
        {.tiles = straw.images, .is_ground_content = false, .sounds = straw.sounds});
    // The stairs take their burn times from this.
    farming.recipes.fuel(straw.recipeitem, 3);
    // Needs the stairs package to be present, as its registration is reached through packages.
    farming.packages.get<stairs::Stairs>().register_stair_and_slab(
        straw, translate("Straw Stair"), translate("Straw Slab"), translate("Inner Straw Stair"),
        translate("Outer Straw Stair"));
}

}  // namespace tessalune::farming
