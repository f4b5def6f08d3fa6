// Village ground with the protection switch on: who may change what where, the plot marker's pages that buy,
// share and give up a plot, and the input of the village pages.
#include <gmock/gmock.h>

#include "engine/core/text.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

using testing::HasSubstr;
using testing::Not;

// Gives the first match in the order of BUILDINGS. A missing inh counts as 0, and a negative one
// is uninhabited as well. When nothing fits it throws, so the fixture fails at once instead of
// working with a wrong number.
int building_of_type(const Tarrowfold& villages, std::string_view typ, bool inhabited) {
    for (const auto& [number, building] : villages.BUILDINGS) {
        if (building.row.typ == typ && (building.row.inh.value_or(0) > 0) == inhabited) {
            return number;
        }
    }
    throw Error("no building of type {}", typ);
}

/// A village of four plots around the origin, at height 0: a house, a field, a road and common land.
struct VillageGround : testing::Test {
    // One point inside each plot. The last, common_ground, lies within the village but on no plot.
    static constexpr Pos house_inside = {4, 1, 4};
    static constexpr Pos field_inside = {32, 1, 4};
    static constexpr Pos road_inside = {-5, 1, 0};
    static constexpr Pos common_land_inside = {4, 1, -18};
    static constexpr Pos common_ground = {0, 1, -2};

    VillageGround() {
        // Turns a shed into common land for this world only, before the village that uses it is
        // stored.
        villages().BUILDINGS.at(common_land).row.typ = "allmende";
        VillageRecord record{
            .vx = 0, .vz = 0, .vs = 30, .vh = 0, .village_type = "medieval", .name = "Eldham"};
        // x and z are the low corner of each plot, and the position in the list, counted from 1,
        // is the plot number that markers carry.
        record.to_add_data.bpos = {
            {.x = 2, .z = 2, .btype = house, .bsizex = house_size.x, .bsizez = house_size.z, .o = 0},
            {.x = 30, .z = 2, .btype = field, .bsizex = 5, .bsizez = 5, .o = 0},
            {.x = -6, .z = -30, .btype = PlotEntry::road, .bsizex = 3, .bsizez = 60, .road_nr = 1},
            {.x = 2, .z = -20, .btype = common_land, .bsizex = 5, .bsizez = 5, .o = 0},
        };
        record.to_add_data.replacements = {{"default:cobble", "default:stonebrick"}};
        village_id = villages().store_village(record).id();
        game.set_node(house_marker, "tarrowfold:plotmarker");
        // A marker finds its plot through these two values alone. Without them a click is answered
        // with an error.
        game.meta(house_marker).set_string("village_id", village_id);
        game.meta(house_marker).set_int("plot_nr", 1);
        // Switched on last, after the village and its marker stand.
        villages().ENABLE_PROTECTION = true;
    }

    Tarrowfold& villages() const { return game.package<Tarrowfold>(); }
    VillageRecord& village() const { return villages().all_villages.at(village_id); }
    // Looks the record up on each call, so it stays usable after a restart, when an older
    // reference would not. Numbers start at 1.
    PlotEntry& plot(int number) const { return village().to_add_data.bpos.at(number - 1); }
    bool is_protected(Pos pos, const std::string& name) const { return game->world.is_protected(pos, name); }

    /// Opens the house's marker page and sends it the fields, with the marker's position.
    void send(SimulatedPlayer& player, std::map<std::string, std::string, std::less<>> fields) {
        // Overwrites any position in the fields, so a test that wants to send another one has to
        // submit by itself.
        fields["pos2str"] = pos_text(house_marker.center());
        player.submit(std::move(fields));
    }

    // The order of the members down to house_marker must stay: each initialiser uses those before
    // it, from the world to the building's size to the marker's place.
    TestWorld game;
    const int house = building_of_type(villages(), "house", true);
    const int field = building_of_type(villages(), "field", false);
    const int common_land = building_of_type(villages(), "shed", false);
    const Pos house_size = villages().BUILDINGS.at(house).data.size;
    /// The house plot's marker, on its low x side.
    const Pos house_marker = {1, 1, 2 + house_size.z - 1};
    std::string village_id;
};

