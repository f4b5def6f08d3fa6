/*
 * Runs boats in a pool beside a stone quay and checks launching, seating, rowing, floating, taking
 * and saving. A simulated player clicks, punches and holds keys, the world is stepped, and the
 * boat's speed, heading, position and driver are read back. The fixture keeps a reference to the
 * latest boat, which turns false once that boat is removed.
 */
#include "mods/boats/boat.h"

#include "mods/boats/boats.h"
#include "tools/testing/test_world.h"

namespace tessalune::boats {
namespace {

/// A pool whose surface lies at y 0.5, long towards -x, beside a stone quay at x 10 and above.
struct BoatTest : testing::Test {
    explicit BoatTest(std::vector<std::string> settings = {}) : game{{.settings = std::move(settings)}} {
        // The top water nodes are centred at y 0, which puts the surface at 0.5. The pool reaches
        // to x -60 to leave room for ten seconds of rowing.
        game.fill({{-60, -4, -9}, {9, 0, 9}}, "default:water_source");
        game.fill({{10, -4, -9}, {14, 0, 9}}, "default:stone");
    }

    // Spawns the entity directly, without the item; the state stands for the saved speed. A second
    // call redirects the reference and leaves the earlier boat in the world.
    Boat& launch(Vec3 pos = {0, 0.5, 0}, const Value& state = {}) {
        boat = game.spawn(Boat::name, pos, state);
        return *boat.as<Boat>();
    }
    Boat& rowed() { return *boat.as<Boat>(); }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 1, 2});
    ObjectRef boat;
};

struct CreativeBoatTest : BoatTest {
    CreativeBoatTest() : BoatTest({"creative_mode=true"}) {}
};

TEST_F(BoatTest, TheItemLaunchesABoatOnlyOnWater) {
    ann.wield("boats:boat 2");
    // The yaw is compared with the boat's below, so the player looks in a chosen direction first.
    ann.look({0, -1, -1});
    // Stone is not water, so both items must still be in the stack.
    ann.click({12, 0, 0});
    EXPECT_EQ(ann->wielded_item(), "boats:boat 2");
    EXPECT_TRUE(game.entities(Boat::name).empty());

    ann.click({0, 0, 0});
    ASSERT_EQ(game.entities(Boat::name).size(), 1u);
    EXPECT_EQ(game.entities(Boat::name)[0]->position(), (Vec3{0, 0.5, 0}));
    EXPECT_EQ(game.entities(Boat::name)[0]->yaw(), ann->yaw());
    EXPECT_EQ(ann->wielded_item(), "boats:boat");
}

TEST_F(CreativeBoatTest, ACreativePlayerKeepsTheItemAndGetsNoSecondBoat) {
    ann.wield("boats:boat");
    ann.click({0, 0, 0});
    EXPECT_EQ(ann->wielded_item(), "boats:boat");

    ann.punch(game.entities(Boat::name).at(0));
    // Longer than the 0.1 seconds by which the removal is put off.
    game.step(0.2);
    EXPECT_TRUE(game.entities(Boat::name).empty());
    // The player already carried one, so the punch must not add another.
    EXPECT_EQ(ann.count("boats:boat"), 1);
}

TEST_F(BoatTest, ARowerSitsFacingTheBowAndStepsOutAbove) {
    launch().set_yaw(1.0);
    ann.click(boat);
    EXPECT_EQ(rowed().driver(), "ann");
    EXPECT_EQ(ann->parent(), boat);
    EXPECT_EQ(ann->yaw(), 1.0);
    EXPECT_TRUE(game.package<Boats>().player_api.is_attached("ann"));
    EXPECT_EQ(ann->animation->frames, (FrameRange{81, 160}));

    auto& bob = game.join("bob", Vec3{1, 1, 0});
    // A second player's click on a taken boat changes nothing.
    bob.click(boat);
    EXPECT_EQ(rowed().driver(), "ann");

    ann.click(boat);
    EXPECT_EQ(rowed().driver(), "");
    EXPECT_FALSE(ann->parent());
    EXPECT_EQ(ann->animation->frames, (FrameRange{0, 79}));
    // The step out comes after a delay, so right after the release the player is still at the
    // seat. It happens at 0.1 seconds, which the 0.15 below covers.
    const Vec3 seat = ann->position();
    game.step(0.15);
    EXPECT_EQ(ann->position(), seat.offset(0, 0.2, 0));
}

