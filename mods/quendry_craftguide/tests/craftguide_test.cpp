/*
 * Drives the guide as a player would: a simulated player submits form fields, and the tests read
 * the resulting form text and the guide's state. A small package adds recipes whose outcome is
 * known in advance, so exact positions, counts and texts can be checked. The fixture builds a new
 * world for each test, so no selection or filter carries over.
 */
#include "mods/quendry_craftguide/quendry_craftguide.h"

#include "tools/testing/test_world.h"

namespace tessalune::quendry_craftguide {
namespace {

/// Recipes of shapes and kinds that the base game lacks.
class Kitchen : public Package {
public:
    explicit Kitchen(const Services& services) : Package(services) {
        for (const std::string_view name :
             {"dough", "bread", "five", "four", "posy", "mixed", "lost", "hidden"}) {
            content.register_item(fmt::format("kitchen:{}", name), {.description = std::string(name)});
        }
        // Its only recipe uses dough, which shows below that a hidden output adds nothing to the
        // usages of its inputs.
        content.edit_item("kitchen:hidden").groups = {{"not_in_craft_guide", 1}};
        recipes.cooking("kitchen:bread", "kitchen:dough", 7);
        recipes.shapeless("kitchen:five", {"kitchen:dough", "kitchen:dough", "kitchen:dough", "kitchen:dough",
                                           "kitchen:dough"});
        recipes.shapeless("kitchen:four",
                          {"kitchen:dough", "kitchen:dough", "kitchen:dough", "kitchen:dough"});
        recipes.shaped("kitchen:posy", {{"group:color_red,flower"}});
        recipes.shapeless("kitchen:mixed", {"group:wood", "default:wood"});
        // Both recipes for this item fail, one on an unregistered item and one on a group without
        // members, so it ends up with no recipes at all.
        recipes.shaped("kitchen:lost", {{"kitchen:nothing"}});
        recipes.shaped("kitchen:lost", {{"group:no_such_group"}});
        recipes.shaped("kitchen:hidden", {{"kitchen:dough"}});
    }
};

struct CraftguideTest : testing::Test {
    CraftguideTest() {
        // The members below are initialized before this body runs, so the player has already
        // joined. Without this page the inventory form would not be the guide's.
        game.package<tabrel::Tabrel>().set_page(ann.player(), "quendry_craftguide:craftguide");
    }

    // Taking out colour and translation marks lets the tests look for "1 / 1" although the page
    // number is coloured.
    std::string form() const { return plain_text(ann->inventory_form->text()); }
    bool shows(std::string_view text) const { return form().find(text) != std::string::npos; }
    const GuideState& state() const { return *guide.state("ann"); }

    // Has to stay the first member: the guide and the player are both taken from it as they are
    // initialized.
    TestWorld game{{}, game_with(package_entry<Kitchen>("kitchen"))};
    QuendryCraftguide& guide = game.package<QuendryCraftguide>();
    SimulatedPlayer& ann = game.join("ann");
};

TEST_F(CraftguideTest, AGroupInputListsUnderEachMemberAndCountsOnceWhereItIsNamedTwice) {
    const auto names_wood = [](const GuideRecipe& recipe) { return recipe.output.name() == "kitchen:mixed"; };
    for (const std::string_view wood : {"default:wood", "default:pine_wood"}) {
        const RecipeList& usages = *guide.usages_of(wood);
        // default:wood matches the recipe twice, by group and by name; pine wood matches only by
        // group. Both must list it once.
        EXPECT_EQ(std::count_if(usages.begin(), usages.end(), names_wood), 1) << wood;
    }
    const RecipeList& pine = *guide.usages_of("default:pine_wood");
    const GuideRecipe& mixed = *std::find_if(pine.begin(), pine.end(), names_wood);
    // Only the slot that held the group changes to pine wood; the input named outright stays.
    EXPECT_EQ(mixed.items, (std::vector<std::string>{"default:pine_wood", "default:wood"}));
    // The recipe as seen from its output keeps the group, since only the usage copies are filled
    // in.
    EXPECT_EQ(guide.recipes_of("kitchen:mixed")->front().items[0], "group:wood");

    // Unresolvable inputs and hidden items are left out.
    EXPECT_EQ(guide.recipes_of("kitchen:lost"), nullptr);
    EXPECT_EQ(guide.recipes_of("kitchen:hidden"), nullptr);
    const auto& list = guide.initial_list();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::count(list.begin(), list.end(), "kitchen:lost"), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), "kitchen:mixed"), 1);
    EXPECT_EQ(guide.representative("group:no_such_group"), ":unknown");
    // Comes from the fixed table, ahead of any guess from the group's name.
    EXPECT_EQ(guide.representative("group:coal"), "default:coal_lump");
}

TEST_F(CraftguideTest, AGroupButtonShowsItsStandInWithAMarkAndNamesTheGroup) {
    ann.submit({{"kitchen:mixed", ""}});
    EXPECT_TRUE(shows("Recipe 1 of 1"));
    // Two shapeless inputs make a grid two wide, which starts at 1 + 3 - 2 = 2, and its single row
    // lies on the arrow's line at 6.6.
    EXPECT_TRUE(shows("item_image_button[2,6.6;1,1;default:wood.wood;\nG;default:wood]"));
    EXPECT_TRUE(shows("tooltip[default:wood.wood;Any wood planks]"));
    EXPECT_TRUE(shows("craftguide_shapeless.png"));

    // Either order of the groups finds the same text.
    ann.submit({{"kitchen:posy", ""}});
    EXPECT_TRUE(shows(";Any red flower]"));
    ann.submit({{"dye:red", ""}});
    EXPECT_TRUE(shows(";Any red flower]"));

    // A group button selects its stand-in.
    ann.submit({{"default:wood.wood", ""}});
    EXPECT_EQ(state().prev_item, "default:wood");
}