TEST_F(VillageGround, WithTheSwitchOffEveryQuestionPassesAndNothingIsTouched) {
    villages().ENABLE_PROTECTION = false;
    // Removed so that the check further down can tell whether the question brought it back. With
    // the switch on it would return.
    game.set_node(house_marker, "air");
    SimulatedPlayer& bob = game.join("bob", Vec3{4, 1, 2});
    game.set_node(house_inside, "default:dirt");
    bob.wield("default:shovel_steel");
    EXPECT_TRUE(bob.dig(house_inside));
    EXPECT_TRUE(game.node(house_marker).is("air"));
    EXPECT_TRUE(bob.chat_lines.empty());
    // False means that the input was not taken, so with the switch off the village pages answer
    // nothing.
    EXPECT_FALSE(villages().browser().form_input_handler(bob.player(), "tarrowfold:formspec_list_villages",
                                                         {{{"back_to_villagelist", "Back"}}}));
}

TEST_F(VillageGround, DecidesByThePlotThatHoldsTheColumnAndByHousesOnCommonGround) {
    // ann owns the house, tom is trusted there, and fay owns only the field. bob has no rights at
    // all.
    plot(1).owner = "ann";
    plot(1).can_edit = {"tom"};
    plot(2).owner = "fay";
    struct Case {
        Pos pos;
        std::string name;
        bool is_protected;
    };
    // The third value is true where the change is refused. An empty name stands for changes that
    // no player makes, such as fire, and is refused except on common land and outside the village.
    for (const auto& [pos, name, refused] : {
             Case{house_inside, "ann", false},
             Case{house_inside, "tom", false},
             Case{house_inside, "fay", true},
             Case{house_inside, "", true},
             // One column past the footprint still counts; one before it does not.
             Case{{7, 1, 7}, "fay", true},
             Case{{1, 1, 4}, "ann", false},
             Case{field_inside, "fay", false},
             Case{field_inside, "ann", true},
             Case{road_inside, "ann", true},
             Case{common_land_inside, "", false},
             Case{common_land_inside, "bob", false},
             Case{common_ground, "ann", false},
             Case{common_ground, "tom", false},
             // A field gives no rights on common ground.
             Case{common_ground, "fay", true},
             Case{common_ground, "", true},
             // Outside the village's height window and square.
             Case{{0, 40, 0}, "", false},
             Case{{0, -10, 0}, "", false},
             Case{{0, 39, 0}, "", true},
             Case{{90, 1, 0}, "", false},
         }) {
        // The position and the name go into the message, since all cases share this line.
        EXPECT_EQ(is_protected(pos, name), refused) << pos_text(pos.center()) << " " << name;
    }
    SimulatedPlayer& bob = game.join("bob", Vec3{-5, 1, -2});
    bob.grant("protection_bypass");
    // The road is refused even to the owner of a house, so the pass can come only from the
    // privilege.
    EXPECT_FALSE(is_protected(road_inside, "bob"));
}

TEST_F(VillageGround, AnEmptyOwnerOrTrustedNameGivesTheEmptyNameOfFireNoRights) {
    // Both match an empty name when compared as plain strings. They still have to mean "nobody",
    // or fire could burn each unsold house.
    plot(1).owner = "";
    plot(1).can_edit = {""};
    EXPECT_TRUE(is_protected(house_inside, ""));
    EXPECT_TRUE(is_protected(common_ground, ""));
}

TEST_F(VillageGround, LeavesSnowAndBonesAreAnybodys) {
    // bob holds nothing here, so what lets him through is the node that stands at the place, not
    // the plot.
    for (const std::string_view node : {"default:leaves", "default:snow", "bones:bones"}) {
        game.set_node(house_inside, node);
        EXPECT_FALSE(is_protected(house_inside, "bob")) << node;
    }
    // The node above is air: the exception holds for the one position and does not open the plot
    // around it.
    EXPECT_TRUE(is_protected(house_inside.offset(0, 1, 0), "bob"));
}