TEST_F(BoatTest, ADriverWhoLeavesTheServerFreesTheBoat) {
    launch();
    ann.click(boat);
    ann.hold({.up = true, .down = true});
    game.step();
    EXPECT_TRUE(rowed().cruises());
    // Leaving has to run the release callback, which clears both the driver and cruise mode.
    game.leave(ann);
    EXPECT_EQ(rowed().driver(), "");
    EXPECT_FALSE(rowed().cruises());
}

TEST_F(BoatTest, RowingFromRestApproachesTopSpeedAlongTheHeading) {
    launch().set_yaw(pi / 2);
    ann.click(boat);
    ann.hold({.up = true});
    double fastest = 0;
    for (int second = 0; second < 10; ++second) {
        game.step(1);
        // The highest speed is kept over all ten seconds, so a brief overshoot of the top speed
        // would be caught as well.
        fastest = std::max(fastest, rowed().speed());
    }
    // In steps of 0.05 s the oars add 0.1 before the drag takes it off again, so it settles at 4.9.
    EXPECT_GT(fastest, 4.85);
    EXPECT_LE(fastest, top_speed);
    // A quarter turn faces -x.
    EXPECT_LT(boat->position().x, -30);
    EXPECT_NEAR(boat->position().z, 0, 1e-6);
    EXPECT_EQ(boat->position().y, 0.5);
}

TEST_F(BoatTest, CruiseModeStartsOnceAndEndsWithTheBackwardKey) {
    launch();
    ann.click(boat);
    ann.hold({.up = true, .down = true});
    game.step(1);
    ann.hold({});
    // No key is held during this second, so any gain in speed comes from cruise mode.
    game.step(1);
    EXPECT_EQ(ann.chat_lines, std::vector<std::string>{"Boat cruise mode on"});
    const double cruising = rowed().speed();
    // Pressing both keys only switches it on; from then on the boat speeds up by itself.
    EXPECT_GT(cruising, 1.5);

    ann.hold({.down = true});
    game.step(0.5);
    EXPECT_EQ(ann.chat_lines.back(), "Boat cruise mode off");
    EXPECT_EQ(ann.chat_lines.size(), 2u);
    EXPECT_LT(rowed().speed(), cruising);
    ann.hold({});
    // With cruise mode off, a second without keys must not bring the speed back.
    game.step(1);
    EXPECT_LT(rowed().speed(), cruising);
}

TEST_F(BoatTest, TheRudderTurnsTheOtherWayWhenReversing) {
    launch();
    ann.click(boat);
    ann.hold({.up = true, .left = true});
    game.step(1);
    // One second at 0.9 radians a second turns the boat by about 0.9.
    EXPECT_NEAR(boat->yaw(), 0.9, 0.05);

    boat->set_yaw(0);
    // The speed is derived from the velocity at the next step, so clearing the velocity also
    // clears the speed.
    boat->set_velocity({});
    ann.hold({.down = true});
    // The boat gathers backward speed before the rudder is used, since the turn is reversed only
    // below -0.001.
    game.step(1);
    ann.hold({.down = true, .left = true});
    game.step(1);
    EXPECT_LT(rowed().speed(), 0);
    EXPECT_LT(boat->yaw(), -0.8);
}

