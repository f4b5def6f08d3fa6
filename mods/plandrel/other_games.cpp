// The node sets of two other block games and of the stairs of an outside package: buildings drawn with
// their names are placed with ours, and in their worlds ours become theirs.
#include "mods/plandrel/plandrel.h"

namespace tessalune::plandrel {
namespace {

// Names that are alike in both games but for the prefix: "stone" stands for default:stone and
// mcl_core:stone. setup_global_replacements also derives a stair, an inner stair and a slab from a
// name here, so a block whose two names differ belongs in the explicit pairs instead.
constexpr std::string_view mineclone2_simple[] = {
    "stone",
    "stone_with_coal",
    "stone_with_iron",
    "stone_with_gold",
    "stone_with_diamond",
    "stonebrick",
    "dirt_with_grass",
    "dirt_with_dry_grass",
    "dirt",
    "gravel",
    "sand",
    "sandstone",
    "clay",
    "cobble",
    "mossycobble",
    "coalblock",
    "ironblock",
    "goldblock",
    "diamondblock",
    "obsidian",
    "ice",
    "cactus",
    "ladder",
    "glass",
    "water_flowing",
    "water_source",
    "lava_flowing",
    "lava_source",
    "snowblock",
    "snow",
};

/// Ours, then the other game's.
constexpr std::pair<std::string_view, std::string_view> mineclone2_explicit[] = {
    {"default:dirt_with_snow", "mcl_core:dirt_with_grass_snow"},
    {"default:brick", "mcl_core:brick_block"},
    {"stairs:stair_brick", "mcl_stairs:stair_brick_block"},
    {"stairs:stair_inner_brick", "mcl_stairs:stair_brick_block_inner"},
    {"stairs:slab_brick", "mcl_stairs:slab_brick_block"},
    {"default:torch", "mcl_torches:torch"},
    {"default:torch_wall", "mcl_torches:torch_wall"},
    {"default:furnace", "mcl_furnaces:furnace"},
    {"default:ladder_wood", "mcl_core:ladder"},
    {"default:sign_wall_wood", "mcl_signs:wall_sign"},
    {"default:bookshelf", "mcl_books:bookshelf"},
    {"default:meselamp", "mcl_nether:glowstone"},
    {"default:chest_locked", "mcl_chests:chest"},
    {"default:chest", "mcl_chests:chest"},
    {"default:chest", "mcl_chests:chest_left"},
    {"default:chest", "mcl_chests:chest_right"},
    {"doors:trapdoor_open", "mcl_doors:trapdoor_open"},
    {"doors:trapdoor", "mcl_doors:trapdoor"},
    {"doors:trapdoor_steel_open", "mcl_doors:iron_trapdoor_open"},
    {"doors:trapdoor_steel", "mcl_doors:iron_trapdoor"},
    {"glazelet:pane_flat", "glazelet:pane_natural_flat"},
    {"farming:soil_wet", "mcl_farming:soil_wet"},
    {"farming:soil", "mcl_farming:soil"},
    {"farming:wheat_8", "mcl_farming:wheat"},
    {"default:grass_5", "mcl_flowers:tallgrass"},
    {"flowers:dandelion_white", "mcl_flowers:tulip_white"},
    {"flowers:dandelion_yellow", "mcl_flowers:dandelion"},
    {"flowers:dandelion_yellow", "mcl_flowers:oxeye_daisy"},
    {"flowers:geranium", "mcl_flowers:blue_orchid"},
    {"flowers:rose", "mcl_flowers:tulip_red"},
    {"flowers:rose", "mcl_flowers:poppy"},
    {"flowers:viola", "mcl_flowers:azure_bluet"},
    {"flowers:waterlily", "mcl_flowers:waterlily"},
    {"carts:rail", "mcl_minecarts:rail"},
    {"beds:bed_bottom", "mcl_beds:bed_red_bottom"},
    {"beds:bed_top", "mcl_beds:bed_red_top"},
    {"default:gravel", "mcl_core:grass_path"},
    {"default:dirt_with_coniferous_litter", "mcl_core:podzol"},
    {"default:dirt_with_rainforest_litter", "mcl_core:coarse_dirt"},
    {"default:dirt_with_grass_footsteps", "mcl_core:dirt_with_grass"},
    {"default:permafrost", "mcl_core:dirt_with_grass"},
    {"default:permafrost_with_moss", "mcl_core:dirt_with_grass"},
    {"default:permafrost_with_stones", "mcl_core:dirt_with_grass"},
    {"default:fence_wood", "mcl_fences:fence"},
    {"doors:gate_wood_closed", "mcl_fences:fence_gate"},
};

// Materials whose stair, outer stair, inner stair and slab are paired by
// revert_moreblocks_aliases. One word has to fit both sets of names: "cobble" gives
// stairs:slab_cobble and moreblocks:slab_cobble.
constexpr std::string_view moreblocks_materials[] = {
    "stone",
    "stone_block",
    "cobble",
    "mossycobble",
    "brick",
    "sandstone",
    "steelblock",
    "goldblock",
    "copperblock",
    "bronzeblock",
    "diamondblock",
    "tinblock",
    "desert_stone",
    "desert_stone_block",
    "desert_cobble",
    "meselamp",
    "glass",
    "tree",
    "wood",
    "jungletree",
    "junglewood",
    "pine_tree",
    "pine_wood",
    "acacia_tree",
    "acacia_wood",
    "aspen_tree",
    "aspen_wood",
    "obsidian",
    "obsidian_block",
    "obsidianbrick",
    "obsidian_glass",
    "stonebrick",
    "desert_stonebrick",
    "sandstonebrick",
    "silver_sandstone",
    "silver_sandstone_brick",
    "silver_sandstone_block",
    "desert_sandstone",
    "desert_sandstone_brick",
    "desert_sandstone_block",
    "sandstone_block",
    "coral_skeleton",
    "ice",
};

/// Ours, then realtest's.
constexpr std::pair<std::string_view, std::string_view> realtest_materials[] = {
    {"stone", "stone"},
    {"cobble", "stone_flat"},
    {"stonebrick", "stone_bricks"},
    {"desert_stone", "desert_stone"},
    {"desert_cobble", "desert_stone_flat"},
    {"desert_stonebrick", "desert_stone_bricks"},
    {"brick", "brick"},
};

// Appends the pairs for one material, the name to replace first, in the direction asked for. With
// "cobble" and "stone_flat", towards realtest stairs:stair_cobble becomes
// default:stone_flat_stair; the other way default:stone_flat_stair becomes stairs:stair_cobble.
// Nothing is checked against the registered nodes here; realtest_replace does that when it applies
// the pairs.
void realtest_stairs(ReplacementList& translation, std::string_view ours, std::string_view theirs,
                     bool towards_realtest) {
    const auto add = [&](std::string old_name, std::string new_name) {
        translation.emplace_back(std::move(old_name), std::move(new_name));
    };
    if (towards_realtest) {
        // A material with the same name in both sets, such as "stone", would only be replaced by
        // itself, so its full block gets no pair. Its stair and slab still differ in form and are
        // added regardless.
        if (ours != theirs) {
            add(fmt::format("default:{}", ours), fmt::format("default:{}", theirs));
        }
        add(fmt::format("stairs:stair_{}", ours), fmt::format("default:{}_stair", theirs));
        add(fmt::format("stairs:slab_{}", ours), fmt::format("default:{}_slab", theirs));
        return;
    }
    if (ours != theirs) {
        add(fmt::format("default:{}", theirs), fmt::format("default:{}", ours));
    }
    add(fmt::format("default:{}_stair", theirs), fmt::format("stairs:stair_{}", ours));
    // Two of their stair names lead to one of ours, and so do two of their slab names below. The
    // opposite direction therefore produces only the plain forms.
    add(fmt::format("default:{}_stair_upside_down", theirs), fmt::format("stairs:stair_{}", ours));
    add(fmt::format("default:{}_slab_r", theirs), fmt::format("stairs:slab_{}", ours));
    add(fmt::format("default:{}_slab", theirs), fmt::format("stairs:slab_{}", ours));
}

}  // namespace

// Fills the table with the name to replace as key and the name to place as value. The flag
// is_mineclone2 settles the direction of every pair, so it must have its final value before this
// runs.
void Plandrel::setup_global_replacements() {
    NameMap& global = replacements.global_replacement_table;
    // In a world of that game ours become its names; elsewhere its names become ours.
    const auto replace_one = [&](std::string_view ours, std::string_view theirs) {
        // A later pair with the same key overwrites an earlier one, so the order of the calls
        // matters. Outside that game, mcl_chests:chest is first paired with default:chest_locked,
        // and the next row turns that into default:chest.
        if (is_mineclone2) {
            global.insert_or_assign(std::string(ours), std::string(theirs));
        } else {
            global.insert_or_assign(std::string(theirs), std::string(ours));
        }
    };
    for (const std::string_view name : mineclone2_simple) {
        // The formatted names are temporaries that live until the end of this call. That is long
        // enough because replace_one copies both into strings of the map and keeps no view.
        replace_one(fmt::format("default:{}", name), fmt::format("mcl_core:{}", name));
        // One test of our stair decides for all three shapes, in both directions, so a material
        // without stairs adds no stair names to the table. The word "inner" stands before the
        // material in our names and after it in theirs.
        if (registered_node(content, fmt::format("stairs:stair_{}", name))) {
            replace_one(fmt::format("stairs:stair_{}", name), fmt::format("mcl_stairs:stair_{}", name));
            replace_one(fmt::format("stairs:stair_inner_{}", name),
                        fmt::format("mcl_stairs:stair_{}_inner", name));
            replace_one(fmt::format("stairs:slab_{}", name), fmt::format("mcl_stairs:slab_{}", name));
        }
    }
    // Runs after the plain names so that these rows win: outside that game mcl_core:ladder is
    // first paired with default:ladder and ends up as default:ladder_wood.
    for (const auto& [ours, theirs] : mineclone2_explicit) {
        replace_one(ours, theirs);
    }
}

// Hands over pairs of names, the stairs: form first and the moreblocks: form second. For corner
// stairs the shape changes its place: stairs:stair_outer_cobble goes with
// moreblocks:stair_cobble_outer. Swapping the arguments or the word order would pair names that do
// not belong together.
void Plandrel::revert_moreblocks_aliases() {
    ReplacementGroups& groups = replacements_group;
    const auto revert = [&](std::string_view material) {
        groups.replacements_revert_alias(fmt::format("stairs:stair_{}", material),
                                         fmt::format("moreblocks:stair_{}", material));
        groups.replacements_revert_alias(fmt::format("stairs:stair_outer_{}", material),
                                         fmt::format("moreblocks:stair_{}_outer", material));
        groups.replacements_revert_alias(fmt::format("stairs:stair_inner_{}", material),
                                         fmt::format("moreblocks:stair_{}_inner", material));
        groups.replacements_revert_alias(fmt::format("stairs:slab_{}", material),
                                         fmt::format("moreblocks:slab_{}", material));
    };
    for (const std::string_view material : moreblocks_materials) {
        revert(material);
    }
    // Straw is not in the material list because its four pairs depend on the farming package.
    if (packages.is_installed("farming")) {
        revert("straw");
    }
    if (packages.is_installed("basic_materials")) {
        // These names follow neither pattern used by `revert`, so both are written out whole.
        groups.replacements_revert_alias("prefab:concrete_stair", "technic:stair_concrete");
        groups.replacements_revert_alias("prefab:concrete_slab", "technic:slab_concrete");
    }
}

// Adds translations to the caller's list in place and returns that same list, so the result is a
// reference to the argument and not a copy. Which way to translate is worked out from the
// registered nodes.
ReplacementList& Plandrel::realtest_replace(ReplacementList& list) const {
    const bool furnace = registered_node(content, "default:furnace") != nullptr;
    const bool oven = registered_node(content, "oven:oven") != nullptr;
    // Exactly one of the two nodes has to be registered to tell which game's names are wanted.
    // With both or neither the list goes back unchanged. Past this point they differ, so the oven
    // alone gives the direction.
    if (furnace == oven) {
        return list;
    }
    const bool towards_realtest = oven;
    ReplacementList translation;
    for (const auto& [ours, theirs] : realtest_materials) {
        realtest_stairs(translation, ours, theirs, towards_realtest);
    }
    if (towards_realtest) {
        translation.emplace_back("default:furnace", "oven:oven");
        translation.emplace_back("default:clay", "grounds:clay");
        // Three soils become one, so the other branch cannot tell them apart:
        // farming:desert_sand_soil becomes farming:soil here, while farming:soil becomes
        // farming:soil_wet there.
        for (const char* soil :
             {"farming:soil_wet", "farming:desert_sand_soil", "farming:desert_sand_soil_wet"}) {
            translation.emplace_back(soil, "farming:soil");
        }
        // The five grass heights, like the apple below, are paired with air, so they leave empty
        // cells.
        for (int grass = 1; grass <= 5; ++grass) {
            translation.emplace_back(fmt::format("default:grass_{}", grass), "air");
        }
        translation.emplace_back("default:apple", "air");
        translation.emplace_back("default:obsidian_glass", "default:glass");
    } else {
        translation.emplace_back("oven:oven", "default:furnace");
        translation.emplace_back("grounds:clay", "default:clay");
        translation.emplace_back("farming:soil", "farming:soil_wet");
    }
    // A pair counts only if its new name is a registered node, so the pairs above may name nodes
    // that a given world lacks without the list ever pointing at one through them. The old name is
    // not tested, since it may belong to the other game.
    for (const auto& [old_name, new_name] : translation) {
        if (registered_node(content, new_name)) {
            set_replacement(list, old_name, new_name);
        }
    }
    return list;
}

}  // namespace tessalune::plandrel