TEST_F(VillageGround, TheFieldSoilTurnsIntoFarmlandOnlyForWhoMayWorkIt) {
    plot(1).owner = "ann";
    // The soil lies one below the place that is asked about, which is where a crop would stand.
    const Pos soil_on_common_ground = common_ground.offset(0, -1, 0);
    const Pos soil_on_field = field_inside.offset(0, -1, 0);
    game.set_node(soil_on_common_ground, "tarrowfold:soil");
    game.set_node(soil_on_field, "tarrowfold:soil");
    // Refused on the field, which another plot holds: its soil stays.
    EXPECT_TRUE(is_protected(field_inside, "ann"));
    EXPECT_TRUE(game.node(soil_on_field).is("tarrowfold:soil"));
    EXPECT_TRUE(is_protected(common_ground, "bob"));
    EXPECT_TRUE(game.node(soil_on_common_ground).is("tarrowfold:soil"));
    // ann may work common ground because she owns a house. The same question that lets her through
    // changes the node below into wet farmland.
    EXPECT_FALSE(is_protected(common_ground, "ann"));
    EXPECT_TRUE(game.node(soil_on_common_ground).is("farming:soil_wet"));
}

TEST_F(VillageGround, AMissingMarkerComesBackOnlyWhereItsPlaceIsFree) {
    // The chest takes the marker's place. Bringing the marker back must not destroy what somebody
    // put there.
    game.set_node(house_marker, "default:chest");
    EXPECT_TRUE(is_protected(house_inside, "bob"));
    EXPECT_TRUE(game.node(house_marker).is("default:chest"));
    game.set_node(house_marker, "air");
    // The refused question itself restores the marker, now that the place is air.
    EXPECT_TRUE(is_protected(house_inside, "bob"));
    ASSERT_TRUE(game.node(house_marker).is("tarrowfold:plotmarker"));
    // A restored marker needs both values again, or a click on it would find no plot.
    EXPECT_EQ(game.meta(house_marker).get_string("village_id"), village_id);
    EXPECT_EQ(game.meta(house_marker).get_int("plot_nr"), 1);
}

TEST_F(VillageGround, APlayerBuysAPlotRefusesAnotherAndTrustsThemAcrossARestart) {
    SimulatedPlayer& ann = game.join("ann", house_marker.center().offset(-1, 0, 0));
    SimulatedPlayer& bob = game.join("bob", Vec3{3, 1, 2});
    game.set_node(house_inside, "default:dirt");
    bob.wield("default:shovel_steel");
    EXPECT_FALSE(bob.dig(house_inside));
    ASSERT_FALSE(bob.chat_lines.empty());
    EXPECT_THAT(bob.chat_lines.back(), HasSubstr("You are inside of the area of the village Eldham"));

    // Exactly the price, so the count of 0 below shows that all of it was taken.
    ann->inventory.add_item("main", "default:gold_ingot 2");
    ann.click(house_marker);
    EXPECT_THAT(ann.form(), HasSubstr("Buy plot"));
    send(ann, {{"buy", "Buy plot"}});
    EXPECT_THAT(ann.form(), HasSubstr("Congratulations! You have bought this plot."));
    EXPECT_EQ(ann.count("default:gold_ingot"), 0);
    EXPECT_EQ(plot(1).owner, "ann");
    EXPECT_THAT(plain_text(game.meta(house_marker).get_string("infotext")), HasSubstr("owned by ann"));

    send(ann, {{"add_remove", "Add/Remove Players"}});
    EXPECT_THAT(ann.form(), HasSubstr("Trusted Players"));
    // Lines are trimmed, and what is no player's name is dropped.
    send(ann, {{"savetrustees", "Save"}, {"ownerplayers", "bob\r\n\n  cy \nno;name]\n"}});
    // The exact list: the empty line leaves no entry, and the names keep the order in which they
    // were typed.
    EXPECT_THAT(plot(1).can_edit, testing::ElementsAre("bob", "cy"));
    EXPECT_TRUE(bob.dig(house_inside));

    // Saving may still be under way. Without the wait the restart could read the village as it was
    // before the purchase.
    villages().wait_for_saving();
    game.restart();
    // Set again for the new package: with the switch off every question passes, and the refusal of
    // dee would fail.
    villages().ENABLE_PROTECTION = true;
    EXPECT_EQ(plot(1).owner, "ann");
    EXPECT_FALSE(is_protected(house_inside, "bob"));
    // dee was never trusted, which shows that bob passes by the stored list and not because the
    // plot lost its protection.
    EXPECT_TRUE(is_protected(house_inside, "dee"));
}

