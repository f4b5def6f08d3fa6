// The village list and a village's plots, the commands that find, visit and repopulate villages, and where
// the village pages lead.
#include <gmock/gmock.h>

#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

using testing::HasSubstr;
using testing::Not;

// Three stored villages around a player at x 0, z 0: a village within range, one beyond it and a
// lone house. They are numbered 1 to 3 in the order in which they are stored, and ids keeps their
// keys in that order.
struct VillageBrowsing : testing::Test {
    VillageBrowsing() {
        // The bed names plot 3 as the workplace, and the worker on plot 3 names plot 2 as the
        // home. Both links count plots from 1 and have to agree, since each page row is written
        // from one of them.
        Bed smith{.first_name = "Wendel", .title = "smith", .works_at = 3};
        VillageRecord near{
            .vx = 100, .vz = 50, .vs = 30, .vh = 12, .village_type = "medieval", .name = "Eldham"};
        // Plot numbers are positions in this list, counted from 1. Roads name their parent by plot
        // and not by road number: the road numbered 5 hangs on plot 4, which is road 2. A parent
        // of 0 marks the main road.
        near.to_add_data.bpos = {
            {.btype = PlotEntry::road, .road_nr = 1, .parent_road_plot = 0},
            {.btype = 1, .beds = {smith, Bed{}}},
            {.btype = 1, .worker = village_records::Worker{.title = "smith", .lives_at = 2}},
            {.btype = PlotEntry::road, .road_nr = 2, .parent_road_plot = 1},
            {.btype = PlotEntry::road, .road_nr = 5, .parent_road_plot = 4},
            {.btype = 1, .belongs_to = 2},
        };
        // The empty name is there for the pages, which show "unknown" in its place.
        VillageRecord far{.vx = 300, .vz = 150, .vs = 40, .vh = 3, .village_type = "logcabin", .name = ""};
        far.to_add_data.bpos = {{.btype = 1}};
        VillageRecord house{.vx = -120,
                            .vz = 0,
                            .vs = 8,
                            .vh = 5,
                            .village_type = "logcabin",
                            .name = "Moss Hut",
                            .is_single_house = true};
        house.to_add_data.bpos = {{.btype = 1}};
        for (const VillageRecord* record : {&near, &far, &house}) {
            ids.push_back(villages().store_village(*record).id());
        }
    }

    Tarrowfold& villages() const { return game.package<Tarrowfold>(); }
    VillageBrowser& browser() const { return villages().browser(); }
    // Takes the number that players type, counted from 1, while ids counts from 0.
    VillageRecord& village(int number) const { return villages().all_villages.at(ids.at(number - 1)); }
    // Gives an empty string when no page is open, so a comparison fails instead of reading an
    // empty optional.
    std::string form_name(SimulatedPlayer& player) const {
        return player->open_form()->has_value() ? (*player->open_form())->name : "";
    }

    TestWorld game;
    std::vector<std::string> ids;
    // Has to follow game, which the initialiser uses. ann joins before the constructor body stores
    // the villages.
    SimulatedPlayer& ann = game.join("ann", Vec3(0, 20, 0));
};

TEST_F(VillageBrowsing, ListsTheVillagesWhoseStepsAwayAreBelowTheRange) {
    ann.say("/villages");
    EXPECT_EQ(form_name(ann), "tarrowfold:formspec_list_villages");
    // 100 + 50 is below 400: its straight distance, 111, shows. 300 + 150 is not.
    EXPECT_THAT(ann.form(), HasSubstr("1,111,Eldham,2,medieval,100,12,50,30,0,village"));
    // A lone house leaves the last column empty where a village says "village", and "-" stands for
    // a population of none.
    EXPECT_THAT(ann.form(), HasSubstr("3,120,Moss Hut,-,logcabin,-120,5,0,8,0,"));
    EXPECT_THAT(ann.form(), Not(HasSubstr("logcabin,300")));
    // Both beds of plot 2 count, also the one whose sleeper has no name.
    EXPECT_EQ(village(1).population, 2);
    EXPECT_THAT(browser().tmp_player_village_list.at("ann"), testing::UnorderedElementsAre(ids[0], ids[2]));
    // Its rows open nothing while the protection switch is off, and it promises nothing of the kind.
    EXPECT_THAT(ann.form(), HasSubstr("/visit and a number (Nr) take you there"));
    EXPECT_THAT(ann.form(), Not(HasSubstr("select one")));
    villages().ENABLE_PROTECTION = true;
    ann.say("/villages");
    EXPECT_THAT(ann.form(), HasSubstr("select one to see its plots"));
    // Switched off again so that the last listing below differs from the first in the privilege
    // alone.
    villages().ENABLE_PROTECTION = false;

    ann.grant("tarrowfold");
    ann.say("/villages");
    // The privilege lifts the range: the village at 300 + 150 steps appears, with its straight
    // distance of 335, cut down from 335.4.
    EXPECT_THAT(ann.form(), HasSubstr("2,335,unknown,-,logcabin,300,3,150,40"));
}

