/*
 * Puts a bat into a simulated world, queues one flying behaviour on it and steps the game until
 * the effect shows. What a behaviour did is read from the bat itself: its acceleration, animation,
 * status and queue. A take-off hands over to a flight that stands alone in the queue, while a
 * landing hands over to a behaviour one priority higher, and the tests wait for that change. The
 * last test calls the waypoint function directly instead.
 */
#include "mods/brannock/tests/menagerie.h"

namespace tessalune::brannock {
namespace {

struct Flying : Enclosure {
    /// Nodes between its feet and the stone.
    double clearance(const Beast& self) const { return get_stand_pos(self).y + 0.5; }

    Beast& bat = spawn("zoo:bat", {0, 0, 0});
};

TEST_F(Flying, ATakeOffClimbsUntilTheFloorIsSixteenBelowAndThenFliesOn) {
    // The bat needs this time to come to rest, as the take-off is meant to start from the ground.
    game.step(0.5);
    ASSERT_TRUE(bat.isonground);
    hq_takeoff(bat, 5);
    game.step();
    EXPECT_EQ(bat.anim, "fly");
    EXPECT_GT(bat.acceleration().y, gantrell::gravity) << "lift 3 over gravity";
    EXPECT_NEAR(bat.acceleration().y, gantrell::gravity + 3, 1e-9);
    ASSERT_TRUE(game.step_until([&] { return bat.sensor_floor(20, true) >= 16; }, 30)) << "it climbs";
    game.step();
    // One entry means that the climb has left the queue and its successor has taken over.
    ASSERT_EQ(bat.hqueue.size(), 1u);
    EXPECT_EQ(bat.get_queue_priority(), 5) << "the endless flight at the same priority";
    game.step(10);
    EXPECT_GT(clearance(bat), 4) << "flying, not fallen";
    EXPECT_LT(distance(bat.position().with_y(0), Vec3{}), 40) << "about its centre";
}

TEST_F(Flying, ASoaringTakeOffGoesOverToSoaring) {
    hq_takeoff_and_soar(bat, 2, 2);
    ASSERT_TRUE(game.step_until([&] { return bat.sensor_floor(20, true) >= 16; }, 30));
    game.step();
    ASSERT_EQ(bat.hqueue.size(), 1u);
    game.step(6);
    EXPECT_GT(clearance(bat), 4);
}

TEST_F(Flying, ASoarerThatStrayedTurnsBackWithALiftOfItsDirectionAlone) {
    bat.move_to({0, 10, 0});
    hq_fly_and_soar(bat, 1);
    game.step();
    // Far beyond its roam radius of 32, and 30 above its centre: the way back points down by about 0.6.
    bat.move_to({40, 40, 0});
    game.step(1.1);
    // Gravity is part of the acceleration, so it is taken off to leave the lift alone.
    const double lift = bat.acceleration().y - gantrell::gravity;
    EXPECT_LT(lift, -0.3) << "it sinks toward its centre";
    // The way back is (-40, -30, 0), 50 long, so its unit has y = -0.6; using the height itself
    // would give about -30.
    EXPECT_GT(lift, -1) << "by the unit direction, not by the height it strayed";
}

TEST_F(Flying, AnEndlessFlightKeepsClearOfTheFloor) {
    bat.move_to({0, 3, 0});
    hq_fly_continuously(bat, 1);
    game.step(15);
    EXPECT_GT(clearance(bat), 1);
    EXPECT_FALSE(bat.is_queue_empty_high()) << "it never ends by itself";
}

TEST_F(Flying, ALandingRoamsOnTheGroundAndDoesNotLandAgain) {
    bat.move_to({0, 8, 0});
    // The tilt is there so that levelling on touchdown can be seen.
    bat.set_rotation({0.3, 0, 0});
    hq_land_and_roam(bat, 3);
    game.step();
    EXPECT_EQ(bat.anim, "fly");
    EXPECT_DOUBLE_EQ(bat.velocity().y, -3) << "sinking at half its speed";
    // Priority 4 is the landing's 3 plus one, the sign that roaming was queued.
    ASSERT_TRUE(game.step_until([&] { return bat.get_queue_priority() == 4; }, 20));
    EXPECT_EQ(bat.anim, "land");
    EXPECT_EQ(bat.rotation(), (Vec3{0, bat.yaw(), 0})) << "levelled";
    game.step(3);
    ASSERT_EQ(bat.hqueue.size(), 1u) << "the landing left the queue";
    EXPECT_EQ(bat.get_queue_priority(), 4);
}

TEST_F(Flying, ALandingOnATargetSettlesAtItsPitch) {
    bat.move_to({0, 12, 0});
    hq_land(bat, 1, Vec3{10, -0.5, 0});
    game.step(1);
    // The fixed point of (p + (-3 - p) / 20) 0.31.
    EXPECT_NEAR(bat.rotation().x, -0.0659, 1e-3);
    ASSERT_TRUE(game.step_until([&] { return bat.get_queue_priority() == 2; }, 20));
    EXPECT_GT(bat.position().x, 0) << "it sank toward the target";
}

TEST_F(Flying, AFlierFollowsFoodOnlyWhileItIsHeld) {
    bat.move_to({0, 3, 0});
    ann.move_to({0, -0.5, 8});
    hq_aerial_follow_holding(bat, 1, ann->ref());
    EXPECT_TRUE(bat.is_queue_empty_high()) << "nothing in hand";

    ann.wield(ItemStack("default:apple"));
    hq_aerial_follow_holding(bat, 1, ann->ref());
    game.step(1);
    EXPECT_EQ(bat.recall("status"), Value("following"));
    EXPECT_GT(bat.position().z, 1);
    ann.wield(ItemStack());
    game.step();
    EXPECT_TRUE(bat.is_queue_empty_high());
    EXPECT_EQ(bat.status_text(), "");
}

TEST_F(Flying, AWaypointFlightMovesOnlyInTheAir) {
    game.step(0.5);
    ASSERT_TRUE(bat.isonground);
    EXPECT_FALSE(fly_to_next_waypoint(bat, {0, 5, 5}));
    EXPECT_EQ(bat.anim, "fly");
    EXPECT_EQ(bat.velocity().z, 0) << "on the ground it only animates";

    Beast& other = spawn("zoo:bat", {0, 6, 0});
    const auto arrived = [&] {
        // The condition drives the flight too: step_until keeps calling it, and it turns true on
        // arrival.
        return game.step_until([&] { return fly_to_next_waypoint(other, {0, 6, 6}); }, 10);
    };
    EXPECT_TRUE(arrived());
}

}  // namespace
}  // namespace tessalune::brannock
