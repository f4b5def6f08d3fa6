/*
 * Plays creative mode through simulated players in a small test world: they submit form fields,
 * place, dig and move stacks, and the tests then read the form text, the catalogue record and the
 * detached list "creative_ann" that result. A package of made-up items gives searches and page
 * turns known counts. Most tests share a fixture whose player is granted the privilege in play;
 * the last one starts a world that is creative by its settings.
 */
#include "mods/creative/creative.h"

#include "mods/quendry_craftguide/quendry_craftguide.h"
#include "tools/testing/test_world.h"

namespace tessalune::creative {
namespace {

/// Enough items of two kinds to fill a few pages of the catalogue.
class Bulk : public Package {
public:
    explicit Bulk(const Services& services) : Package(services) {
        // A hundred matches need three pages of 48, starting at 0, 48 and 96, the last holding
        // four items. The padded numbers make name order the same as number order.
        for (int number = 0; number < 100; ++number) {
            content.register_item(fmt::format("bulk:a_{:03}", number),
                                  {.description = fmt::format("A {}", number)});
        }
        // Exactly two full pages, so the last one must start at 48; an empty third page at 96
        // would be a rounding error.
        for (int number = 0; number < 96; ++number) {
            content.register_item(fmt::format("bulk:b_{:03}", number),
                                  {.description = fmt::format("B {}", number)});
        }
        // Matches of "zz" a hundred and fifty letters longer than the filter.
        content.register_item("bulk:long", {.description = "zz" + std::string(100, '.')});
        // By name "bulk:long" comes first, so finding this one in front proves that closeness
        // decides: 50 extra letters against 100.
        content.register_item("bulk:short", {.description = "zz" + std::string(50, '.')});
        // This item and the nameless one share the prefix "bulk:a_", so if either slipped into the
        // catalogue, the paging test would count more than its 100 results.
        content.register_item("bulk:a_hidden",
                              {.description = "Hidden", .groups = {{"not_in_creative_inventory", 1}}});
        content.register_item("bulk:a_nameless", {});
    }
};

bool shows(const SimulatedPlayer& player, std::string_view text) {
    return plain_text(player->inventory_form->text()).find(text) != std::string::npos;
}

// Ann joins while the members are initialised, before the constructor body grants her the
// privilege, so each test begins with a player who became creative during play.
struct CreativeTest : testing::Test {
    CreativeTest() {
        ann.grant("creative");
        game.step();
    }

    // Refers to the live list, which the next search refills; a test that compares with an earlier
    // result has to copy it first.
    const std::vector<ItemStack>& catalogue() const {
        return game->detached.find("creative_ann")->inventory.list("main");
    }
    void search(const std::string& filter) {
        ann.submit({{"creative_filter", filter}, {"creative_search", ""}});
    }
    // The record is null until the player has opened the catalogue, so a test must visit a
    // creative page before it asks.
    int start() const { return creative.record("ann")->start_i; }

