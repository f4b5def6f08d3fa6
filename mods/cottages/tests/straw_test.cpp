/*
 * Lets the simulated players bob and ann dig, place, click and craft, then reads back the nodes,
 * inventories and metadata that result. The pitchfork cases turn on two stacked nodes, the grass
 * and the spot above it: digging the lower one may put hay in the upper. Calls to game.step move
 * the clock, so rotting is checked on both sides of its moment. The last cases look at item names,
 * groups and recipes instead.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

constexpr Pos grass{0, -1, 0};

struct Straw : CottagesTest {
    // GoogleTest builds the fixture anew for each test, so grass dug up in one test is back for
    // the next.
    Straw() { game.set_node(grass, "default:dirt_with_grass"); }
};

/// A rack that takes whatever it is right-clicked with.
struct Rack : Package {
    explicit Rack(const Services& services) : Package(services) {
        content.register_node(
            "rack:rack", {},
            {.on_rightclick = [this](Pos pos, Node, Actor&, ItemStack& stack, const PointedThing&) {
                // The stack must be written down before it is cleared, or the metadata would hold
                // an empty stack. Wear is part of the text, so the test can compare the exact tool
                // handed over.
                world.meta(pos).set_string("holds", stack.to_string());
                stack.clear();
            }});
    }
};

TEST_F(Straw, PitchforkLeavesHayOnGrassyDirtThatRotsAway) {
    bob.wield("cottages:pitchfork");
    ASSERT_TRUE(bob.dig(grass));
    EXPECT_EQ(bob.count("default:dirt"), 1);
    EXPECT_TRUE(game.node(grass).is("default:dirt"));
    const Node hay = game.node(spot);
    ASSERT_TRUE(hay.is("cottages:hay_mat"));
    EXPECT_GE(hay.param2, 2);
    EXPECT_LE(hay.param2, 25);
    EXPECT_TRUE(game->world.is_timer_started(spot));
    // The mat is still there after 59 seconds and gone after 59 + 242 = 301, so it has to rot
    // between those two times.
    game.step(59);
    EXPECT_TRUE(game.node(spot).is("cottages:hay_mat"));
    game.step(242);
    EXPECT_TRUE(game.node(spot).is_air());
}

TEST_F(Straw, PitchforkUnderCoverOrOtherToolsDigAsUsual) {
    // The tree fills the spot where hay would go, so the pitchfork digs the whole node to air
    // instead of leaving dirt.
    game.set_node(spot, "default:tree");
    bob.wield("cottages:pitchfork");
    ASSERT_TRUE(bob.dig(grass));
    EXPECT_TRUE(game.node(grass).is_air());

    // Both nodes are reset because the first half removed the grass and covered the spot.
    game.set_node(grass, "default:dirt_with_grass");
    game.set_node(spot, "air");
    bob.wield("default:shovel_steel");
    ASSERT_TRUE(bob.dig(grass));
    EXPECT_TRUE(game.node(spot).is_air());
}

TEST_F(Straw, PlacedHayMatsStayAndEachHasItsOwnHeight) {
    std::set<int> heights;
    for (int x = -3; x <= 3; ++x) {
        ann.place("cottages:hay_mat", {x, 0, 0});
        heights.insert(game.node({x, 0, 0}).param2);
        EXPECT_FALSE(game->world.is_timer_started({x, 0, 0}));
    }
    // Seven mats go into a sorted set that drops duplicates. More than one entry proves the
    // heights differ, and checking the first and last bounds those between.
    EXPECT_GT(heights.size(), 1u);
    EXPECT_GE(*heights.begin(), 2);
    EXPECT_LE(*heights.rbegin(), 25);
    EXPECT_GT(game->world.light({0, 0, 0}), 0) << "the step up to a taller mat beside it is lit by this one";
}

TEST_F(Straw, PitchforkSetDownKeepsItsWear) {
    bob.wield("cottages:pitchfork 1 1234");
    bob.click(grass);
    ASSERT_TRUE(game.node(spot).is("cottages:pitchfork_placed"));
    EXPECT_TRUE(bob->wielded_item().empty());
    bob.wield("");
    ASSERT_TRUE(bob.dig(spot));
    EXPECT_EQ(bob->inventory.stack("main", 0), "cottages:pitchfork 1 1234");

    // Setting the node directly skips the placing by hand, so there is no wear to give back and a
    // new pitchfork is expected.
    game.set_node(spot, "cottages:pitchfork_placed");
    bob.wield("");
    bob.dig(spot);
    EXPECT_EQ(bob->inventory.stack("main", 0), "cottages:pitchfork") << "set down by other means";
}

TEST_F(Straw, PitchforkStaysInTheHandWhereItCannotBeSetDown) {
    game.protect({spot, spot}, "ann");
    bob.wield("cottages:pitchfork 1 5");
    bob.click(grass);
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_EQ(bob->wielded_item(), "cottages:pitchfork 1 5");

    const Pos ledge{3, 2, 0};
    game.set_node(ledge, "default:glass");
    // The click is on the ledge's side, so the target is {3, 2, -1}, with only air beneath it.
    bob.click(ledge, ledge.offset(0, 0, -1));
    EXPECT_TRUE(game.node(ledge.offset(0, 0, -1)).is_air()) << "nothing walkable below";
    EXPECT_EQ(bob->wielded_item(), "cottages:pitchfork 1 5");
}

TEST(PitchforkOnANodeOfItsOwn, HandsTheRightClickTheToolItself) {
    // The rack comes from an additional package, so this test builds its own world rather than
    // using the fixture.
    TestWorld game{{}, game_with(package_entry<Rack>("rack"))};
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, 2});
    const Pos rack{0, 0, 0};
    game.set_node(rack, "rack:rack");
    bob.wield("cottages:pitchfork 1 7");
    bob.click(rack);
    EXPECT_EQ(game.meta(rack).get_string("holds"), "cottages:pitchfork 1 7");
    EXPECT_TRUE(bob->wielded_item().empty());
    EXPECT_TRUE(game.node(rack.above()).is_air());
}

TEST_F(Straw, OtherPackagesStrawIsHayToThePitchfork) {
    EXPECT_EQ(game->content.resolve("cottages:straw"), "farming:straw");
    EXPECT_EQ(game->content.group("farming:straw", "hay"), 3);
    EXPECT_EQ(game->content.group("farming:straw", "flammable"), 4);
    EXPECT_EQ(game->content.group("gloamery:straw_bale", "hay"), 3);
    game.set_node(spot, "farming:straw");
    bob.wield("cottages:pitchfork");
    // A refused dig counts as 0 here, which is outside 0.1 ± 0.01, so one check covers both
    // success and speed.
    EXPECT_NEAR(bob.dig(spot).value_or(0), 0.1, 0.01);
    game.set_node(spot, "cottages:reet");
    EXPECT_NEAR(bob.dig(spot).value_or(0), 0.1, 0.01);
}

TEST_F(Straw, RecipesThatShareAnInputOfferTheLastOne) {
    EXPECT_EQ(game.craft({{"cottages:hay"}}), "cottages:hay_bale");
    EXPECT_EQ(game.craft({{"cottages:straw_bale"}}), "cottages:straw_mat 3");
    EXPECT_EQ(game.craft({{"farming:straw"}}), "cottages:straw_bale");
    EXPECT_EQ(game.craft({{"cottages:straw_mat"}, {"cottages:straw_mat"}, {"cottages:straw_mat"}}),
              "cottages:straw_bale");

    ann->inventory.set_list("craft",
                            {"default:stone", "", "", "farming:wheat", "farming:wheat", "farming:wheat"});
    // The stone and three wheat give 6 items from the preview, and 3 seeds are left in the slot
    // the stone occupied.
    EXPECT_EQ(ann.transfer(own_slot("craftpreview", 0), own_slot("main", 1)), 6);
    EXPECT_EQ(ann->inventory.stack("craft", 0), "farming:seed_wheat 3");
}

}  // namespace
}  // namespace tessalune
