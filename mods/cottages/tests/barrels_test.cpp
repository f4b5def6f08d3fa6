/*
 * Exercises barrels, tubs and placeholder chests through punches, clicks, digging and crafting. A
 * punch rolls a barrel or stands it up, and a click opens or closes a lying one. `shown` gives the
 * node's name and facing as one string, so one comparison checks both.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

using Barrels = CottagesTest;

TEST_F(Barrels, RollThroughTheirLyingPositionsAndStandUpAgain) {
    ann.place("cottages:barrel", spot);
    const std::vector<std::string> rolled = {
        "cottages:barrel_lying 0", "cottages:barrel_lying 1", "cottages:barrel_lying 2",
        "cottages:barrel_lying 3", "cottages:barrel_lying 4", "cottages:barrel 0",
    };
    // Six punches: the first lays the barrel down at 0, four roll it on to 4, and the last stands
    // it up at 0.
    for (const std::string& expected : rolled) {
        bob.punch(spot);
        EXPECT_EQ(shown(spot), expected);
    }
    game.set_node(spot, "cottages:barrel_lying_open", 9);
    bob.punch(spot);
    EXPECT_EQ(shown(spot), "cottages:barrel_open 0") << "a facing that a schematic wrote";
    bob.punch(spot);
    EXPECT_EQ(shown(spot), "cottages:barrel_lying_open 0");
    // An upright barrel's facing is carried over, so one at 2 starts rolling from 2 and not from
    // 0.
    game.set_node(spot, "cottages:barrel", 2);
    bob.punch(spot);
    EXPECT_EQ(shown(spot), "cottages:barrel_lying 2");
}

TEST_F(Barrels, OpenAndCloseOnlyWhileLying) {
    game.set_node(spot, "cottages:barrel_lying", 3);
    bob.click(spot);
    EXPECT_EQ(shown(spot), "cottages:barrel_lying_open 3");
    bob.click(spot);
    EXPECT_EQ(shown(spot), "cottages:barrel_lying 3");
    game.set_node(spot, "cottages:barrel_open");
    bob.click(spot);
    EXPECT_EQ(shown(spot), "cottages:barrel_open 0");
}

TEST_F(Barrels, StayUprightAndWholeWhileTheyHoldSomething) {
    game.set_node(spot, "cottages:barrel");
    bob->inventory.set_stack("main", 1, ItemStack("bucket:bucket_water"));
    ASSERT_EQ(bob.transfer(own_slot("main", 1), node_slot(spot, "input", 0)), 1);
    bob.punch(spot);
    EXPECT_EQ(shown(spot), "cottages:barrel 0");
    EXPECT_EQ(inventory(spot).stack("input", 0), "bucket:bucket_water");
    bob.wield("default:axe_steel");
    EXPECT_FALSE(bob.dig(spot));

    ann.wield("default:axe_steel");
    // Setting the node anew leaves the bucket behind, so digging works again. The open lying
    // barrel drops the plain upright one too, which makes the 2 counted below.
    for (const std::string_view state : {"cottages:barrel_lying_open", "cottages:barrel"}) {
        game.set_node(spot, state);
        ASSERT_TRUE(ann.dig(spot));
    }
    EXPECT_EQ(ann.count("cottages:barrel"), 2);
}

TEST_F(Barrels, DrawANewGaugeEachTimeTheyStandUp) {
    std::set<std::string> gauges;
    // Gauges vary from one barrel to the next, but two may match, so the test draws eight and asks
    // for a single difference.
    for (int time = 0; time < 8; ++time) {
        game.set_node(spot, "cottages:barrel");
        gauges.insert(game.meta(spot).get_string("formspec"));
    }
    EXPECT_GT(gauges.size(), 1u);
    EXPECT_NE(gauges.begin()->find("lowpart:"), std::string::npos);
}

TEST_F(Barrels, TurnIntoTubsAndBack) {
    EXPECT_EQ(game.craft({{"cottages:barrel"}}), "cottages:tub 2");
    EXPECT_EQ(game.craft({{"cottages:tub"}, {"cottages:tub"}}), "cottages:barrel");
}

TEST_F(Barrels, PlaceholderChestsCanBeDugOnlyOnceEmpty) {
    game.set_node(spot, "cottages:chest_work");
    EXPECT_EQ(inventory(spot).size("main"), 32);
    EXPECT_NE(game.meta(spot).get_string("formspec").find("main"), std::string::npos);
    // One apple in the 32 slots is enough to keep the chest from being dug.
    inventory(spot).set_stack("main", 5, ItemStack("default:apple"));
    bob.wield("default:axe_steel");
    EXPECT_FALSE(bob.dig(spot));
    inventory(spot).set_stack("main", 5, {});
    EXPECT_TRUE(bob.dig(spot));
}

}  // namespace
}  // namespace tessalune
