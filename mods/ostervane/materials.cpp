// What dragons leave and the forges make, the dragonhide tools, the draconic steel armour (only with an
// armour package), every recipe of the package and its old item names.
#include "mods/common/armour.h"
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

constexpr std::string_view bone = dragon_bone;

// The times are for dig ratings 1, 2 and 3 of the group. An empty range is passed on unset. The
// tool's short name is also part of its item name, its image and its craft_shape key, so renaming
// one touches all three.
struct HideTool {
    std::string_view tool, description, dig_group;
    std::array<double, 3> times;
    int max_drop_level;
    double fleshy;
    std::optional<double> range;
    std::string_view tool_group;
};

// These apply to all four tools alike; only the punch interval sets the sword apart.
constexpr int hide_uses = 40;
constexpr int hide_max_level = 3;
constexpr double hide_punch_interval = 0.6;
constexpr double sword_punch_interval = 0.1;

// Filled by position, so the order of the fields must match the struct.
const HideTool hide_tools[] = {
    {"pick", "Dragonhide Pickaxe", "cracky", {1.2, 0.8, 0.6}, 3, 4, {}, "pickaxe"},
    {"shovel", "Dragonhide Shovel", "crumbly", {0.8, 0.6, 0.4}, 1, 4, {}, "shovel"},
    {"axe", "Dragonhide Axe", "choppy", {1.2, 0.8, 0.6}, 1, 6, {}, "axe"},
    {"sword", "Dragonhide Sword", "snappy", {0.4, 0.2, 0.1}, 1, 12, 6, "sword"},
};

/// The one set of each kind that the creative inventory lists.
constexpr std::string_view listed_fire_color = "red";
constexpr std::string_view listed_ice_color = "sapphire";

// The piece's name doubles as its craft_shape key and as part of its item name. The slot is a
// group name that marks where the piece is worn.
struct ArmourPiece {
    std::string_view piece, title, slot;
    int fleshy;
};
const ArmourPiece armour_pieces[] = {
    {"helmet", "Helmet", "armor_head", 30},
    {"chestplate", "Chestplate", "armor_torso", 40},
    {"leggings", "Leggings", "armor_legs", 40},
    {"boots", "Boots", "armor_feet", 30},
};

using Rows = std::vector<RecipeRow>;

}  // namespace

// The shapes of the tools and of the armour, from a material M and a handle H.
Rows craft_shape(std::string_view shape, const std::string& m, const std::string& h) {
    // An empty string is an empty cell, and rows are padded to equal width. The armour shapes
    // don't use the handle, so whatever is passed for it there has no effect.
    if (shape == "pick") {
        return {{m, m, m}, {"", h, ""}, {"", h, ""}};
    }
    if (shape == "shovel") {
        return {{m}, {h}, {h}};
    }
    if (shape == "axe") {
        return {{m, m}, {m, h}, {"", h}};
    }
    if (shape == "sword") {
        return {{m}, {m}, {h}};
    }
    if (shape == "helmet") {
        return {{m, m, m}, {m, "", m}, {"", "", ""}};
    }
    if (shape == "chestplate") {
        return {{m, "", m}, {m, m, m}, {m, m, m}};
    }
    if (shape == "leggings") {
        return {{m, m, m}, {m, "", m}, {m, "", m}};
    }
    if (shape == "boots") {
        return {{"", "", ""}, {m, "", m}, {m, "", m}};
    }
    // A name without a shape stops registration with an error, so a misspelt entry in the tables
    // can't pass unnoticed.
    throw Error("no craft shape \"{}\"", shape);
}