TEST_F(VillageGround, AnOwnerMayHoldOnePlotAVillageAndGetsTodaysPriceBackBesideThem) {
    SimulatedPlayer& ann = game.join("ann", house_marker.center().offset(-1, 0, 0));
    // The plot itself has no owner yet, so the refusal rests on the village's list of owners
    // alone.
    village().ownerlist = {"ann"};
    ann->inventory.add_item("main", "default:gold_ingot 2");
    ann.click(house_marker);
    send(ann, {{"buy", "Buy plot"}});
    EXPECT_THAT(ann.form(), HasSubstr("Sorry. You already have a plot in this village."));
    // A refusal keeps the offer on the page.
    EXPECT_THAT(ann.form(), HasSubstr("You can buy this plot for"));
    EXPECT_THAT(ann.form(), HasSubstr("Buy plot"));
    // A refused purchase takes nothing.
    EXPECT_EQ(ann.count("default:gold_ingot"), 2);

    village().ownerlist.clear();
    ann->inventory.set_list("main", {});
    // Sent without another click: the page that showed the refusal still takes input.
    send(ann, {{"buy", "Buy plot"}});
    EXPECT_THAT(ann.form(), HasSubstr("Sorry. You are not able to pay the price."));
    EXPECT_THAT(ann.form(), HasSubstr("Buy plot"));

    // Set by hand without a purchase. Owner, trusted names and the village's list have to agree,
    // as giving up the plot clears all three.
    plot(1).owner = "ann";
    plot(1).can_edit = {"bob"};
    village().ownerlist = {"ann"};
    // A full inventory: the refund lies at the owner's feet.
    ann->inventory.set_list("main", std::vector<ItemStack>(32, ItemStack("default:dirt 99")));
    ann.click(house_marker);
    send(ann, {{"abandon", "Abandon plot"}});
    EXPECT_TRUE(plot(1).owner.empty());
    EXPECT_TRUE(plot(1).can_edit.empty());
    EXPECT_TRUE(village().ownerlist.empty());
    // The same two ingots that the plot costs, lying in the world and not lost with the full
    // inventory.
    EXPECT_EQ(game.dropped("default:gold_ingot"), 2);
    EXPECT_TRUE(is_protected(house_inside, "bob"));
}

TEST_F(VillageGround, PageInputCountsOnlyForTheMarkerWhosePageWasShown) {
    SimulatedPlayer& ann = game.join("ann", house_marker.center().offset(-1, 0, 0));
    ann->inventory.add_item("main", "default:gold_ingot 2");
    ann.click(house_marker);
    // A position other than the marker whose page is open. It is refused although the price is at
    // hand.
    ann.submit({{"buy", "Buy plot"}, {"pos2str", "(31,1,6)"}});
    EXPECT_TRUE(plot(1).owner.empty());
    // "Exit" carries `abort`.
    ann.click(house_marker);
    // Both fields arrive together, and `abort` wins over the purchase.
    send(ann, {{"buy", "Buy plot"}, {"abort", "Exit"}});
    EXPECT_TRUE(plot(1).owner.empty());
}

