/*
 * Checks how a walker picks its next cell and how its queued moves carry it there. The cell
 * arithmetic is tested without a world, while the other tests start from a walker at rest, change
 * a few nodes around it, then query it or let time run. The full waypoint search keeps state on
 * the walker, its history and its path direction, so the number and order of calls matter there.
 */
#include <numbers>

#include "mods/gantrell/tests/pen.h"

namespace tessalune::gantrell {
namespace {

constexpr double pi = std::numbers::pi;

TEST(Neighbors, DirectionsAndShiftsWrapAroundTheEightCells) {
    struct Direction {
        Vec3 dir;
        int neighbor;
    };
    const double twenty_degrees = 20 * pi / 180;
    // The y part is dropped and the unit vector rounded: 20 degrees gives (0.94, 0.34), which
    // becomes (1, 0), cell 1. A direction without x or z matches no cell and falls back to 1.
    for (const auto& [dir, neighbor] :
         {Direction{{0, 0, 1}, 3}, Direction{{1, 0, 1}, 2}, Direction{{-2, 5, -2}, 6},
          Direction{{std::cos(twenty_degrees), 0, std::sin(twenty_degrees)}, 1}, Direction{{0, 1, 0}, 1},
          Direction{{}, 1}}) {
        EXPECT_EQ(dir2neighbor(dir), neighbor) << dir.x << " " << dir.z;
    }
    struct Shift {
        int neighbor, shift, result;
    };
    // Cells count from 1, so 1 is taken off before the modulo, and a negative remainder gets 8
    // added: 2 shifted by -10 gives -9, then -1, then 7, hence cell 8.
    for (const auto& [neighbor, shift, result] :
         {Shift{1, -1, 8}, Shift{8, 1, 1}, Shift{3, 4, 7}, Shift{2, -10, 8}, Shift{5, 16, 5}}) {
        EXPECT_EQ(neighbor_shift(neighbor, shift), result) << neighbor << " " << shift;
    }
}

struct Walking : Field {
    Walking() {
        // Let it come to rest on the ground.
        game.step(0.5);
    }

    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
};

TEST_F(Walking, StepsUpToItsJumpHeightAreReachableButNoCornerIsCut) {
    game.set_node({1, 0, 0}, "default:stone");
    game.set_node({-1, -1, 0}, "air");
    game.set_node({0, 0, -1}, "pen:slab");
    struct Case {
        int neighbor;
        std::optional<double> height;
    };
    // Heights are relative to the feet, which rest at -0.49: the stone's top at 0.5 gives 0.99.
    // Cells 2 and 8 are refused for the stone beside them and 6 for the slab, both rising more
    // than 0.02. Cell 4 stays open because the pit at 5 is lower, not higher.
    for (const auto& [neighbor, height] : {Case{1, 0.99}, Case{5, {}}, Case{2, {}}, Case{8, {}},
                                           Case{3, -0.01}, Case{4, -0.01}, Case{7, 0.49}, Case{6, {}}}) {
        const auto reach = is_neighbor_node_reachable(walker, neighbor);
        ASSERT_EQ(reach.has_value(), height.has_value()) << neighbor;
        if (reach) {
            EXPECT_NEAR(reach->height, *height, 1e-9) << neighbor;
        }
    }
}

TEST_F(Walking, ALowCeilingBarsACellThatTheHeadWouldRiseInto) {
    game.set_node({1, 0, 0}, "pen:slab");
    EXPECT_TRUE(is_neighbor_node_reachable(walker, 1));
    game.set_node({1, 1, 0}, "default:stone");
    EXPECT_FALSE(is_neighbor_node_reachable(walker, 1)) << "its head would be in the stone above the slab";
}

TEST_F(Walking, OnOpenGroundTheWaypointLiesOnTheStraightLineAtTheFeet) {
    walker.set_position({0.3, 0, 0.1});
    const Vec3 feet = get_stand_pos(walker);
    const Vec3 goal = {10, 0, 3};
    const auto waypoint = get_next_waypoint(walker, goal);
    ASSERT_TRUE(waypoint);
    EXPECT_TRUE(waypoint->straight);
    EXPECT_DOUBLE_EQ(waypoint->pos.y, feet.y);
    const Vec3 toward = (goal - feet).with_y(0).normalized();
    // The direction (9.7, 2.9) rounds to cell 1, whose side cells are level with it, so the point
    // moves onto the line. The 0.7 is measured along that line, so x ends near 0.97 and not at 1.
    EXPECT_NEAR(distance(waypoint->pos, feet), 1 - 0.3, 1e-9) << "as far as the cell's centre lies along x";
    EXPECT_NEAR(waypoint->pos.x, 0.3 + 0.7 * toward.x, 1e-9);
    const Vec3 ahead = waypoint->pos - feet;
    EXPECT_NEAR(ahead.x * (goal.z - feet.z) - ahead.z * (goal.x - feet.x), 0, 1e-9);
}

TEST_F(Walking, TheWaypointBeforeTheLastIsRefusedUntilTheSearchGivesUp) {
    // Walled in but to +x, with walls too high to climb.
    for (int neighbor = 2; neighbor <= 8; ++neighbor) {
        const Pos wall = get_node_pos(neighbor_offset(neighbor));
        game.fill({wall, wall.offset(0, 1, 0)}, "default:stone");
    }
    const Vec3 goal = {10, 0, 0};
    const auto first = get_next_waypoint(walker, goal);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pos, (Vec3{1, -0.5, 0}));
    // One entry in the history is not enough to forbid a cell. This call adds a second, equal one,
    // and the next call then refuses the only open cell.
    ASSERT_TRUE(get_next_waypoint(walker, goal));
    EXPECT_FALSE(get_next_waypoint(walker, goal)) << "the only way is the one before the last";
    EXPECT_EQ(walker.path_dir, -1);
    EXPECT_EQ(walker.pos_history.size(), 1U);
    EXPECT_TRUE(get_next_waypoint(walker, goal)) << "and then it may be taken again";
    EXPECT_FALSE(goto_next_waypoint(walker, goal));
    EXPECT_TRUE(walker.is_queue_empty_low());
}

TEST_F(Walking, TheFastSearchTriesBothSidesWithoutAHistory) {
    game.fill({{1, 0, -1}, {1, 1, 1}}, "default:stone");
    // Cells 1, 8 and 2 lie in the wall, so the search widens to two cells either side and takes 7,
    // where x stays 0.
    const auto around = get_next_waypoint_fast(walker, {10, 0, 0});
    ASSERT_TRUE(around);
    EXPECT_FALSE(around->straight);
    EXPECT_EQ(around->pos.x, 0) << "beside the wall";
    EXPECT_TRUE(walker.pos_history.empty());
}

TEST_F(Walking, AWalkerFindsItsWayAroundAWall) {
    game.fill({{3, 0, -3}, {3, 1, 3}}, "default:stone");
    hq_goto(walker, 1, {8, 0, 0});
    EXPECT_TRUE(game.step_until([&] { return walker.is_queue_empty_high(); }, 30));
    EXPECT_LE(distance(get_stand_pos(walker), {8, 0, 0}), 3);
    EXPECT_GT(walker.position().x, 3);
}

TEST_F(Walking, AJumpClimbsTheStepWithRoomToSpare) {
    lq_dumbjump(walker, 0.65);
    game.step();
    EXPECT_DOUBLE_EQ(walker.velocity().y, std::sqrt(19.6));
    EXPECT_FALSE(walker.is_queue_empty_low());
    EXPECT_TRUE(settle(walker, 3)) << "it ends on landing";
}

TEST_F(Walking, AStepPausesAWholeNumberOfSecondsFromHalfTheIdleTimeUp) {
    std::set<int> pauses;
    for (int tries = 0; tries < 12; ++tries) {
        // The target is the walker's own position, so the time measured is the pause and not a
        // walk.
        dumbstep(walker, 0, walker.position(), 1, 6);
        const double start = walker.time_total;
        ASSERT_TRUE(settle(walker, 8));
        pauses.insert(static_cast<int>(std::lround(walker.time_total - start)));
    }
    EXPECT_GE(*pauses.begin(), 3);
    EXPECT_LE(*pauses.rbegin(), 6);
    EXPECT_GT(pauses.size(), 1U);

    dumbstep(walker, 0, walker.position(), 1, 1);
    const double start = walker.time_total;
    ASSERT_TRUE(settle(walker, 3));
    EXPECT_NEAR(walker.time_total - start, 1, 0.11);
}

TEST_F(Walking, FallingOverTakesTenStepsToAQuarterRoll) {
    walker.set_rotation({0.1, 0.5, 0});
    lq_fallover(walker);
    game.step(9 * step_seconds);
    EXPECT_FALSE(walker.is_queue_empty_low());
    game.step();
    EXPECT_TRUE(walker.is_queue_empty_low());
    EXPECT_EQ(walker.rotation(), (Vec3{0.1, 0.5, pi / 2}));
}

TEST_F(Walking, AWalkEndsBehindItsDestinationOrAfterThreeSeconds) {
    lq_turn2pos(walker, {4, 0, 0});
    lq_dumbwalk(walker, {4, 0, 0});
    EXPECT_TRUE(settle(walker, 3.5));
    EXPECT_GT(walker.position().x, 3.5);
    EXPECT_EQ(walker.anim, "walk");

    // Into a wall it never reaches.
    game.fill({{6, 0, -1}, {6, 1, 1}}, "default:stone");
    lq_dumbwalk(walker, {8, 0, 0});
    // Still busy at 2.9 seconds and done by 3.1, which brackets the time limit.
    game.step(2.9);
    EXPECT_FALSE(walker.is_queue_empty_low());
    EXPECT_TRUE(settle(walker, 0.2));
}

}  // namespace
}  // namespace tessalune::gantrell
