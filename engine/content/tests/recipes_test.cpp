/*
 * Checks how a grid is matched to recipes, which match wins and what is left behind. Each test
 * registers its recipes, calls finish_loading and then queries. It runs once with the index and
 * once without, so both ways of searching must give the same answers.
 */
#include "engine/content/recipes.h"

#include <gmock/gmock.h>

namespace tessalune {
namespace {

using testing::ElementsAre;

/// Runs each test before and after the index is built.
class RecipesTest : public testing::TestWithParam<bool> {
protected:
    RecipesTest() {
        content.register_item("a:oak", {.groups = {{"wood", 1}}});
        content.register_item("a:pine", {.groups = {{"wood", 1}}});
        content.register_tool("a:axe", {});
        content.register_alias("oak", "a:oak");
    }

    // Content goes first, as the recipe index is built on frozen content.
    void finish_loading() {
        if (GetParam()) {
            content.freeze();
            recipes.freeze();
        }
    }

    std::string made_from(const std::vector<ItemStack>& grid) {
        return recipes.craft(grid, 3).output.to_string();
    }

    // Must stay above `recipes`, which is constructed from it.
    Content content;
    Recipes recipes{content};
};

INSTANTIATE_TEST_SUITE_P(Frozen, RecipesTest, testing::Bool());

TEST_P(RecipesTest, AShapeMatchesAnywhereButNotMirroredOrSqueezed) {
    // Trimming the empty border leaves two by two cells, with the short last row ending in a gap.
    recipes.shaped("a:hook", {{"", "", ""}, {"", "oak", "oak"}, {"", "oak"}});
    recipes.shaped("a:gate", {{"oak", "", "oak"}});
    finish_loading();
    EXPECT_EQ(made_from({"a:oak", "a:oak", "", "a:oak"}), "a:hook");
    EXPECT_EQ(made_from({"", "", "", "", "a:oak", "a:oak", "", "a:oak", ""}), "a:hook");
    EXPECT_EQ(made_from({"a:oak", "a:oak", "", "", "a:oak", ""}), "");
    EXPECT_EQ(made_from({"a:oak", "", "a:oak"}), "a:gate");
    EXPECT_EQ(made_from({"a:oak", "a:oak", ""}), "");
    EXPECT_EQ(made_from({"", "", ""}), "");
}

TEST_P(RecipesTest, ItemsBeatGroupsThenShapesWinThenTheLast) {
    recipes.shaped("a:first", {{"a:oak"}});
    recipes.shaped("a:last", {{"a:oak"}});
    recipes.shapeless("a:loose", {"a:oak"});
    // Registered after the shapes that name oak, yet it wins only for pine.
    recipes.shaped("a:any", {{"group:wood"}});
    recipes.fuel("a:oak", 9);
    recipes.fuel("group:wood", 7);
    finish_loading();
    EXPECT_EQ(made_from({"a:oak"}), "a:last");
    EXPECT_EQ(made_from({"a:pine"}), "a:any");
    EXPECT_EQ(recipes.burn("a:oak").time, 9);
    EXPECT_EQ(recipes.burn("a:pine").time, 7);
    EXPECT_EQ(recipes.cook("a:oak").time, 0);
}

TEST_P(RecipesTest, AGroupLeavesTheItemThatAnotherIngredientNeeds) {
    recipes.shapeless("a:mix", {"group:wood", "a:oak"});
    finish_loading();
    // If the group took the oak first, only pine would be left for the second ingredient.
    EXPECT_EQ(made_from({"a:oak", "", "a:pine"}), "a:mix");
    EXPECT_EQ(made_from({"a:pine", "a:pine"}), "");
}

TEST_P(RecipesTest, EachReplacementServesOnce) {
    recipes.shapeless("a:cheese", {"a:milk", "a:milk", "a:milk"},
                      {{"a:milk", "a:pail"}, {"a:milk", "a:cup"}});
    finish_loading();
    const CraftResult result = recipes.craft({"a:milk", "a:milk 3", "a:milk"}, 3);
    // The first slot empties and takes the pail. The second keeps 2 milk, so its cup is returned
    // apart, and nothing remains for the third.
    EXPECT_THAT(result.left, ElementsAre("a:pail", "a:milk 2", ""));
    EXPECT_THAT(result.replacements, ElementsAre("a:cup"));
}

TEST_P(RecipesTest, RepairAddsUpWhatIsLeftOfTwoTools) {
    recipes.tool_repair(-0.02);
    finish_loading();
    // What is left is 5536 + 15536 = 21072, plus 2% of 65536, about 1311. Wear is then 65536 -
    // 22383 = 43153.
    EXPECT_EQ(made_from({"a:axe 1 60000", "", "a:axe 1 50000"}), "a:axe 1 43153");
    // The sum exceeds a whole tool, so wear stops at 0.
    EXPECT_EQ(made_from({"a:axe 1 100", "a:axe 1 100"}), "a:axe");
    EXPECT_EQ(made_from({"a:oak", "a:oak"}), "");
}

}  // namespace
}  // namespace tessalune
