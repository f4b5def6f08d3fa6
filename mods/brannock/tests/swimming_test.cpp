/*
 * Runs the water behaviours of a fish in a pool cut into the stone field, with ann as prey,
 * pursuer or feeder. High-level behaviours are queued with a priority and advance as the world
 * steps; one that no longer applies leaves the queue empty, which is how the tests see it end. The
 * radar is called directly with a position and a yaw, where 0 faces +z and -pi / 2 faces +x.
 */
#include "mods/brannock/tests/menagerie.h"

namespace tessalune::brannock {
namespace {

/// A pool 13 nodes across and 4 deep, its surface at y = -0.5.
struct Swimming : Enclosure {
    // The water replaces all four layers of the field, so a stone floor is laid below it first.
    // The fish is a member and already in place when this body runs; the step comes last so that
    // its physics finds the water.
    Swimming() {
        game.fill({{-7, -6, -7}, {7, -5, 7}}, "default:stone");
        game.fill({{-6, -4, -6}, {6, -1, 6}}, "default:water_source");
        game.step();
    }

    // The outermost water nodes are centred on 6 and end at 6.5. The height limit lies half a node
    // above the surface, which allows for a fish that bobs up.
    bool in_pool(const Beast& self) const {
        const Vec3 pos = self.position();
        return std::abs(pos.x) < 6.5 && std::abs(pos.z) < 6.5 && pos.y < 0;
    }

