/*
 * Checks the mod's crafting, fuel and cooking recipes and how long tools take to dig its nodes.
 * Most tests walk a table of inputs and expected results, asking the recipes directly or, for
 * shapes, laying a grid. One test instead walks all registered recipes and node drops to find
 * names that lead nowhere. Only the digging test changes the world, setting a node and letting ann
 * dig it for each case.
 */
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using CraftingTest = BaseTest;

TEST_F(CraftingTest, ShapesGiveTheirOutputs) {
    const std::string wood = "default:aspen_wood";
    const std::string stick = "default:stick";
    const std::string cobble = "default:cobble";
    // Fills a square grid with one item: side 2 gives two rows of two.
    const auto square = [](int side, const std::string& item) {
        return std::vector<RecipeRow>(side, std::vector(side, item));
    };
    // An empty output means that the grid makes nothing. Size alone can decide the result: one
    // obsidian gives 9 shards, four give 4 bricks, and nine give 9 blocks. In the rail recipe the
    // empty middle row is part of the shape.
    const std::pair<std::vector<RecipeRow>, const char*> cases[] = {
        {square(1, "default:jungletree"), "default:junglewood 4"},
        {square(1, wood), "default:stick 4"},
        {square(1, "default:obsidian"), "default:obsidian_shard 9"},
        {square(2, "default:obsidian"), "default:obsidianbrick 4"},
        {square(3, "default:obsidian"), "default:obsidian_block 9"},
        {square(2, "default:sand"), "default:sandstone"},
        {square(1, "default:sandstone"), "default:sand 4"},
        {square(1, "default:emergent_jungle_sapling"), ""},
        {{{wood}, {wood}, {stick}}, "default:sword_wood"},
        {{{cobble, cobble}, {cobble, stick}, {"", stick}}, "default:axe_stone"},
        {{{wood, stick, wood}, {wood, stick, wood}}, "default:fence_aspen_wood 4"},
        {{{wood, wood}, {"", ""}, {wood, wood}}, "default:fence_rail_aspen_wood 16"},
    };
    for (const auto& [grid, output] : cases) {
        EXPECT_EQ(game.craft(grid), output);
    }
}

TEST_F(CraftingTest, AnItemsOwnBurnTimeCountsOverItsGroups) {
    // Zero stands for an item that does not burn: the wooden sword lasts 5 seconds as fuel, the
    // stone one 0.
    const std::pair<const char*, double> cases[] = {
        {"default:tree", 30},
        {"default:aspen_tree", 22},
        {"default:blueberry_bush_sapling", 5},
        {"default:pine_bush_sapling", 2},
        {"default:sword_wood", 5},
        {"default:sword_stone", 0},
        {"default:coalblock", 370},
    };
    for (const auto& [item, seconds] : cases) {
        EXPECT_EQ(game->recipes.burn(item).time, seconds) << item;
    }
}

TEST_F(CraftingTest, CookingRefinesOresAndSetsCobbleBackIntoStone) {
    // Stone has no result of its own, so cooking cobble ends there.
    const std::pair<const char*, const char*> cases[] = {
        {"default:mossycobble", "default:stone"},
        {"default:desert_cobble", "default:desert_stone"},
        {"default:silver_sand", "default:glass"},
        {"default:iron_lump", "default:steel_ingot"},
        {"default:stone", ""},
    };
    for (const auto& [input, output] : cases) {
        EXPECT_EQ(game->recipes.cook(input).output, output) << input;
    }
}

TEST_F(CraftingTest, NoRecipeOrDropNamesAMissingItem) {
    // Passes every name without the "default:" prefix, which includes empty grid slots and items
    // of other mods.
    const auto expect_defined = [&](const std::string& name) {
        EXPECT_TRUE(!name.starts_with("default:") || game->content.find_item(name)) << name;
    };
    for (const Recipe& recipe : game->recipes.all()) {
        // Recipes with no output are kept in, so that their inputs are checked too. Those that
        // make another mod's item are skipped.
        if (recipe.output.empty() || recipe.output.name().starts_with("default:")) {
            expect_defined(recipe.output.name());
            std::for_each(recipe.inputs.begin(), recipe.inputs.end(), expect_defined);
        }
    }
    for (const NodeDef* node : game->content.nodes()) {
        // `value_or` returns a temporary; the local keeps its entries alive during the loop. A
        // node with no drop set yields one that names nothing to check.
        const Drop drop = node->drop.value_or("");
        for (const Drop::Entry& entry : drop.entries) {
            for (const ItemStack item : entry.items) {
                expect_defined(item.name());
            }
        }
    }
}

TEST_F(CraftingTest, HarderNodesNeedBetterTools) {
    struct Case {
        const char *tool, *node;
        // Empty where the tool cannot dig the node at all. The wooden pickaxe takes 1.6 seconds
        // for coal ore but gets nowhere with iron ore, which the stone one digs in 2.0.
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"", "default:stone", {}},
        {"", "default:dirt", 0.7},
        {"", "default:tree", 3.5},
        {"default:pick_wood", "default:stone_with_coal", 1.6},
        {"default:pick_wood", "default:stone_with_iron", {}},
        {"default:pick_stone", "default:stone_with_iron", 2.0},
        {"default:pick_stone", "default:stone_with_diamond", {}},
        {"default:pick_steel", "default:steelblock", 4.0},
        {"default:pick_steel", "default:diamondblock", {}},
        {"default:pick_diamond", "default:diamondblock", 2.0},
        {"default:pick_diamond", "default:cloud", {}},
    };
    for (const auto& [tool, node, seconds] : cases) {
        // Set anew for each case, since a successful dig removes the node.
        game.set_node(origin, node);
        ann.wield(tool);
        EXPECT_EQ(ann.dig(origin), seconds) << tool << " on " << node;
    }
    // Iron ore appears in two cases and only the stone pickaxe succeeds, hence one lump.
    EXPECT_EQ(ann.count("default:iron_lump"), 1);
}

}  // namespace
}  // namespace tessalune::default_
