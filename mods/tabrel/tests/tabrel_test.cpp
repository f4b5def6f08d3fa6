/*
 * Runs the page framework in a simulated game: players join, submit fields, and the tests read the
 * text of the resulting form. The fixture adds one page with a tab and one without, and the first
 * page's hooks write to `events`, so a test can check which hooks ran and in what order. The
 * expected texts spell out form elements exactly, so a change to the layout or the tab header
 * shows up here.
 */
#include "mods/tabrel/tabrel.h"

#include "tools/testing/test_world.h"

namespace tessalune::tabrel {
namespace {

bool shows(const SimulatedPlayer& player, std::string_view text) {
    return plain_text(player->inventory_form->text()).find(text) != std::string::npos;
}

/// The framework alone, without the pages and the restyling of other packages.
struct TabrelTest : testing::Test {
    // The members declared below are already constructed when this body runs, so the pages can be
    // registered at once and their callbacks can use `events` later.
    TabrelTest() {
        tabrel.register_page(
            "test:shown",
            {
                .title = "Shown",
                .get =
                    [this](const Page&, Player& player, Context& context) {
                        // Asks for no inventory block, which the tab test uses to tell this page
                        // from the crafting page.
                        return tabrel.make_formspec(player, context, Form().label({0, 0}, "shown page"),
                                                    false, std::nullopt);
                    },
                .on_enter = [this](const Page&, Player&, Context&) { events.push_back("enter shown"); },
                .on_leave = [this](const Page&, Player&, Context&) { events.push_back("leave shown"); },
                .on_player_receive_fields =
                    [this](const Page&, Player&, Context&, const Fields& fields) {
                        // Records the value of "go", so a test sees both that the input arrived
                        // and what it carried.
                        events.push_back("input " + fields.get("go"));
                        return true;
                    },
            });
        tabrel.register_page("test:hidden",
                             {
                                 .title = "Hidden",
                                 .get =
                                     [this](const Page&, Player& player, Context& context) {
                                         // This page has no hooks, so entering it adds nothing to
                                         // `events`.
                                         return tabrel.make_formspec(player, context,
                                                                     Form().label({0, 0}, "hidden page"),
                                                                     true, std::nullopt);
                                     },
                                 .is_in_nav = [](const Page&, Player&, Context&) { return false; },
                             });
    }

