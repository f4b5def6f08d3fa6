/*
 * Checks the helpers that behaviours are built from: angle and distance arithmetic, probes of the
 * nodes around a creature, knockback, the punch cooldown, and two low-level behaviours. Probes are
 * called directly on a freshly placed creature and read the world at once. Queued behaviours need
 * game.step() or settle() to run, and are judged by the queue emptying and by what they did to the
 * player or the path. Where no step runs, the tests set dtime by hand, because the timed helpers
 * scale by it.
 */
#include "mods/brannock/tests/menagerie.h"

namespace tessalune::brannock {
namespace {

using Sensing = Enclosure;

// The first two pairs lie 6.1 apart, more than half a turn, and there the weight is ignored: the
// result is the target moved a full turn further, 0.1 - 2 pi = -6.183 or 6.2 + 2 pi = 12.483. The
// last pair blends plainly: 0.1 + 0.1 * 0.2 = 0.12.
TEST(Numbers, AnAngleBlendJumpsAcrossTheHalfTurn) {
    EXPECT_DOUBLE_EQ(lerp(6.2, 0.1, 0.1), 0.1 - 2 * pi);
    EXPECT_DOUBLE_EQ(lerp(0.1, 6.2, 0.1), 6.2 + 2 * pi);
    EXPECT_DOUBLE_EQ(lerp(0.1, 0.3, 0.1), 0.12);
}

// Distances are taken from the origin here. An empty list gives no value, and a tie going to the
// later entry means that reordering a list can change the answer.
TEST(Numbers, TheClosestOfOneIsThatOneAndTheLaterOfEqualsWins) {
    EXPECT_FALSE(find_closest_pos({}, {}));
    EXPECT_EQ(find_closest_pos({{3, 0, 0}}, {}), (Vec3{3, 0, 0}));
    EXPECT_EQ(find_closest_pos({{1, 0, 0}, {0, 0, 1}}, {}), (Vec3{0, 0, 1}));
    EXPECT_EQ(find_closest_pos({{1, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {}), (Vec3{1, 0, 0}));
}

TEST_F(Sensing, ALoneObstacleAheadIsAvoided) {
    Beast& bat = spawn("zoo:bat", {0, 5, 0});
    bat.set_yaw(0);  // facing +z
    EXPECT_FALSE(collision_avoidance(bat)) << "open air";
    game.set_node({0, 5, 1}, "default:stone");
    const std::optional<Avoidance> avoid = collision_avoidance(bat);
    ASSERT_TRUE(avoid);
    EXPECT_LT(avoid->direction.z, 0) << "away from the stone";
    EXPECT_NEAR(avoid->direction.length(), 1, 1e-9);
}

TEST_F(Sensing, TheBodyFitsWhereNothingSolidLiesWithinItsGrid) {
    Beast& hound = spawn("zoo:hound", {0, 0, 0});
    EXPECT_TRUE(can_fit(hound, {0, 3, 0}));
    EXPECT_FALSE(can_fit(hound, {0, 3, 0}, true)) << "air counts against it";
    EXPECT_FALSE(can_fit(hound, {0, -1, 0})) << "in the stone";
    // The body reaches x = 0.3 and this stone begins at 0.5, so they wouldn't touch; the check
    // works on whole nodes and refuses all the same.
    game.set_node({1, 3, 0}, "default:stone");
    EXPECT_FALSE(can_fit(hound, {0, 3, 0})) << "a stone within w + 1";
}

TEST_F(Sensing, SurfaceAndCeilingAreCountedInWholeNodes) {
    game.fill({{4, -1, 4}, {4, 2, 4}}, "default:water_source");
    Beast& fish = spawn("zoo:fish", {4, -1, 4});
    EXPECT_EQ(sensor_surface(fish, 8), 0) << "before the physics has found the water";
    game.step();
    ASSERT_TRUE(fish.isinliquid);
    // Put back because the step may have moved the fish. Water fills y = -1 to 2, so the first
    // node above it is y = 3, and 3 - (-1) = 4.
    fish.move_to({4, -1, 4});
    EXPECT_EQ(sensor_surface(fish, 8), 4);
    EXPECT_EQ(sensor_surface(fish, 3), 4) << "a column that ends range + 1 up";
    EXPECT_EQ(sensor_surface(fish, 2), 2) << "deeper than the range";

    Beast& bat = spawn("zoo:bat", {0, 0, 0});
    game.set_node({0, 4, 0}, "default:stone");
    EXPECT_EQ(sensor_ceil(bat, 10), 4);
    EXPECT_EQ(sensor_ceil(bat, 2), 2);
}

TEST_F(Sensing, SightIsBlockedBySolidNodesAndLiquidsButNotByObjects) {
    EXPECT_TRUE(line_of_sight(game->world, {0, 1, 0}, {0, 1, 8}));
    spawn("zoo:hound", {0, 1, 4});
    EXPECT_TRUE(line_of_sight(game->world, {0, 1, 0}, {0, 1, 8}));
    // Each blocker takes the same node in turn, so the water is gone when the stone is tried; the
    // hound stays in the line throughout.
    game.set_node({0, 1, 6}, "default:water_source");
    EXPECT_FALSE(line_of_sight(game->world, {0, 1, 0}, {0, 1, 8}));
    game.set_node({0, 1, 6}, "default:stone");
    EXPECT_FALSE(line_of_sight(game->world, {0, 1, 0}, {0, 1, 8}));
}

TEST_F(Sensing, AFallIsSeenOnlyWhereTheGroundAheadDrops) {
    Beast& hound = spawn("zoo:hound", {0, 0, 0});
    hound.set_yaw(0);
    EXPECT_FALSE(fall_check(hound, {}, 2)) << "level stone";
    // Clears all four layers of stone in the node ahead, since yaw 0 faces +z, so there is no
    // ground left there to find.
    game.fill({{0, -4, 1}, {0, -1, 1}}, "air");
    EXPECT_TRUE(fall_check(hound, {}, 2));
    EXPECT_FALSE(fall_check(hound, {}, 0)) << "no height, no fall";
    hound.hp = 0;
    EXPECT_FALSE(fall_check(hound, {}, 2)) << "the dead do not look";
}

// The otter's half width is 0.3: strength 2 gives 2 - 0.3 = 1.7, while 1.2 gives 0.9 and is raised
// to 1. The upward part is a fifth of the result, 0.34 and 0.2.
TEST_F(Sensing, KnockbackIsTheStrengthLessTheTargetsHalfWidthAndAtLeastOne) {
    struct Case {
        double strength, horizontal, vertical;
    };
    Conduct conduct;
    for (const auto& [strength, horizontal, vertical] : {Case{2, 1.7, 0.34}, Case{1.2, 1, 0.2}}) {
        conduct.knockback = strength;
        Beast& hound = spawn("zoo:hound", {0, 0, 0});
        // The registered hound has a fixed knockback of 2, so a striker with the case's own
        // conduct is built directly from the hound's kit and definition.
        Beast striker(hound.kit, hound.def, conduct);
        Beast& target = spawn("zoo:otter", {3, 0, 0});
        target.set_velocity({});
        // The striker stands where the hound does.
        striker.move_to(hound.position());
        knockback(striker, target.ref());
        EXPECT_NEAR(target.velocity().x, horizontal, 1e-9);
        EXPECT_NEAR(target.velocity().y, vertical, 1e-9);
        EXPECT_NEAR(target.velocity().z, 0, 1e-9);
        // Both go before the next case, which spawns its pair at the same places.
        hound.remove();
        target.remove();
    }
}

// The timer is lowered without a clamp, 0.02 - 0.05 = -0.03, and is put to 0 on the following
// call, so code that waits for it should test for zero or less. Passing a time sets the timer and
// lowers it in the same call: 1.5 - 0.05 = 1.45.
TEST_F(Sensing, TheCooldownCanDipBelowZeroForOneCall) {
    Beast& hound = spawn("zoo:hound", {0, 0, 0});
    hound.dtime = 0.05;
    hound.punch_timer = 0.02;
    punch_timer(hound);
    EXPECT_NEAR(hound.punch_timer, -0.03, 1e-12);
    punch_timer(hound);
    EXPECT_EQ(hound.punch_timer, 0);
    punch_timer(hound, 1.5);
    EXPECT_NEAR(hound.punch_timer, 1.45, 1e-12);
    EXPECT_NEAR(hound.recall("punch_timer").number_or(0), 1.45, 1e-12) << "remembered";
}

TEST_F(Sensing, ADumbPunchStrikesOncePerRun) {
    ann.move_to({0, -0.5, 1});
    Beast& hound = spawn("zoo:hound", {0, 0, 0});
    const int health = ann->hp();
    lq_dumb_punch(hound, ann->ref());
    // "punch" lasts (50 - 41) / 20 = 0.45 s.
    game.step(0.3);
    EXPECT_FALSE(hound.is_queue_empty_low()) << "still in the pose";
    EXPECT_EQ(ann->hp(), health - 3);
    EXPECT_TRUE(settle(hound, 1));
    EXPECT_EQ(ann->hp(), health - 3) << "one punch, not one a step";
    EXPECT_EQ(hound.custom_punch_target, ann->ref());
    EXPECT_GT(hound.punch_timer, 0) << "the cooldown started";

    // The hound has no "kick" animation, so the pose falls back to a short fixed time. The strike
    // lands although the cooldown was still running just before, so this behaviour doesn't wait
    // for it.
    lq_dumb_punch(hound, ann->ref(), "kick");
    game.step(0.05);
    EXPECT_FALSE(hound.is_queue_empty_low());
    game.step(0.1);
    EXPECT_TRUE(hound.is_queue_empty_low()) << "0.1 s without the animation";
    EXPECT_EQ(ann->hp(), health - 6);
}

TEST_F(Sensing, AFollowedPathShrinksAsItIsWalked) {
    Beast& hound = spawn("zoo:hound", {0, 0, 0});
    game.step(0.5);
    const auto single = std::make_shared<std::vector<Vec3>>(std::vector<Vec3>{{5, -0.5, 0}});
    lq_follow_path(hound, single);
    game.step();
    EXPECT_TRUE(hound.is_queue_empty_low()) << "a path of one is no path";

    // Held by shared pointer: the behaviour takes entries off this very list as it goes, so a
    // caller who needs the whole path afterwards must keep a copy.
    const auto path = std::make_shared<std::vector<Vec3>>(std::vector<Vec3>{
        {0, -0.5, 1}, {0, -0.5, 2}, {1, -0.5, 3}, {2, -0.5, 4}, {3, -0.5, 5}, {3, -0.5, 6}});
    lq_follow_path(hound, path);
    EXPECT_TRUE(settle(hound, 8));
    EXPECT_LT(path->size(), 6u) << "the caller's list shrank";
    // It stops once one entry is left, within a cell and a half of the one before.
    EXPECT_LT(distance(get_stand_pos(hound), Vec3{3, -0.5, 6}), 2.6);
    EXPECT_GT(get_stand_pos(hound).z, 3);
}

// One call turns by at most rate times dtime, 6 * 0.05 = 0.3, so a goal of 1 takes four calls. The
// roll moves a tenth of the way from 0 to sin(0 - 1) = -0.841, which is -0.084.
TEST_F(Sensing, ATiltedTurnRollsIntoTheTurnAndKeepsThePitch) {
    Beast& bat = spawn("zoo:bat", {0, 5, 0});
    bat.set_rotation({0.2, 0, 0});
    bat.dtime = 0.05;
    const gantrell::Turned turned = tilt_to_yaw(bat, 1, 6);
    EXPECT_FALSE(turned.reached);
    EXPECT_NEAR(turned.yaw, 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(bat.rotation().x, 0.2);
    EXPECT_NEAR(bat.rotation().z, 0.1 * std::sin(-1.0), 1e-9) << "a tenth of the way to sin(y - t)";
    EXPECT_EQ(bat.tyaw, 1);
    for (int step = 0; step < 5; ++step) {
        tilt_to_yaw(bat, 1, 6);
    }
    EXPECT_TRUE(tilt_to_yaw(bat, 1, 6).reached);
}

}  // namespace
}  // namespace tessalune::brannock
