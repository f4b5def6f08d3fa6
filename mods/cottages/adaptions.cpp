// Chooses ingredients and textures by what the other packages have registered before this one.

#include "mods/cottages/cottages.h"

namespace tessalune::cottages {

// Every field keeps its default from Adaptions unless a check below overwrites it, so the answer
// depends on what is registered at the moment of the call.
Adaptions adapt_to(const std::function<bool(std::string_view node)>& is_registered,
                   bool moreblocks_installed) {
    Adaptions chosen;
    if (!is_registered("default:wood")) {
        chosen.texture_furniture = "cottages_minimal_wood.png";
        chosen.texture_roof_sides = "cottages_minimal_wood.png";
    }
    // Without default:tree, trees:spruce_log decides whether a whole set of ingredients is swapped
    // or just the roof texture. With neither, and no default:wood, furniture, roof sides and
    // wooden roofs all take cottages_minimal_wood.png.
    if (!is_registered("default:tree")) {
        if (is_registered("trees:spruce_log")) {
            // Another game's node set.
            chosen.craftitem_steel = "metals:pig_iron_ingot";
            chosen.craftitem_stone = "default:stone_flat";
            chosen.craftitem_wood = "group:planks";
            chosen.craftitem_door = "doors:door_birch";
            chosen.craftitem_fence = "group:fence";
            chosen.craftitem_clay = "grounds:clay_lump";
            chosen.craftitem_iron = "group:plank";
            chosen.craftitem_coal_lump = "minerals:charcoal";
            chosen.craftitem_junglewood = "trees:chestnut_planks";
            chosen.craftitem_slab_wood = "group:plank";
            chosen.craftitem_seed_wheat = "farming:seed_spelt";
            chosen.textures_roof_wood = "trees_spruce_trunk.png";
            chosen.texture_chest = {
                "spruce_chest_top.png",  "spruce_chest_top.png",  "spruce_chest_side.png",
                "spruce_chest_side.png", "spruce_chest_side.png", "spruce_chest_front.png",
            };
            chosen.texture_wheat_seed = "farming_spelt_seed.png";
            chosen.texture_stick = "trees_maple_stick.png";
        } else {
            chosen.textures_roof_wood = "cottages_minimal_wood.png";
        }
    }
    // Comes after the block above so that the moreblocks slab wins over its group:plank. The slab
    // itself must be registered too; an installed package is not enough.
    if (moreblocks_installed && is_registered("moreblocks:slab_wood")) {
        chosen.craftitem_slab_wood = "moreblocks:slab_wood";
    }
    // Independent of the checks above: another game's node set that has wool:white keeps the
    // default.
    if (!is_registered("wool:white")) {
        chosen.craftitem_wool = "cottages:wool";
    }
    return chosen;
}

}  // namespace tessalune::cottages