TEST_F(BoatTest, LandStopsABoatAndAirDropsIt) {
    // The quay's top is at y 0.5, so the point half a node below the boat, at 0.35, lies in stone.
    // The state "3" matters: with a stored speed of 0 the sign would be 0 and the motion lost for
    // another reason.
    launch({12, 0.85, 0}, "3");
    boat->set_velocity({0, 0, 3});
    game.step();
    EXPECT_EQ(rowed().speed(), 0);
    EXPECT_EQ(boat->acceleration(), (Vec3{0, 1, 0}));
    EXPECT_EQ(boat->velocity().z, 0);

    launch({0, 20, 0}, "3");
    boat->set_velocity({0, 0, 3});
    game.step();
    EXPECT_EQ(boat->acceleration(), (Vec3{0, -9.8, 0}));
    // In the air only drag slows the boat. At speed 3 it is about 0.73, so a step of 0.05 seconds
    // leaves roughly 2.96.
    EXPECT_GT(rowed().speed(), 2.9);
}

TEST_F(BoatTest, ASunkBoatRisesWithinItsLimitAndAFloatingOneLevelsOut) {
    // Sinking gets the strong lift, slow rising the weak one, and rising at 7 is cut to 5 without
    // any lift.
    const struct { double vertical, acceleration, kept; } cases[] = {{-2, 20, -2}, {2, 5, 2}, {7, 0, 5}};
    for (const auto& [vertical, acceleration, kept] : cases) {
        launch({0, -2, 0});
        boat->set_velocity({0, vertical, 1});
        game.step();
        EXPECT_EQ(boat->acceleration().y, acceleration) << vertical;
        EXPECT_NEAR(boat->velocity().y, kept, 1e-9) << vertical;
        // Each case launches at the same place, so the old boat must go before the next one comes.
        boat.as<Boat>()->remove();
    }

    // Water half a node below, at 0.2, and air half a node above, at 1.2, make this a floating
    // boat; it is moved down to 0.5.
    launch({0, 0.7, 0});
    boat->set_velocity({0, 0.5, 1});
    game.step();
    EXPECT_EQ(boat->position().y, 0.5);
    EXPECT_EQ(boat->velocity().y, 0);
}

TEST_F(BoatTest, APunchTakesAnEmptyBoatAndLeavesADrivenOneToItsDriver) {
    auto& bob = game.join("bob", Vec3{1, 1, 0});
    launch();
    ann.click(boat);
    bob.punch(boat);
    game.step(0.2);
    ASSERT_TRUE(boat);
    EXPECT_EQ(bob.count("boats:boat"), 0);

    // The driver gets out and takes it.
    ann.punch(boat);
    EXPECT_FALSE(ann->parent());
    EXPECT_EQ(ann.count("boats:boat"), 1);
    // Ann has taken the boat, but it is still there until the delay ends, so this punch must not
    // yield a second item.
    bob.punch(boat);
    game.step(0.2);
    EXPECT_FALSE(boat);
    EXPECT_EQ(bob.count("boats:boat"), 0);
}

TEST_F(BoatTest, ABoatThatDoesNotFitLiesWhereItWas) {
    // All 32 slots hold full stacks of something else, so the boat item finds no room.
    ann->inventory.set_list("main", std::vector<ItemStack>(32, "default:dirt 99"));
    launch({3, 0.5, 0});
    ann.punch(boat);
    game.step(0.2);
    EXPECT_FALSE(boat);
    EXPECT_EQ(game.dropped("boats:boat"), 1);
}

TEST_F(BoatTest, OnlyTheSpeedIsRemembered) {
    EXPECT_EQ(launch({}, "2.5").speed(), 2.5);
    EXPECT_EQ(rowed().save(), Value("2.5"));
    // Text that does not parse and a missing state both start the boat at rest.
    EXPECT_EQ(launch({}, "fast").speed(), 0);
    EXPECT_EQ(launch({}, {}).speed(), 0);
}

TEST_F(BoatTest, TheBoatIsCraftedFromWoodAndBurns) {
    const std::string wood = "default:wood";
    EXPECT_EQ(game.craft({{wood, "", wood}, {wood, wood, wood}}), "boats:boat");
    EXPECT_EQ(game->recipes.burn("boats:boat").time, 20);
}

}  // namespace
}  // namespace tessalune::boats
