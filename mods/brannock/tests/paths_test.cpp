/*
 * Runs two path searches over small shapes of stone, water and snow: find_path, steered by an
 * options struct, and find_path_lite, given a body width. A test lays nodes in the world,
 * searches, and inspects the optional list of waypoints, where an empty optional means that no
 * path was found. Walking height on the flat is y = 0, so a waypoint at y = 1 stands on something
 * one node tall.
 */
#include "mods/brannock/tests/fold.h"

namespace tessalune::brannock {
namespace {

TEST_F(Meadow, TheSearchClimbsAStepButNoWall) {
    EXPECT_FALSE(find_path(game->world, {0, 0, 0}, {0, 5, 0}, {})) << "the same column";

    // A platform one node tall from x = 2 to 4: its nodes fill y = 0, so the way over it, and the
    // goal, lie at y = 1.
    game.fill({{2, 0, -20}, {4, 0, 20}}, "default:stone");
    const auto path = find_path(game->world, {0, 0, 0}, {4, 1, 0}, {.obj_height = 1});
    ASSERT_TRUE(path);
    EXPECT_EQ(path->front(), (Vec3{0, 0, 0}));
    EXPECT_EQ(path->back(), (Vec3{4, 1, 0}));
    EXPECT_TRUE(std::ranges::any_of(*path, [](Vec3 waypoint) { return waypoint.x == 2 && waypoint.y == 1; }))
        << "up the step";

    // Both ends lie at y = 0, while the wall fills y = 0 and 1, so crossing it would take a climb
    // of two nodes at once.
    game.fill({{6, 0, -20}, {6, 1, 20}}, "default:stone");
    EXPECT_FALSE(find_path(game->world, {5, 0, 0}, {7, 0, 0}, {.obj_height = 1}))
        << "a wall of two is no step";
}

TEST_F(Meadow, AWalkToTheAirEndsInItsColumn) {
    const auto path = find_path(game->world, {0, 0, 0}, {3, 4, 0}, {.obj_height = 1});
    ASSERT_TRUE(path);
    // The goal asked for was y = 4. A walker's path may end below its goal, so a caller can't tell
    // arrival by comparing the two.
    EXPECT_EQ(path->back(), (Vec3{3, 0, 0}));
}

TEST_F(Meadow, FlyersClimbAndSwimmersKeepToWater) {
    const auto flight = find_path(game->world, {0, 0, 0}, {3, 3, 0}, {.obj_height = 1, .fly = true});
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->back(), (Vec3{3, 3, 0}));

    // The pool is one node thick along z, so a waypoint off z = 8 would be out of the water.
    game.fill({{0, 0, 8}, {4, 2, 8}}, "default:water_source");
    const auto swim = find_path(game->world, {0, 1, 8}, {4, 1, 8}, {.obj_height = 1, .swim = true});
    ASSERT_TRUE(swim);
    for (const Vec3 waypoint : *swim) {
        EXPECT_EQ(waypoint.z, 8);
        EXPECT_LE(waypoint.y, 2);
    }
}

TEST_F(Meadow, ASearchGivesUpPastItsOpenBound) {
    EXPECT_FALSE(find_path(game->world, {-30, 0, -30}, {30, 0, 30}, {.obj_height = 1, .max_open = 100}));
    // The same bound is enough for five nodes, so the failure above comes from the distance and
    // not from the bound alone.
    EXPECT_TRUE(find_path(game->world, {0, 0, 0}, {5, 0, 0}, {.obj_height = 1, .max_open = 100}));
}

TEST_F(Meadow, TheLightSearchSnapsItsEndsAndLiftsOverSnow) {
    const auto path = find_path_lite(layer, {0, 0.6, 0}, {6, 0, 0}, 0.3);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->back(), (Vec3{6, 0, 0}));
    // The start's y of 0.6 would round to 1, so an exact 0 throughout shows that no waypoint keeps
    // the raw or the rounded height.
    for (const Vec3 waypoint : *path) {
        EXPECT_EQ(waypoint.y, 0);
    }

    game.set_node({4, 0, 5}, "default:snow");
    const auto over_snow = find_path_lite(layer, {0, 0, 5}, {8, 0, 5}, 0.3);
    ASSERT_TRUE(over_snow);
    // Set by a single matching waypoint. A detour round the snow would also miss its node, so
    // avoiding it isn't enough: the path has to pass over x = 4 at y = 1.
    bool lifted = false;
    for (const Vec3 waypoint : *over_snow) {
        lifted |= waypoint.x == 4 && waypoint.y == 1;
        EXPECT_NE(waypoint, (Vec3{4, 0, 5}));
    }
    EXPECT_TRUE(lifted);
}

TEST_F(Meadow, AGoalBesideTheStartStaysAndIsMovedOffAWallLikeTheOtherWaypoints) {
    // A pillar of two nodes at z = 2, two away from the goal, is still too near for a width of 1:
    // the goal shifts by -1 in both x and z.
    game.fill({{2, 0, 2}, {2, 1, 2}}, "default:stone");
    const auto path = find_path_lite(layer, {0, 0, 0}, {2, 0, 0}, 1);
    ASSERT_TRUE(path);
    ASSERT_FALSE(path->empty());
    EXPECT_EQ(path->back(), (Vec3{1, 0, -1})) << "the nearest point clear of the wall by the body's width";
}

TEST_F(Meadow, NoWaypointIsLeftTwice) {
    const auto path = find_path_lite(layer, {0, 0, 0}, {0, 0, 9}, 0.3);
    ASSERT_TRUE(path);
    for (std::size_t i = 1; i < path->size(); ++i) {
        EXPECT_NE((*path)[i], (*path)[i - 1]);
    }
    EXPECT_EQ(path->back(), (Vec3{0, 0, 9}));
}

}  // namespace
}  // namespace tessalune::brannock