TEST_F(VillageBrowsing, VisitPutsThePlayerOnTheCentreOfTheVillageWithThatNumber) {
    ann.say("/visit 1");
    // The player arrives one node above the village's height: 12 + 1.
    EXPECT_EQ(ann->position(), Vec3(100, 13, 50));
    EXPECT_EQ(ann.chat_lines.back(), "Initiating transfer to village no. 1, called Eldham.");
    ann.say("/visit 2");
    EXPECT_EQ(ann.chat_lines.back(), "Initiating transfer to village no. 2, called unknown.");
    ann.say("/visit abc");
    EXPECT_EQ(ann.chat_lines.back(), "There is no village with the number abc (yet?).");
    ann.say("/visit");
    EXPECT_EQ(ann.chat_lines.back(),
              "Which village do you want to visit? Please provide the village number!");
    // Still at village 2, at height 3 + 1: neither the unknown number nor the missing one moved
    // the player.
    EXPECT_EQ(ann->position(), Vec3(300, 4, 150));
}

TEST_F(VillageBrowsing, RepopulatingAsksForTheBypassAndCountsThePeopleAgain) {
    std::vector<std::string> planned;
    // Takes the place of the planner of inhabitants. It notes how it was called and adds a bed to
    // plot 2, which makes the later count differ.
    browser().inhabitants.assign_mobs = [&](VillageRecord& record, const std::string& id, bool force) {
        planned.push_back(fmt::format("{} {}", id, force));
        record.to_add_data.bpos[1].beds.push_back(Bed{.first_name = "Ilse"});
    };
    ann.say("/villages");
    ASSERT_EQ(village(1).population, 2);
    ann.say("/village_mob_repopulate 1");
    EXPECT_THAT(ann.chat_lines.back(), HasSubstr("You need the 'protection_bypass' priv"));
    // The refusal comes before the planner is asked, so nothing was noted.
    EXPECT_TRUE(planned.empty());

    ann.grant("protection_bypass");
    ann.say("/village_mob_repopulate 7");
    EXPECT_EQ(ann.chat_lines.back(), "There is no village with the number 7 (Yet?).");
    ann.say("/village_mob_repopulate 1");
    // A single call: number 7 never reached the planner. The id is the village's x and z joined by
    // a colon.
    EXPECT_THAT(planned, testing::ElementsAre("100:50 true"));
    EXPECT_EQ(ann->position(), Vec3(100, 13, 50));
    ann.say("/villages");
    // The two beds from the start and the one that the planner added.
    EXPECT_EQ(village(1).population, 3);
}

TEST_F(VillageBrowsing, RepopulatingGivesTheBedsOfAHouseNewPeople) {
    ann.grant("protection_bypass");
    // Refers into the stored record, so the beds that the command adds show up through it.
    PlotEntry& house = village(2).to_add_data.bpos.front();
    ASSERT_TRUE(house.beds.empty());
    ann.say("/village_mob_repopulate 2");
    // Without this check a house that stayed empty would pass, as the loop below would have
    // nothing to look at.
    ASSERT_FALSE(house.beds.empty());
    for (const Bed& bed : house.beds) {
        EXPECT_FALSE(bed.first_name.empty());
    }
}

TEST_F(VillageBrowsing, ThePlotListTellsWhoLivesAndWorksWhereAndHowTheRoadsBranch) {
    // Rows lead to a plot list only while this switch is on.
    villages().ENABLE_PROTECTION = true;
    ann.say("/villages");
    // The list follows the table's order, by village id: the lone house, then Eldham.
    ASSERT_THAT(browser().tmp_player_village_list.at("ann"), testing::ElementsAre(ids[2], ids[0]));
    // Row 1 is the header, so row 3 is the second village of the list, Eldham. The last number is
    // the column, which makes no difference.
    ann.submit({{"tarrowfold:formspec_list_villages", "CHG:3:3"}});
    ASSERT_EQ(form_name(ann), "tarrowfold:formspec_list_plots");
    const std::string form = ann.form();
    EXPECT_THAT(form, HasSubstr("1,road,-,-,-,main road"));
    EXPECT_THAT(form, HasSubstr("2,house,2,smith,Wendel,works at the house on plot 3"));
    // Title and name come from the plot's worker and the bed it points to. The plot has no beds
    // itself, hence the "-".
    EXPECT_THAT(form, HasSubstr("3,house,-,smith,Wendel,lives in the house on plot 2"));
    // The comma inside the text is escaped, because a bare one would start the next cell of the
    // table.
    EXPECT_THAT(form, HasSubstr("4,road,-,-,-,road nr. 2\\, sideroad of the main road"));
    EXPECT_THAT(form, HasSubstr("5,road,-,-,-,road nr. 5\\, sideroad of road nr. 2"));
    // The owner is told by the first bed of plot 2, to which belongs_to points. Square brackets
    // are escaped like commas.
    EXPECT_THAT(form, HasSubstr("6,house,-,-,-,owned by smith Wendel \\[plot 2\\]"));
    // Only Prev: Eldham is the last of two.
    EXPECT_THAT(form, HasSubstr("Prev"));
    EXPECT_THAT(form, Not(HasSubstr("Next")));

    // The form sends the village it shows along with the button, and Prev counts from that one.
    ann.submit({{"prev", "Prev"}, {"village_id", ids[0]}});
    EXPECT_THAT(ann.form(), HasSubstr("Moss Hut"));
    EXPECT_THAT(ann.form(), HasSubstr("Next"));
    EXPECT_THAT(ann.form(), Not(HasSubstr("Prev")));
    ann.submit({{"back_to_villagelist", "Back"}, {"village_id", ids[2]}});
    EXPECT_EQ(form_name(ann), "tarrowfold:formspec_list_villages");
    // The header row is no village.
    ann.submit({{"tarrowfold:formspec_list_villages", "CHG:1:1"}});
    EXPECT_EQ(form_name(ann), "tarrowfold:formspec_list_villages");
}