    Beast& fish = spawn("zoo:fish", {0, -3, 0});
};

TEST_F(Swimming, AnAttackOnATargetAshoreEndsAtOnce) {
    ann.move_to({10, -0.5, 0});
    hq_aqua_attack(fish, 10, ann->ref());
    game.step();
    EXPECT_TRUE(fish.is_queue_empty_high());
}

TEST_F(Swimming, AnAttackerBitesOnceAndTurnsAway) {
    ann.move_to({0, -3, 3});
    const int health = ann->hp();
    hq_aqua_attack(fish, 10, ann->ref());
    ASSERT_TRUE(game.step_until([&] { return ann->hp() < health; }, 10));
    EXPECT_EQ(ann->hp(), health - 2);
    EXPECT_EQ(fish.custom_punch_target, ann->ref());
    // The high queue still holds one entry, but it is the turn away, with the attack's priority of
    // 10. That keeps the fish from biting again at once.
    ASSERT_EQ(fish.hqueue.size(), 1u) << "the turn away took the attack's place";
    EXPECT_EQ(fish.get_queue_priority(), 10);
    game.step(2);
    EXPECT_EQ(ann->hp(), health - 2) << "one bite";
}

TEST_F(Swimming, AFleeingSwimmerWarnsFirstThenSwimsAcross) {
    // Ten nodes off is beyond the fish's view range of 8 but under 1.5 times it, 12, so the fish
    // neither flees at once nor gives up: it cries after about 6 s.
    ann.move_to({0, -3, 10});
    hq_swimfrom(fish, 10, ann->ref(), 2);
    game.step(5.9);
    EXPECT_EQ(heard("zoo_scared"), 0);
    EXPECT_NEAR(fish.position().x, 0, 1e-9) << "it only waits meanwhile";
    game.step(0.2);
    EXPECT_EQ(heard("zoo_scared"), 1);
    game.step(2);
    EXPECT_FALSE(fish.is_queue_empty_high()) << "turning away, one turn after another";
    EXPECT_GT(std::abs(fish.position().x) + std::abs(fish.position().z), 0.5);

    Beast& other = spawn("zoo:fish", {-3, -3, -3});
    ann.move_to({-3, -3, 2});
    hq_swimfrom(other, 10, ann->ref(), 2);
    game.step();
    EXPECT_EQ(heard("zoo_scared"), 2) << "within 8, at once";
    // Now 23 nodes away, past the limit of 12.
    ann.move_to({-3, -3, 20});
    game.step(0.5);
    EXPECT_TRUE(other.is_queue_empty_high()) << "the pursuer is 1.5 view ranges off";
}

// Near the shore, the probe straight ahead lands at x = 8, and those one radian aside at 5 + 3 *
// cos 1 = 6.6, in the stone node at 7. Two radians gives 5 + 3 * cos 2 = 3.75, which is water.
TEST_F(Swimming, TheRadarKeepsTheHeadingTurnsFromLandAndElseReverses) {
    const World& world = game->world;
    // Facing +x from the middle: open water 3 ahead.
    EXPECT_EQ(aqua_radar_dumb(world, {0, -3, 0}, -pi / 2, 3).yaw, -pi / 2);

    // Near the east shore, land ahead and at one radian to either side; two radians left is water.
    EXPECT_DOUBLE_EQ(aqua_radar_dumb(world, {5, -3, 0}, -pi / 2, 3).yaw, -pi / 2 + 2);

    // In a closed cell of water every probe meets stone.
    game.set_node({-18, -2, -18}, "default:water_source");
    EXPECT_DOUBLE_EQ(aqua_radar_dumb(world, {-18, -2, -18}, 0, 3).yaw, pi);

    // A floor that rises under two nodes of water counts, with its height.
    game.fill({{3, -4, -5}, {6, -3, -5}}, "default:stone");
    const Heading shallow = aqua_radar_dumb(world, {0, -3, -5}, -pi / 2, 3);
    EXPECT_EQ(shallow.yaw, -pi / 2);
    ASSERT_TRUE(shallow.height);
    EXPECT_DOUBLE_EQ(*shallow.height, -2.5);
}

TEST_F(Swimming, ARoamStaysInTheLiquidAndEndsOutOfIt) {
    hq_aqua_roam(fish, 1, 1);
    game.step(12);
    EXPECT_FALSE(fish.is_queue_empty_high());
    EXPECT_TRUE(in_pool(fish));
    EXPECT_EQ(fish.anim, "swim");

    Beast& stranded = spawn("zoo:fish", {10, 0, 10});
    hq_aqua_roam(stranded, 1, 1);
    game.step();
    EXPECT_TRUE(stranded.is_queue_empty_high());
}

TEST_F(Swimming, ASwimmerRestsAtEachPoint) {
    hq_swim_and_idle(fish, 1, 1);
    EXPECT_TRUE(game.step_until([&] { return fish.anim == "swim_idle"; }, 20));
    EXPECT_TRUE(in_pool(fish));
}

// Holding is asked when the behaviour is requested, so the first call queues nothing, and again
// while it runs: emptying the hand ends it within a step and clears the status.
TEST_F(Swimming, ASwimmerFollowsFoodOnlyWhileItIsHeld) {
    ann.move_to({0, -2, 6});
    hq_aqua_follow_holding(fish, 1, ann->ref());
    EXPECT_TRUE(fish.is_queue_empty_high());
    ann.wield(ItemStack("default:apple"));
    hq_aqua_follow_holding(fish, 1, ann->ref());
    game.step(1);
    EXPECT_EQ(fish.status_text(), "following");
    EXPECT_GT(fish.position().z, 0.5);
    ann.wield(ItemStack());
    game.step();
    EXPECT_TRUE(fish.is_queue_empty_high());
    EXPECT_EQ(fish.status_text(), "");
}

TEST_F(Swimming, AWaypointSwimMovesOnlyInTheLiquid) {
    // The condition itself does the swimming: each step calls the function, which steers the fish
    // and returns true on arrival.
    EXPECT_TRUE(game.step_until([&] { return swim_to_next_waypoint(fish, {4, -3, 0}); }, 10));
    Beast& stranded = spawn("zoo:fish", {10, 0, 10});
    game.step(0.5);
    EXPECT_FALSE(swim_to_next_waypoint(stranded, {10, 0, 14}));
    EXPECT_EQ(stranded.anim, "swim");
}

}  // namespace
}  // namespace tessalune::brannock