    TestWorld game{{}, game_without({"quendry_craftguide", "creative", "edit_skin"})};
    // Refers into `game`, which must therefore be declared first.
    Tabrel& tabrel = game.package<Tabrel>();
    std::vector<std::string> events;
};

// Uses its own world instead of the fixture, whose extra page would bring up the tab header. With
// the crafting page alone there is one title, and one title gets no header.
TEST(TabrelAlone, TheHomePageIsTheCraftGridWithoutTabs) {
    TestWorld game{{}, game_without({"quendry_craftguide", "creative", "edit_skin"})};
    auto& ann = game.join("ann");

    EXPECT_EQ(game.package<Tabrel>().get_page(ann.player()), "tabrel:crafting");
    EXPECT_TRUE(shows(ann, "list[current_player;craft;"));
    EXPECT_TRUE(shows(ann, "tabrel_crafting_arrow.png"));
    // The last number is the first slot shown: the hotbar row starts at 0.
    EXPECT_TRUE(shows(ann, "list[current_player;main;0,5.2;8,1;0]"));
    EXPECT_FALSE(shows(ann, "tab_header"));
}

TEST_F(TabrelTest, TabsSwitchPagesWithTheirHooksAndOtherInputGoesToTheCurrentPage) {
    auto& ann = game.join("ann");
    // Three pages are registered, but the hidden one fails its own test and gets no title.
    EXPECT_TRUE(shows(ann, "tab_header[0,0;tabrel_nav_tabs;Crafting,Shown;1;true;false]"));

    // Tab 2 stands for the second entry of the context's tabs, "test:shown".
    ann.submit({{"tabrel_nav_tabs", "2"}});
    EXPECT_EQ(tabrel.get_page(ann.player()), "test:shown");
    EXPECT_TRUE(shows(ann, "shown page"));
    EXPECT_TRUE(shows(ann, "Crafting,Shown;2;"));
    EXPECT_FALSE(shows(ann, "list[current_player;main;"));

    ann.submit({{"go", "now"}});
    tabrel.set_page(ann.player(), "test:hidden");
    // The crafting page and the hidden page have no hooks, so only the visit to the shown page
    // leaves a trace.
    EXPECT_EQ(events, (std::vector<std::string>{"enter shown", "input now", "leave shown"}));
    // A page without a tab can be current; the first tab then stands selected.
    EXPECT_TRUE(shows(ann, "hidden page"));
    EXPECT_TRUE(shows(ann, "Crafting,Shown;1;"));
    EXPECT_EQ(tabrel.contexts().at("ann").nav, (std::vector<std::string>{"tabrel:crafting", "test:shown"}));
}

TEST_F(TabrelTest, ATabNumberOutOfRangeChangesNothingAndIsOfferedToNoPage) {
    auto& ann = game.join("ann");
    tabrel.set_page(ann.player(), "test:shown");
    // Drops the "enter shown" that `set_page` has just caused.
    events.clear();
    // With two tabs the valid numbers are 1 and 2, so 0 and 3 lie just outside.
    for (const std::string value : {"0", "-1", "3", "two", ""}) {
        // The extra "go" field would be recorded if the page were offered the input; that `events`
        // stays empty shows the tab field holds back the whole submission.
        ann.submit({{"tabrel_nav_tabs", value}, {"go", "now"}});
        EXPECT_EQ(tabrel.get_page(ann.player()), "test:shown") << value;
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(TabrelTest, AMissingPageFallsBackToTheHomePage) {
    auto& ann = game.join("ann");
    // Written straight into the context, so the fallback is reached without the hooks of
    // `set_page`.
    tabrel.get_or_create_context(ann.player()).page = "test:gone";
    tabrel.set_player_inventory_formspec(ann.player());
    EXPECT_TRUE(game.logged("[tabrel] Couldn't find \"test:gone\" so switching to homepage"));
    EXPECT_EQ(tabrel.get_page(ann.player()), "tabrel:crafting");
    EXPECT_TRUE(shows(ann, "list[current_player;craft;"));

    // The home page is now the missing page itself, which leads to the logged error and an empty
    // form. A current page missing under any other name would make `get_formspec` throw for the
    // invalid homepage.
    tabrel.get_homepage_name = [](Player&) { return std::string("test:gone"); };
    // The first half left the context on the crafting page, so the missing name has to be set
    // again.
    tabrel.get_or_create_context(ann.player()).page = "test:gone";
    tabrel.set_player_inventory_formspec(ann.player());
    EXPECT_TRUE(game.logged("[tabrel] Couldn't find \"test:gone\", which is also the old page"));
    EXPECT_EQ(ann->inventory_form->text(), "");
}

TEST_F(TabrelTest, WhileDisabledJoinersKeepThePlainFormAndLaterInputOnlyMakesTheContext) {
    // Must come before the join, because the join callback reads the flag only then.
    tabrel.enabled = false;
    auto& ann = game.join("ann");
    EXPECT_FALSE(shows(ann, "tabrel_crafting_arrow.png"));
    EXPECT_TRUE(tabrel.contexts().empty());

    tabrel.enabled = true;
    // There is no context yet, so this click makes one and sends the home page; tab 2 is not
    // followed.
    ann.submit({{"tabrel_nav_tabs", "2"}});
    EXPECT_EQ(tabrel.get_page(ann.player()), "tabrel:crafting");
    EXPECT_TRUE(shows(ann, "tabrel_crafting_arrow.png"));

    game.leave(ann);
    EXPECT_TRUE(tabrel.contexts().empty());
}

TEST_F(TabrelTest, RegistrationRefusesFaultyPagesAndOverridesReplaceOnlyWhatIsGiven) {
    // Returns the error's text, or an empty string if nothing was thrown, so a call that wrongly
    // succeeds fails the comparison too.
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    const PageForm get = [](const Page&, Player&, Context&) { return Form(); };
    EXPECT_EQ(message([&] { tabrel.register_page("", {.get = get}); }),
              "Invalid tabrel page. Requires a name");
    // The name passes, so the refusal comes from the missing `get`.
    EXPECT_EQ(message([&] { tabrel.register_page("test:x", {}); }),
              "Invalid tabrel page. Def requires a get function.");
    // The fixture has already taken this name.
    EXPECT_EQ(message([&] { tabrel.register_page("test:shown", {.get = get}); }),
              "Attempt to register already registered tabrel page \"test:shown\"");
    EXPECT_EQ(message([&] { tabrel.override_page("", {}); }),
              "Invalid tabrel page override. Requires a name");
    EXPECT_EQ(message([&] { tabrel.override_page("test:x", {}); }),
              "Attempt to override tabrel page \"test:x\" which does not exist.");

    // Gives the title alone; the checks below show that the functions left empty kept their old
    // values.
    tabrel.override_page("test:shown", {.title = "Renamed"});
    const Page& page = *tabrel.find_page("test:shown");
    EXPECT_EQ(page.title, "Renamed");
    EXPECT_TRUE(page.get && page.on_enter && page.on_player_receive_fields);
}

}  // namespace
}  // namespace tessalune::tabrel
