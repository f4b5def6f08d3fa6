// The recipes for the base materials, and what burns for how long. Tools, torches, containers and fences
// bring their own recipes. The tables leave out the "default:" of each name.

#include "mods/default/modules.h"

namespace tessalune::default_ {
namespace {

/// A repaired tool is this share of its life better than the two that it was made from.
constexpr double repair_bonus = 0.02;

/// A square of one material, `side` by `side`, gives the output.
struct Square {
    // A name without "default:", or a group such as "group:wood", which any of its members
    // satisfies.
    const char* material;
    // Doubles as width and height: 1 is a single item anywhere in the grid, 3 fills a craft grid
    // of three by three.
    int side;
    // May end in a count after a space, as in "wood 4"; without one the recipe gives a single
    // item.
    const char* output;
};

// One way: no reverse recipe is made from these rows. The stone rows keep the number of nodes, as
// four stone give "stonebrick 4" and nine give "stone_block 9". A row of side 1 must not take the
// output of a packing as its material, since the recipe that undoes the packing has that same
// single item as its pattern.
constexpr Square squares[] = {
    {"tree", 1, "wood 4"},
    {"jungletree", 1, "junglewood 4"},
    {"pine_tree", 1, "pine_wood 4"},
    {"acacia_tree", 1, "acacia_wood 4"},
    {"aspen_tree", 1, "aspen_wood 4"},
    {"bush_stem", 1, "wood"},
    {"acacia_bush_stem", 1, "acacia_wood"},
    {"pine_bush_stem", 1, "pine_wood"},
    {"group:wood", 1, "stick 4"},
    {"junglesapling", 3, "emergent_jungle_sapling"},

    {"sandstone", 2, "sandstonebrick 4"},
    {"sandstone", 3, "sandstone_block 9"},
    {"desert_sandstone", 2, "desert_sandstone_brick 4"},
    {"desert_sandstone", 3, "desert_sandstone_block 9"},
    {"silver_sandstone", 2, "silver_sandstone_brick 4"},
    {"silver_sandstone", 3, "silver_sandstone_block 9"},
    {"stone", 2, "stonebrick 4"},
    {"stone", 3, "stone_block 9"},
    {"desert_stone", 2, "desert_stonebrick 4"},
    {"desert_stone", 3, "desert_stone_block 9"},
    {"obsidian", 2, "obsidianbrick 4"},
    {"obsidian", 3, "obsidian_block 9"},
};

/// These can be undone without loss.
constexpr Square packings[] = {
    {"coal_lump", 3, "coalblock"},
    {"steel_ingot", 3, "steelblock"},
    {"copper_ingot", 3, "copperblock"},
    {"tin_ingot", 3, "tinblock"},
    {"bronze_ingot", 3, "bronzeblock"},
    {"gold_ingot", 3, "goldblock"},
    {"diamond", 3, "diamondblock"},
    {"mese_crystal", 3, "mese"},
    {"mese_crystal_fragment", 3, "mese_crystal"},
    {"obsidian_shard", 3, "obsidian"},
    {"snow", 3, "snowblock"},
    {"sand", 2, "sandstone"},
    {"desert_sand", 2, "desert_sandstone"},
    {"silver_sand", 2, "silver_sandstone"},
    {"clay_lump", 2, "clay"},
    {"clay_brick", 2, "brick"},
};

// Input first, then what comes out of the furnace. A group works as input, so any kind of sand
// gives glass.
constexpr std::pair<const char*, const char*> cookings[] = {
    {"group:sand", "glass"},         {"obsidian_shard", "obsidian_glass"}, {"cobble", "stone"},
    {"mossycobble", "stone"},        {"desert_cobble", "desert_stone"},    {"clay_lump", "clay_brick"},
    {"copper_lump", "copper_ingot"}, {"gold_lump", "gold_ingot"},          {"iron_lump", "steel_ingot"},
    {"tin_lump", "tin_ingot"},
};

/// An item's own entry counts over that of its group.
constexpr std::pair<const char*, int> burn_seconds[] = {
    // Trunks.
    {"group:tree", 30},
    {"aspen_tree", 22},
    {"pine_tree", 26},
    {"acacia_tree", 34},
    {"jungletree", 38},
    // Planks.
    {"group:wood", 7},
    {"aspen_wood", 5},
    {"pine_wood", 6},
    {"acacia_wood", 8},
    {"junglewood", 9},
    // Fences.
    {"fence_aspen_wood", 5},
    {"fence_pine_wood", 6},
    {"fence_wood", 7},
    {"fence_acacia_wood", 8},
    {"fence_junglewood", 9},
    {"fence_rail_aspen_wood", 3},
    {"fence_rail_pine_wood", 4},
    {"fence_rail_wood", 5},
    {"fence_rail_acacia_wood", 6},
    {"fence_rail_junglewood", 7},
    // Saplings.
    {"group:sapling", 5},
    {"bush_sapling", 3},
    {"acacia_bush_sapling", 4},
    {"pine_bush_sapling", 2},
    {"aspen_sapling", 4},
    {"pine_sapling", 5},
    {"acacia_sapling", 6},
    {"junglesapling", 6},
    {"emergent_jungle_sapling", 7},
    // Other plants.
    {"bush_stem", 7},
    {"acacia_bush_stem", 8},
    {"pine_bush_stem", 6},
    {"group:leaves", 4},
    {"junglegrass", 3},
    {"cactus", 15},
    {"large_cactus_seedling", 5},
    {"papyrus", 3},
    {"grass_1", 2},
    {"dry_grass_1", 2},
    {"fern_1", 2},
    {"marram_grass_1", 2},
    {"dry_shrub", 2},
    // Things made of them.
    {"bookshelf", 30},
    {"ladder_wood", 7},
    {"sign_wall_wood", 10},
    {"book", 3},
    {"book_written", 3},
    {"paper", 1},
    {"group:stick", 1},
    // From the deep.
    {"lava_source", 60},
    {"coalblock", 370},
    {"coal_lump", 40},
};

// Group names pass through unchanged, and anything else gets the prefix in front of the whole
// text, so a count survives: "wood 4" becomes "default:wood 4". A table entry that already had the
// prefix would get it twice.
std::string full_name(std::string_view name) {
    return name.starts_with(Content::group_prefix) ? std::string(name) : fmt::format("default:{}", name);
}

// Builds one row of `side` equal names and repeats that row `side` times. For {"sand", 2,
// "sandstone"} this is two rows of two "default:sand", giving one "default:sandstone".
void register_square(Recipes& recipes, const Square& square) {
    const RecipeRow row = std::vector(square.side, full_name(square.material));
    recipes.shaped(full_name(square.output), std::vector(square.side, row));
}

// Recipes that are no square of a single material. They bypass full_name, so their names are
// written in full here. An empty string is a cell that must stay empty, and a row's place in the
// list is its place in the grid.
void register_patterns(Recipes& recipes) {
    const std::string wood = "group:wood";
    const std::string stick = "group:stick";
    const std::string steel = "default:steel_ingot";
    recipes.shaped("default:sign_wall_wood 3", {{wood, wood, wood}, {wood, wood, wood}, {"", stick, ""}});
    recipes.shaped("default:sign_wall_steel 3",
                   {{steel, steel, steel}, {steel, steel, steel}, {"", stick, ""}});
    // Seven sticks make five ladders; the same shape in steel below makes fifteen.
    recipes.shaped("default:ladder_wood 5", {{stick, "", stick}, {stick, stick, stick}, {stick, "", stick}});
    recipes.shaped("default:ladder_steel 15",
                   {{steel, "", steel}, {steel, steel, steel}, {steel, "", steel}});
    // Two rows of one cell each: the glass has to lie directly above the crystal.
    recipes.shaped("default:meselamp", {{"default:glass"}, {"default:mese_crystal"}});

    const std::string papyrus = "default:papyrus";
    const std::string paper = "default:paper";
    const std::string book = "default:book";
    // Each step takes three of the one before, so a bookshelf with its three books costs 27
    // papyrus besides the six planks.
    recipes.shaped(paper, {{papyrus, papyrus, papyrus}});
    recipes.shaped(book, {{paper}, {paper}, {paper}});
    recipes.shaped("default:bookshelf", {{wood, wood, wood}, {book, book, book}, {wood, wood, wood}});

    const std::string cactus = "default:cactus";
    recipes.shaped("default:large_cactus_seedling",
                   {{"", cactus, ""}, {cactus, cactus, cactus}, {"", cactus, ""}});

    const std::string copper = "default:copper_ingot";
    // Eight copper around one tin give nine bronze, so the number of ingots stays the same.
    recipes.shaped(
        "default:bronze_ingot 9",
        {{copper, copper, copper}, {copper, "default:tin_ingot", copper}, {copper, copper, copper}});
}

}  // namespace

// Turns the tables into recipes, with full_name completing each entry on the way.
void register_crafting(Default& base) {
    Recipes& recipes = base.recipes;
    for (const Square& square : squares) {
        register_square(recipes, square);
    }
    for (const Square& packing : packings) {
        register_square(recipes, packing);
        // The way back: one packed item gives side * side of the material, so a coalblock yields 9
        // lumps and a sandstone 4 sand. The packing's output serves as an ingredient here, which
        // is why those table entries must carry no count.
        recipes.shaped({full_name(packing.material), packing.side * packing.side},
                       {{full_name(packing.output)}});
    }
    register_patterns(recipes);
    // The recipe takes extra wear, hence the minus sign: a bonus is wear taken away. Two tools
    // with 30% and 40% of their life left make one with 72%.
    recipes.tool_repair(-repair_bonus);
    for (const auto& [input, output] : cookings) {
        // The output goes first here, the reverse of the order in the table.
        recipes.cooking(full_name(output), full_name(input));
    }
    // Seconds of burning for one item: a coal_lump lasts 40, and a coalblock 370, a little more
    // than the nine lumps packed into it.
    for (const auto& [input, seconds] : burn_seconds) {
        recipes.fuel(full_name(input), seconds);
    }
}

}  // namespace tessalune::default_