// Item names are built from patterns that recur in the recipes below, such as that of the scales.
// A pattern changed in one place must change in all, or recipes will ask for items that don't
// exist.
void Ostervane::register_materials() {
    // The recipe helpers take strings, so the bone's name is copied once for all of them.
    const std::string b(bone);
    content.register_item(bone, {.description = "Dragon Bone",
                                 .inventory_image = "ostervane_dragon_bone.png",
                                 .groups = {{"bone", 1}}});
    // Runs a step for each colour of both kinds. The element comes from the table a colour is
    // listed in, so moving a colour to the other table renames all its items.
    const auto each_color = [](auto&& make) {
        for (const DragonColor& color : colors_fire) {
            make("fire", color);
        }
        for (const DragonColor& color : colors_ice) {
            make("ice", color);
        }
    };
    // One image serves all the scales, tinted by multiplying with the colour. The hex value must
    // come without its #, which the format adds.
    each_color([this](std::string_view element, const DragonColor& color) {
        content.register_item(
            fmt::format("ostervane:scales_{}_dragon_{}", element, color.name),
            {.description =
                 colored_description(fmt::format("{} Dragon Scales ", display_name(element)), color.name),
             .inventory_image = fmt::format("ostervane_dragon_scales.png^[multiply:#{}", color.hex),
             .groups = {{"dragon_scales", 1}}});
    });
    // The product's name comes from the forge's own entry, so what a forge makes and what is
    // registered here can't drift apart. Ingots don't stack, so each fills a slot of its own.
    for (const ForgeKind& forge : forge_kinds) {
        content.register_item(
            forge.product,
            {.description = fmt::format("{}-Forged Draconic Steel Ingot", display_name(forge.element)),
             .inventory_image = fmt::format("ostervane_draconic_steel_ingot_{}.png", forge.element),
             .stack_max = 1});
    }
    content.register_item(crucible, {.description = "Dragonstone Crucible",
                                     .inventory_image = "ostervane_dragonstone_crucible.png",
                                     .stack_max = 1});
    // Kept out of the creative list, unlike the empty crucible.
    content.register_item(crucible_full, {.description = "Dragonstone Crucible (Full)",
                                          .inventory_image = "ostervane_dragonstone_crucible_full.png",
                                          .groups = {{"not_in_creative_inventory", 1}},
                                          .stack_max = 1});

    // Dragonhide tools: the colour alone names the image, since no colour belongs to both kinds.
    each_color([this, &b](std::string_view element, const DragonColor& color) {
        // Must match the name under which the scales were registered above, as the recipe asks for
        // it.
        const std::string scales = fmt::format("ostervane:scales_{}_dragon_{}", element, color.name);
        const bool listed = color.name == (element == "fire" ? listed_fire_color : listed_ice_color);
        for (const HideTool& tool : hide_tools) {
            // A red fire pickaxe becomes ostervane:pick_dragonhide_fire_red.
            const std::string name =
                fmt::format("ostervane:{}_dragonhide_{}_{}", tool.tool, element, color.name);
            Groups groups{{std::string(tool.tool_group), 1}};
            // Hiding affects only the creative list: tools of the other colours are still
            // registered and get their recipes, so players can craft them.
            if (!listed) {
                groups.set("not_in_creative_inventory", 1);
            }
            content.register_tool(
                name,
                {
                    .description = std::string(tool.description),
                    .inventory_image = fmt::format("ostervane_dragonhide_{}_{}.png", tool.tool, color.name),
                    .wield_scale = {1.5, 1.5, 1},
                    .groups = std::move(groups),
                    .range = tool.range,
                    .tool_capabilities =
                        ToolCapabilities{
                            .full_punch_interval =
                                tool.tool == "sword" ? sword_punch_interval : hide_punch_interval,
                            .max_drop_level = tool.max_drop_level,
                            .dig_groups =
                                {{std::string(tool.dig_group),
                                  {.times = {{1, tool.times[0]}, {2, tool.times[1]}, {3, tool.times[2]}},
                                   .uses = hide_uses,
                                   .max_level = hide_max_level}}},
                            .damage_groups = {{"fleshy", tool.fleshy}},
                        },
                    .break_sound = {"default_tool_breaks"},
                });
            // The scales are the head and the bone the handle: a pickaxe takes three scales of one
            // colour and two bones. Scales of different colours don't mix, since each recipe names
            // one.
            recipes.shaped(name, craft_shape(tool.tool, scales, b));
        }
    });

    // Armour only where an armour package wears it; without one its recipes would take the ingots for
    // nothing.
    if (Armour* armour = packages.find<Armour>()) {
        // Each forge kind gets a full set of four. By the shapes above, a helmet takes 5 ingots, a
        // chestplate 8, leggings 7 and boots 4, so 24 for a set.
        for (const ForgeKind& forge : forge_kinds) {
            for (const ArmourPiece& piece : armour_pieces) {
                const std::string name =
                    fmt::format("ostervane:{}_{}_draconic_steel", piece.piece, forge.element);
                Groups groups{{std::string(piece.slot), 1}, {"armor_heal", 18}, {"armor_use", 100}};
                // Every element other than fire gets the water group, so a further forge kind
                // would fall there too unless it is given a case.
                groups.set(forge.element == "fire" ? "armor_fire" : "armor_water", 1);
                armour->register_armor(
                    name, {
                              .description = fmt::format("{}-forged Draconic Steel {}",
                                                         display_name(forge.element), piece.title),
                              .inventory_image = fmt::format("ostervane_inv_{}_{}_draconic_steel.png",
                                                             piece.piece, forge.element),
                              .groups = std::move(groups),
                              .armor_groups = {{"fleshy", piece.fleshy}},
                              .damage_groups =
                                  {{"cracky", 2}, {"snappy", 3}, {"choppy", 2}, {"crumbly", 1}, {"level", 2}},
                              .physics = {{"speed", 0.5}, {"gravity", 0.05}, {"jump", 0.15}},
                          });
                // The bone is passed only because craft_shape wants a handle; no armour recipe
                // contains it.
                recipes.shaped(name, craft_shape(piece.piece, std::string(forge.product), b));
            }
        }
    }

    // The binder and the book.
    recipes.shaped(std::string(dragonbinder), {{"", "", b}, {"", b, b}, {"default:steelblock", b, ""}});
    recipes.shaped(std::string(dragonbinder),
                   {{"", "", "default:goldblock"}, {"", b, "default:goldblock"}, {b, b, ""}});
    // Red dye may carry either group name and a cell can ask for only one, so each gets its own
    // recipe. Scales of any colour and any book will do.
    for (const std::string_view red : {"group:color_red", "group:unicolor_red"}) {
        recipes.shaped(std::string(libri),
                       {{"", "", ""}, {"group:dragon_scales", "", ""}, {"group:book", std::string(red), ""}});
    }

    // Blocks.
    recipes.shaped("ostervane:wood_planks_frozen", {{"ostervane:log_frozen"}});
    recipes.shaped("ostervane:wood_planks_scorched", {{"ostervane:log_scorched"}});
    // Eight stones of the matching kind surround a furnace.
    for (const auto& [forge, stone] :
         {std::pair{"ostervane:draconic_forge_ice", "ostervane:stone_frozen"},
          std::pair{"ostervane:draconic_forge_fire", "ostervane:stone_scorched"}}) {
        const std::string f(stone);
        recipes.shaped(forge, {{f, f, f}, {f, "default:furnace", f}, {f, f, f}});
    }
    // Three scales of one colour between two columns of bone, six bones in all.
    each_color([this, &b](std::string_view element, const DragonColor& color) {
        const std::string scales = fmt::format("ostervane:scales_{}_dragon_{}", element, color.name);
        recipes.shaped(fmt::format("ostervane:dragonhide_block_{}_{}", element, color.name),
                       {{b, scales, b}, {b, scales, b}, {b, scales, b}});
    });
    // The count is part of the output string: four blocks give four bricks, so nothing is lost or
    // gained.
    for (const auto& [bricks, block] :
         {std::pair{"ostervane:dragonstone_bricks_fire", "ostervane:dragonstone_block_fire"},
          std::pair{"ostervane:dragonstone_bricks_ice", "ostervane:dragonstone_block_ice"},
          std::pair{"ostervane:stone_bricks_frozen", "ostervane:stone_frozen"},
          std::pair{"ostervane:stone_bricks_scorched", "ostervane:stone_scorched"}}) {
        const std::string k(block);
        recipes.shaped(fmt::format("{} 4", bricks), {{k, k}, {k, k}});
    }
    // Five blocks in a cup shape. Only the fire dragonstone serves; the ice one has no crucible
    // recipe.
    const std::string d = "ostervane:dragonstone_block_fire";
    recipes.shaped(std::string(crucible), {{d, "", d}, {d, "", d}, {"", d, ""}});

    // Old names.
    content.register_alias("ostervane:dragon_horn", dragonbinder);
    content.register_alias("ostervane:dragon_flute", dragonbinder);
    // The old bone tools had no colour in their names, so all four become black fire dragonhide.
    // The targets must be names that the loop over the colours registers; renaming the tools or
    // dropping black from the fire colours would leave these aliases pointing at nothing.
    for (const std::string_view tool : {"pick", "shovel", "axe", "sword"}) {
        content.register_alias(fmt::format("ostervane:{}_dragonbone", tool),
                               fmt::format("ostervane:{}_dragonhide_fire_black", tool));
    }
    // The old book turns into the present one, while the lectern turns into a plain scorched log.
    content.force_alias("ostervane:bestiary", libri);
    content.force_alias("ostervane:lectern", "ostervane:log_scorched");
}

}  // namespace tessalune::ostervane