TEST_F(VillageGround, AResetOrRemovalAsksForTheBypassAndThenRebuildsOrClears) {
    SimulatedPlayer& ann = game.join("ann", house_marker.center().offset(-1, 0, 0));
    ann.click(house_marker);
    send(ann, {{"info", "Info"}});
    EXPECT_THAT(ann.form(), HasSubstr("Show materials used"));
    // A place inside the building's box and above its floor level, filled with a node that
    // clearing must take away.
    const Pos inside_box = {4, 2, 4};
    game.set_node(inside_box, "default:stone");
    send(ann, {{"remove_building", "Remove building"}});
    EXPECT_THAT(ann.form(), HasSubstr("You need the 'protection_bypass' priv"));
    // The refusal leaves the building untouched and does more than write a message.
    EXPECT_TRUE(game.node(inside_box).is("default:stone"));

    ann.grant("protection_bypass");
    send(ann, {{"remove_building", "Remove building"}});
    EXPECT_THAT(ann.form(), HasSubstr("The plot has been cleared."));
    // Clearing takes the whole box, also nodes that did not belong to the building.
    EXPECT_TRUE(game.node(inside_box).is("air"));
    send(ann, {{"reset_building", "Reset building"}});
    EXPECT_THAT(ann.form(), HasSubstr("The building has been reset."));
    EXPECT_GT(game.count({{2, 1, 2}, Pos{2, 0, 2} + house_size}).size(), 1);

    // A plot that the building does not fit: the error alone.
    plot(1).bsizex -= 1;
    send(ann, {{"reset_building", "Reset building"}});
    EXPECT_THAT(ann.form(), HasSubstr("Error: "));
    // Success and error must not appear together: after a failed placement the page may not claim
    // a reset.
    EXPECT_THAT(ann.form(), Not(HasSubstr("has been reset")));
}

TEST_F(VillageGround, TheMarkerLeadsToTheHouseTheSizeOfItsBuildingAndItsMaterials) {
    SimulatedPlayer& ann = game.join("ann", house_marker.center().offset(-1, 0, 0));
    ann.click(house_marker);
    send(ann, {{"inhabitants", "Who lives here"}});
    // Compared by the form's name, since the list of inhabitants is a page of its own and not a
    // part of the marker's.
    EXPECT_EQ((*ann->open_form())->name, "tarrowfold:plot_mob_list");

    ann.click(house_marker);
    send(ann, {{"info", "Info"}});
    EXPECT_THAT(ann.form(), HasSubstr("Size ( wide x length x height ):"));
    send(ann, {{"show_materials", "Show materials used"}});
    EXPECT_THAT(ann.form(), HasSubstr("Materials and replacements used:"));
    // This heading belongs to the page that can change materials. Its absence shows that the
    // player got the list for reading only.
    EXPECT_THAT(ann.form(), Not(HasSubstr("Replace by type:")));
    // Without the bypass a change is not served: the read-only list follows.
    send(ann, {{"store_replacement", "Store"},
               {"replace_row_with", "default:mese"},
               {"replace_row_material", "default:wood"}});
    EXPECT_THAT(ann.form(), HasSubstr("Materials and replacements used:"));
    // Counted in the stored record, because the page alone would not show whether the change went
    // through.
    EXPECT_EQ(std::ranges::count(village().to_add_data.replacements,
                                 std::pair<std::string, std::string>("default:wood", "default:mese")),
              0);

    ann.grant("protection_bypass");
    // The same fields as before, so the privilege is the only difference.
    send(ann, {{"store_replacement", "Store"},
               {"replace_row_with", "default:mese"},
               {"replace_row_material", "default:wood"}});
    EXPECT_THAT(ann.form(), HasSubstr("Replace by type:"));
    // Exactly one entry: the pair is stored and not entered twice.
    EXPECT_EQ(std::ranges::count(village().to_add_data.replacements,
                                 std::pair<std::string, std::string>("default:wood", "default:mese")),
              1);
}

TEST_F(VillageGround, AnUnconfiguredMarkerSaysSo) {
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 1, 3});
    // Set without its two values, which then read as an empty string and 0. These are the ["",0]
    // at the end of the message.
    game.set_node({1, 1, 3}, "tarrowfold:plotmarker");
    ann.click({1, 1, 3});
    ASSERT_FALSE(ann.chat_lines.empty());
    EXPECT_EQ(ann.chat_lines.back(), R"(Error. This plot marker is not configured correctly.["",0])");
}

}  // namespace
}  // namespace tessalune::tarrowfold