TEST_F(CraftguideTest, ShapelessAndCookingRecipesAreLaidOutByTheirInputs) {
    ann.submit({{"kitchen:five", ""}});  // three wide, two rows
    EXPECT_TRUE(shows("item_image_button[1,5.6;1,1;kitchen:dough;;kitchen:dough]"));
    // The fifth input has place 4, so column 1 of row 1: x = 1 + 1 and y = 5.6 + 1. The slot to
    // its right stays empty.
    EXPECT_TRUE(shows("item_image_button[2,6.6;1,1;kitchen:dough;;kitchen:dough]"));
    EXPECT_FALSE(shows("item_image_button[3,6.6;"));

    ann.submit({{"kitchen:four", ""}});  // two by two
    // Two columns start at x = 2, so the four buttons run from 2,5.6 to 3,6.6 and column 1 stays
    // free.
    EXPECT_TRUE(shows("item_image_button[2,5.6;1,1;kitchen:dough"));
    EXPECT_TRUE(shows("item_image_button[3,6.6;1,1;kitchen:dough"));
    EXPECT_FALSE(shows("item_image_button[1,5.6;"));

    ann.submit({{"kitchen:bread", ""}});
    // One column is pushed right to x = 1 + 3 - 1 = 3, next to the arrow at 4; the output follows
    // at 5.
    EXPECT_TRUE(shows("item_image_button[3,6.6;1,1;kitchen:dough"));
    EXPECT_TRUE(shows("craftguide_furnace.png"));
    EXPECT_TRUE(shows("Cooking time: 7"));
    EXPECT_TRUE(shows("item_image_button[5,6.6;1,1;kitchen:bread;;kitchen:bread]"));
}

TEST_F(CraftguideTest, ASecondClickShowsUsagesAndRecipesPageRound) {
    ann.submit({{"kitchen:dough", ""}});
    EXPECT_TRUE(shows("No recipes.\nClick again to show usages."));
    ann.submit({{"kitchen:dough", ""}});
    // Bread, five and four. The repeated dough in the shapeless recipes counts once each, and the
    // hidden item's recipe is missing.
    EXPECT_TRUE(shows("Usage 1 of 3"));
    ann.submit({{"recipe_prev", ""}});
    // Going back from the first goes round to the last.
    EXPECT_TRUE(shows("Usage 3 of 3"));
    ann.submit({{"recipe_next", ""}});
    EXPECT_TRUE(shows("Usage 1 of 3"));

    ann.submit({{"kitchen:five", ""}});
    ann.submit({{"kitchen:five", ""}});
    EXPECT_TRUE(shows("No usages.\nClick again to show recipes."));
    // The third click on the same item returns to its recipes.
    ann.submit({{"kitchen:five", ""}});
    EXPECT_TRUE(shows("Recipe 1 of 1"));
}

TEST_F(CraftguideTest, SearchAndPagingKeepTheSelectionAndClearResetsAll) {
    const int pages = state().pagemax;
    // With a single page, "prev" and "next" would do nothing and the checks after this would prove
    // nothing.
    ASSERT_GT(pages, 1);
    ann.submit({{"prev", ""}});
    EXPECT_EQ(state().pagenum, pages);
    ann.submit({{"next", ""}});
    EXPECT_EQ(state().pagenum, 1);

    ann.submit({{"default:torch", ""}});
    ann.submit({{"filter", "Dough"}, {"key_enter_field", "filter"}});
    // The capital in "Dough" is lowered before the search, and no other item has the word in its
    // name or description.
    EXPECT_EQ(*state().items, (std::vector<std::string>{"kitchen:dough"}));
    EXPECT_TRUE(shows("item_image_button[0,0;1,1;kitchen:dough;;kitchen:dough]"));
    EXPECT_EQ(state().prev_item, "default:torch");

    // The same text again builds nothing; one page cannot be turned.
    const auto revision = ann->inventory_form.revision();
    ann.submit({{"filter", "dough"}, {"search", ""}});
    ann.submit({{"next", ""}});
    ann.submit({{"search", ""}});  // without the field's text
    EXPECT_EQ(ann->inventory_form.revision(), revision);

    ann.submit({{"filter", "no such thing"}, {"search", ""}});
    EXPECT_TRUE(shows("No items to show."));
    // An empty result still counts as one page.
    EXPECT_TRUE(shows("1 / 1"));

    ann.submit({{"clear", ""}});
    EXPECT_EQ(state().filter, "");
    EXPECT_EQ(state().prev_item, std::nullopt);
    EXPECT_EQ(state().items->size(), guide.initial_list().size());
}

TEST_F(CraftguideTest, AFuelSaysSo) {
    ann.submit({{"filter", "coal lump"}, {"search", ""}});
    // The search matches the description in lower case, while the tooltip keeps its capitals and
    // adds the fuel line.
    EXPECT_TRUE(shows("tooltip[default:coal_lump;Coal Lump\nFuel]"));
    EXPECT_FALSE(shows("tooltip[default:stone"));
}

}  // namespace
}  // namespace tessalune::quendry_craftguide
