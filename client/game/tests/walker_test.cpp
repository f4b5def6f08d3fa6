/*
 * Checks walking, stepping, jumping, sneaking, climbing and swimming on a small map of real nodes.
 * Each test shapes the ground, holds keys for some seconds of simulated frames, and then looks at
 * where the feet are. Nodes are centred on whole numbers, so a floor at height 0 has its top at
 * 0.5.
 */
#include "client/game/walker.h"

#include <gtest/gtest.h>

namespace tessalune::client {
namespace {

/// A floor whose top lies at 0.5, and a walker who stands on it and faces +z.
class Walking : public testing::Test {
protected:
    Walking() {
        content.register_node("test:stone", {}, {});
        content.register_node("test:slab", {}, {.node_box = fixed_box({-0.5, -0.5, -0.5, 0.5, 0, 0.5})});
        content.register_node("test:ladder", {}, {.walkable = false, .climbable = true});
        content.register_node("test:water", {}, {.walkable = false, .liquid = {LiquidType::source}});
        content.freeze();
        // Land must exist around the walker, as they do not move where no block has arrived.
        for (const Pos block : Area::around({}, 1)) {
            map.insert(block, Block({air_id}));
        }
        fill({{-8, -8, -8}, {8, 0, 20}}, "test:stone");
        walker.body.position = {0, 0.5, 0};
        // Lets the walker settle on the floor before a test begins.
        hold({}, 0.1);
    }

    void fill(Area area, std::string_view name) {
        for (const Pos pos : area) {
            map.set_voxel(pos, {content.id(name)});
        }
    }

    /// Gives the hardest landing.
    double hold(Controls keys, double seconds, double frame = 1.0 / 60) {
        double landing = 0;
        for (int count = round_to_int(seconds / frame); count > 0; --count) {
            landing = std::max(landing, walker.move(frame, keys, 0).landing_speed);
        }
        return landing;
    }

    Content content;
    Map map{content};
    Walker walker{map};
    // Refers to the walker's own position, so assigning to it moves them at once.
    Vec3& feet = walker.body.position;
};

// The same two seconds are walked in 10 long frames and in 500 short ones.
TEST_F(Walking, CoversTheSameWayAtAnyFrameRateAndStopsDead) {
    hold({.up = true}, 2, 0.2);
    const double slowly_drawn = std::exchange(feet.z, 0);
    hold({}, 0.3);
    EXPECT_EQ(walker.body.velocity, Vec3{});
    feet.z = 0;
    hold({.up = true}, 2, 0.004);
    EXPECT_NEAR(feet.z, slowly_drawn, 0.05);
    EXPECT_NEAR(feet.z, 2 * walk_speed, 0.3);
}

// The slab's top at 1 and the stone's at 1.5 are half steps, climbed without jumping. The next
// rise, to 2.5, takes a jump, and the last, to 4, is one and a half nodes and stops the walker
// before its face at 8.5.
TEST_F(Walking, StepsOntoASlabJumpsOneNodeButNotOneAndAHalf) {
    fill({{0, 1, 2}, {0, 1, 2}}, "test:slab");
    fill({{0, 1, 3}, {0, 1, 20}}, "test:stone");
    fill({{0, 2, 5}, {0, 2, 20}}, "test:stone");
    fill({{0, 3, 9}, {0, 3, 9}}, "test:stone");
    fill({{0, 4, 9}, {0, 4, 9}}, "test:slab");
    hold({.up = true}, 2);
    EXPECT_EQ(feet.y, 1.5);
    hold({.up = true, .jump = true}, 4);
    hold({}, 1);
    EXPECT_EQ(feet.y, 2.5);
    EXPECT_LT(feet.z, 8.5);
}

// The floor ends at z 1.5. Below it the ground is at -4.5, so the fall from 0.5 is 5 nodes, and
// the landing speed is the root of 2 times gravity times 5.
TEST_F(Walking, SneakingStopsAtAnEdgeAndAFallReportsItsSpeed) {
    fill({{-8, -4, 2}, {8, 0, 20}}, "air");
    hold({.up = true, .right = true, .sneak = true}, 4);
    EXPECT_EQ(feet.y, 0.5);
    EXPECT_GT(feet.z, 1.5) << "far enough out to build against the ledge";
    EXPECT_GT(feet.x, 3) << "slides along the edge";
    EXPECT_NEAR(hold({.up = true}, 2), std::sqrt(2 * player_gravity * 5), 0.3);
}

TEST_F(Walking, ClimbsALadderAndHangsOn) {
    fill({{0, 1, 0}, {0, 9, 0}}, "test:ladder");
    hold({.jump = true}, 1);
    hold({}, 1);
    EXPECT_NEAR(feet.y, 0.5 + climb_speed, 0.01);
}

// The water's surface is at -0.5 and the bank at 0.5, a full node higher; the bank's edge is at z
// 2.5.
TEST_F(Walking, WaterBreaksAFallAndOneCanClimbOutOverAHighBank) {
    fill({{-2, -4, -2}, {2, 0, 2}}, "air");
    fill({{-2, -4, -2}, {2, -1, 2}}, "test:water");
    feet.y = 25;
    EXPECT_LT(hold({}, 6), 8) << "from 30 nodes a second";
    hold({.up = true, .jump = true}, 4);
    EXPECT_GT(feet.z, 3);
}

TEST_F(Walking, WaitsWhereNoLandHasArrived) {
    // Far above the blocks inserted, so neither gravity nor the key may move the walker.
    feet = {0, 100, 0};
    hold({.up = true}, 1);
    EXPECT_EQ(feet, (Vec3{0, 100, 0}));
}

}  // namespace
}  // namespace tessalune::client