    // Must stay the first member: the references below are taken from it as they are initialised.
    TestWorld game{{}, game_with(package_entry<Bulk>("bulk"))};
    Creative& creative = game.package<Creative>();
    tabrel::Tabrel& tabrel = game.package<tabrel::Tabrel>();
    SimulatedPlayer& ann = game.join("ann");
};

TEST_F(CreativeTest, ThePrivilegeMakesAPlayerCreativeAndRestylesTheirInventory) {
    auto& bob = game.join("bob");
    EXPECT_TRUE(creative.is_enabled_for("ann"));
    EXPECT_FALSE(creative.is_enabled_for("bob"));
    EXPECT_FALSE(creative.is_enabled_for(""));

    // Ann was on the crafting page when she was granted it.
    EXPECT_TRUE(shows(ann, "version[4]size[20.5,8]position[0.5,0.9]anchor[0.5,1]padding[0,0.05]"));
    EXPECT_TRUE(shows(ann, "button[0.375,8.1;2,1;tabrel:crafting;Crafting]"));
    EXPECT_TRUE(shows(ann, "button[2.375,8.1;2,1;creative:all;All]"));
    // Buttons stand 2 units apart from 0.375, so 0.375 + 4 * 2 = 8.375 makes this the fifth, after
    // Crafting, All and two more tabs.
    EXPECT_TRUE(shows(ann, "button[8.375,8.1;2,1;creative:craftitems;Items]"));
    EXPECT_FALSE(shows(ann, "quendry_craftguide:craftguide"));
    EXPECT_TRUE(shows(ann, "list[current_player;craft;"));

    // Bob keeps the tall form, with the buttons below it.
    EXPECT_TRUE(shows(bob, "style[tabrel:crafting;font=bold,bgcolor=#676767]"));
    EXPECT_TRUE(shows(bob, "button[2.375,9.5;2,1;quendry_craftguide:craftguide;Recipes]"));
    EXPECT_FALSE(shows(bob, "creative:all"));

    ann.place("default:dirt 5", {0, 1, 0});
    EXPECT_EQ(game.node({0, 1, 0}).name(), "default:dirt");
    EXPECT_EQ(ann.count("default:dirt"), 5);
    bob.place("default:dirt 5", {1, 1, 0});
    EXPECT_EQ(bob.count("default:dirt"), 4);
}

TEST_F(CreativeTest, LosingThePrivilegeOnACreativePageLandsOnTheCraftingPage) {
    ann.submit({{"creative:tools", "Tools"}});
    EXPECT_EQ(tabrel.get_page(ann.player()), "creative:tools");
    game->privileges.set("ann", "creative", false);
    game.step();
    EXPECT_EQ(tabrel.get_page(ann.player()), "tabrel:crafting");
    EXPECT_TRUE(shows(ann, "size[8,9.1]"));
    EXPECT_TRUE(shows(ann, "quendry_craftguide:craftguide"));
}

TEST_F(CreativeTest, ASearchListsCloserMatchesFirstAndLeavesHiddenItemsOut) {
    ann.submit({{"creative:all", "All"}});
    const std::vector<ItemStack> all = catalogue();
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.name() < b.name(); }));
    EXPECT_EQ(
        std::count_if(all.begin(), all.end(), [](auto& stack) { return stack.name() == "bulk:a_hidden"; }),
        0);
    EXPECT_EQ(
        std::count_if(all.begin(), all.end(), [](auto& stack) { return stack.name() == "bulk:a_nameless"; }),
        0);

    // The filter is kept in lower case, whatever was typed. Several names contain it, so the exact
    // name in front shows the ranking at work.
    search("Default:Dirt");
    EXPECT_EQ(creative.record("ann")->filter, "default:dirt");
    EXPECT_EQ(catalogue().front(), ItemStack("default:dirt 99"));
    EXPECT_GT(catalogue().size(), 1u);

    // A closer match in the description beats a longer one: "A 7" holds "7" with two more letters.
    search("7");
    // "B 7" is just as close as "A 7"; the tie goes to the earlier name.
    EXPECT_EQ(catalogue().front().name(), "bulk:a_007");

    search("zz");
    ASSERT_EQ(catalogue().size(), 2u);
    EXPECT_EQ(catalogue()[0].name(), "bulk:short");

    search("no such thing");
    EXPECT_TRUE(catalogue().empty());
    // No results make zero pages, while the page shown still counts as the first.
    EXPECT_TRUE(shows(ann, "1 / 0"));
    ann.submit({{"creative_clear", ""}});
    EXPECT_EQ(catalogue().size(), all.size());
}

TEST_F(CreativeTest, PagesTurnRoundAtBothEnds) {
    ann.submit({{"creative:all", "All"}});
    const std::tuple<std::string, int, int> cases[] = {
        // filter, results, start after going back from the first page
        {"bulk:a_", 100, 96},
        {"bulk:b_", 96, 48},
    };
    // Each search returns to the first page. Going back from there wraps to the last start, 96 for
    // 100 results and 48 for 96, and going on from that wraps to 0.
    for (const auto& [filter, results, last_start] : cases) {
        search(filter);
        EXPECT_EQ(creative.record("ann")->size, results);
        ann.submit({{"creative_prev", ""}});
        EXPECT_EQ(start(), last_start) << filter;
        ann.submit({{"creative_next", ""}});
        EXPECT_EQ(start(), 0) << filter;
    }
    // The filter is still "bulk:b_", so this is the second page: 16 by 3 slots, with 48 as the
    // first index shown.
    ann.submit({{"creative_next", ""}});
    EXPECT_TRUE(shows(ann, "list[detached:creative_ann;main;0.375,0.375;16,3;48]"));
    EXPECT_TRUE(shows(ann, "2 / 2"));
    // Another tab starts at its first page; its list is its own.
    ann.submit({{"creative:tools", "Tools"}});
    EXPECT_EQ(start(), 0);
    // The filter outlives the change of tab, and no tool matches "bulk:b_".
    EXPECT_EQ(creative.record("ann")->size, 0);
}