TEST_F(VillageBrowsing, PlotsAndInhabitantsOpenTheirPagesOnlyWhereTheyExist) {
    villages().ENABLE_PROTECTION = true;
    std::vector<std::string> shown;
    // Stands in for the real house page and notes the plot. It returns a form with a label, so
    // there is a page to show.
    browser().inhabitants.print_house_info = [&](std::vector<PlotEntry>&, int plot, const std::string&,
                                                 const std::string&) {
        shown.push_back(fmt::format("house {}", plot));
        return Form().label({0, 0}, "house");
    };
    browser().inhabitants.print_mob_info = [&](std::vector<PlotEntry>&, int plot, const std::string&, int bed,
                                               const std::string&) {
        shown.push_back(fmt::format("bed {} {}", plot, bed));
        return Form().label({0, 0}, "bed");
    };
    ann.say("/villages");
    ann.submit({{"tarrowfold:formspec_list_villages", "CHG:3:1"}});
    // Row 1 is the header and row 99 lies past the last plot: neither opens a page. Row 4 below is
    // plot 3, one row down because of the header.
    ann.submit({{"tarrowfold:formspec_list_plots", "CHG:1:1"}, {"village_id", ids[0]}});
    ann.submit({{"tarrowfold:formspec_list_plots", "CHG:99:1"}, {"village_id", ids[0]}});
    ann.submit({{"tarrowfold:formspec_list_plots", "CHG:4:1"}, {"village_id", ids[0]}});
    ASSERT_EQ(form_name(ann), "tarrowfold:formspec_list_inhabitants");
    // The worker's line leads to the first of the household where the worker lives.
    ann.submit(
        {{"tarrowfold:formspec_list_inhabitants", "CHG:2:1"}, {"village_id", ids[0]}, {"plot_nr", "3"}});
    // Moves from bed 1 to bed 2 of the same plot. The submission after it carries a bed number
    // that is no number and must show nothing.
    ann.submit({{"next", "Next"}, {"village_id", ids[0]}, {"plot_nr", "2"}, {"bed_nr", "1"}});
    ann.submit({{"next", "Next"}, {"village_id", ids[0]}, {"plot_nr", "2"}, {"bed_nr", "x"}});
    // The exact list also proves that the header, row 99 and bed "x" added no page.
    EXPECT_THAT(shown, testing::ElementsAre("house 3", "bed 2 1", "bed 2 2"));
}

TEST_F(VillageBrowsing, VisitFromAPageNeedsTheTeleportPrivilegeAndAPlaceInTheWorld) {
    villages().ENABLE_PROTECTION = true;
    ann.say("/villages");
    // Two buttons in one submission: the refusal is told, the player stays in place, and the
    // village list is what remains open.
    ann.submit({{"teleport_to", "Visit"}, {"pos2str", "(5,6,7)"}, {"back_to_villagelist", "Back"}});
    EXPECT_EQ(ann.chat_lines.back(), "Sorry. You do not have the teleport privilege.");
    EXPECT_EQ(ann->position(), Vec3(0, 20, 0));
    EXPECT_EQ(form_name(ann), "tarrowfold:formspec_list_villages");

    ann.grant("teleport");
    // The privilege is there now, so only the place itself can stop these two: the first lies
    // outside the world, the second is not a number. Every ordered comparison with NaN is false,
    // so a test for values beyond the bounds alone would not catch it.
    ann.submit({{"teleport_to", "Visit"}, {"pos2str", "(5,6,99999)"}});
    ann.submit({{"teleport_to", "Visit"}, {"pos2str", "(nan,6,7)"}});
    EXPECT_EQ(ann->position(), Vec3(0, 20, 0));
    ann.submit({{"teleport_to", "Visit"}, {"pos2str", "(5,6,7)"}});
    // One node above the position that was sent, as with /visit.
    EXPECT_EQ(ann->position(), Vec3(5, 7, 7));
}

}  // namespace
}  // namespace tessalune::tarrowfold