TEST_F(CreativeTest, TheCatalogueIsAnEndlessSourceForCreativePlayersOnly) {
    ann.submit({{"creative:all", "All"}});
    search("default:dirt");
    const SlotAddress dirt = detached_slot("creative_ann", "main", 0);
    EXPECT_EQ(ann.transfer(dirt, own_slot("main", 3)), 99);
    EXPECT_EQ(ann->inventory.stack("main", 3), ItemStack("default:dirt 99"));
    EXPECT_EQ(catalogue().front(), ItemStack("default:dirt 99"));
    EXPECT_TRUE(game.logged("ann takes default:dirt from creative inventory"));

    // Nothing goes in, nothing moves about, and the trash swallows whole stacks.
    EXPECT_EQ(ann.transfer(own_slot("main", 3), dirt), 0);
    EXPECT_EQ(ann.transfer(dirt, detached_slot("creative_ann", "main", 1)), 0);
    EXPECT_EQ(ann.transfer(own_slot("main", 3), detached_slot("trash", "main", 0)), 99);
    EXPECT_TRUE(ann->inventory.stack("main", 3).empty());
    EXPECT_TRUE(game->detached.find("trash")->inventory.stack("main", 0).empty());

    // No step runs after the change: the very next take must already be refused.
    game->privileges.set("ann", "creative", false);
    EXPECT_EQ(ann.transfer(dirt, own_slot("main", 4)), 0);
    EXPECT_TRUE(ann->inventory.stack("main", 4).empty());
}

TEST_F(CreativeTest, DiggingGivesACreativePlayerOnlyWhatTheyLack) {
    game.set_node({0, 1, 0}, "default:dirt");
    game.set_node({1, 1, 0}, "default:dirt");
    ann.dig({0, 1, 0});
    EXPECT_EQ(ann.count("default:dirt"), 1);
    // Ann now holds a dirt, so this one is neither given nor dropped, yet the node still goes.
    ann.dig({1, 1, 0});
    EXPECT_EQ(ann.count("default:dirt"), 1);
    EXPECT_EQ(game.dropped("default:dirt"), 0);
    EXPECT_EQ(game.node({1, 1, 0}).name(), "air");
}

TEST_F(CreativeTest, APageButtonSwitchesPagesAndReachesNoPage) {
    auto& bob = game.join("bob");
    bob.submit({{"quendry_craftguide:craftguide", "Recipes"}});
    EXPECT_EQ(tabrel.get_page(bob.player()), "quendry_craftguide:craftguide");
    // The field that switches the page must not be taken by the page it opens as a choice of its
    // own.
    EXPECT_EQ(game.package<quendry_craftguide::QuendryCraftguide>().state("bob")->prev_item, std::nullopt);

    // The buttons stand below a form of whole measures.
    tabrel::Context& context = tabrel.get_or_create_context(bob.player());
    const Form form = tabrel.make_formspec(bob.player(), context, Form(), false, Form({10, 12}));
    EXPECT_NE(form.text().find("button[0.375,11;2,1;tabrel:crafting;"), std::string::npos);
}

TEST(CreativeWorld, EveryoneIsCreativeAndTheHandDigsAtOnce) {
    TestWorld game({.settings = {"creative_mode=true"}});
    auto& ann = game.join("ann");
    EXPECT_TRUE(game.package<Creative>().is_enabled_for(""));
    EXPECT_EQ(game.package<tabrel::Tabrel>().get_page(ann.player()), "creative:all");
    EXPECT_EQ(game->content.item("").range, 10);

    game.set_node({0, 1, 0}, "default:stone");
    // Empty if the dig fails, so it is asserted before it is dereferenced.
    const std::optional<double> seconds = ann.dig({0, 1, 0});
    ASSERT_TRUE(seconds);
    EXPECT_LT(*seconds, 0.2);
}

}  // namespace
}  // namespace tessalune::creative
