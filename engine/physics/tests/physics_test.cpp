/*
 * Tests how bodies move and collide, what rays meet and which paths are found. Every test gets a
 * fresh world from the fixture, adds its nodes, then pushes the body in steps of 0.05 or asks the
 * functions directly. The expected numbers follow from the shapes: a full node reaches 0.5 each
 * way from its whole position, and the body 0.3 sideways from its own.
 */
#include <gmock/gmock.h>

#include "engine/core/random.h"
#include "engine/physics/collision.h"
#include "engine/physics/grid_path.h"
#include "engine/physics/rays.h"

namespace tessalune {
namespace {

/// A stone floor with its top at 0.5, loaded from -32 to 31 on each axis.
class Physics : public testing::Test {
protected:
    Physics() {
        content.register_node("a:stone", {}, {});
        content.register_node("a:slab", {}, {.node_box = fixed_box({-0.5, -0.5, -0.5, 0.5, 0, 0.5})});
        content.register_node("a:door", {}, {.node_box = fixed_box({-0.5, -0.5, -0.5, -0.4, 1.5, 0.5})});
        // Reaches half a node out of its back, which its param2 turns.
        content.register_node(
            "a:ledge", {},
            {.paramtype2 = Param2::facedir, .node_box = fixed_box({-0.5, -0.5, -0.5, 0.5, -0.4, 1.0})});
        content.register_node(
            "a:water", {}, {.walkable = false, .pointable = false, .liquid = {.type = LiquidType::source}});
        const NodeBox fence = {.type = NodeBox::Type::connected,
                               .fixed = {{-0.1, -0.5, -0.1, 0.1, 0.5, 0.1}},
                               .connect_back = {{-0.1, -0.5, 0.1, 0.1, 0.5, 0.5}}};
        content.register_node("a:fence", {}, {.node_box = fence, .connects_to = {"a:stone"}});
        content.freeze();
        for (const Pos block : Area{{-2, -2, -2}, {1, 1, 1}}) {
            map.insert(block, Block({air_id}));
        }
        fill({{-32, 0, -32}, {31, 0, 31}}, "a:stone");
    }

    void fill(const Area& area, std::string_view name) {
        const ContentId id = content.id(name);
        for (const Pos pos : area) {
            map.set_voxel(pos, {id});
        }
    }
    void put(Pos pos, std::string_view name) { fill({pos, pos}, name); }

    // Sets the sideways speed anew before each step but keeps the vertical one, so that gravity
    // builds up. The result is that of the last step alone.
    MoveResult push(Vec3 velocity, int steps) {
        MoveResult result;
        for (int step = 0; step < steps; ++step) {
            body.velocity = velocity.with_y(body.velocity.y);
            result = move_body(map, body, 0.05);
        }
        return result;
    }

    Content content;
    Map map{content};
    Body body = {.box = {-0.3, 0, -0.3, 0.3, 1.7, 0.3}, .position = {0, 0.5, 0}, .acceleration = {0, -10, 0}};
};

TEST_F(Physics, ABodyComesToRestExactly) {
    for (const Box box : {body.box, Box{}, Box{-3.75, -0.01, -3.75, 3.75, 5, 3.75}}) {
        body.box = box;
        body.position = {0.5, 9.37, 0.5};
        body.velocity = {0, -60, 0};
        // At 60 down, a step covers at least 3 nodes, so the fall is over well within ten steps
        // and the last one finds the body at rest.
        const MoveResult result = push({}, 10);
        EXPECT_EQ(body.position, (Vec3{0.5, 0.5 - box.min.y, 0.5}));
        EXPECT_EQ(body.velocity, Vec3{});
        EXPECT_TRUE(result.touching_ground);
        EXPECT_EQ(result.collisions.size(), 1);
    }
}

TEST_F(Physics, SeamsCatchNothing) {
    // The wall's face is at x = 0.5, so the body touches it from the start at 0.2. It falls and
    // slides across the seams for 40 steps: 5 * 0.05 * 40 = 10 along z. The two collisions of the
    // last step are the wall and the floor.
    fill({{1, 1, -9}, {1, 9, 20}}, "a:stone");
    body.position = {0.2, 5.5, 0.2};
    const MoveResult result = push({2, 0, 5}, 40);
    EXPECT_DOUBLE_EQ(body.position.x, 0.2);
    EXPECT_EQ(body.position.y, 0.5);
    EXPECT_NEAR(body.position.z, 10.2, 1e-9);
    EXPECT_EQ(body.velocity, (Vec3{0, 0, 5}));
    EXPECT_EQ(result.collisions.size(), 2);
}

TEST_F(Physics, StepsUpWhatIsLowEnoughAndHasRoom) {
    const auto height_reached = [&](double step_height, double gravity) {
        body = {body.box, {0, 0.5, 0}, {}, {0, -gravity, 0}, step_height};
        // Fifteen steps at 4 lead from x = 0 to 3, well onto the nodes, which begin at 1.5, unless
        // the body is held up there.
        push({4, 0, 0}, 15);
        return body.position.y;
    };
    fill({{2, 1, 0}, {5, 1, 0}}, "a:slab");
    EXPECT_EQ(height_reached(0.6, 10), 1);
    EXPECT_EQ(body.velocity.x, 4);
    EXPECT_EQ(height_reached(0.6, 0), 1);
    EXPECT_EQ(height_reached(0.4, 10), 0.5);
    fill({{2, 1, 0}, {5, 2, 0}}, "a:stone");
    EXPECT_EQ(height_reached(1.1, 10), 0.5);
    EXPECT_EQ(height_reached(2.51, 10), 2.5);
    // Its underside is at 2.5: the body, 1.7 high, fits below it but has no room to rise by 2 in
    // front of the wall.
    put({1, 3, 0}, "a:stone");
    EXPECT_EQ(height_reached(2.51, 10), 0.5);
}

TEST_F(Physics, NoMoveEndsInsideANode) {
    Random random(7);
    for (int count = 0; count < 600; ++count) {
        const char* names[] = {"a:stone", "a:slab", "a:door"};
        put({random.integer(-9, 9), random.integer(1, 9), random.integer(-9, 9)}, random.pick(names));
    }
    fill({{0, 1, 0}, {0, 2, 0}}, "air");
    body.step_height = 0.6;
    for (int step = 0; step < 3000; ++step) {
        // Whole speeds bring about the exact meetings of edges and corners.
        const Pos speed = {random.integer(-30, 30), random.integer(-30, 30), random.integer(-30, 30)};
        // Taking off the position draws the body back when it strays: at x = 20 the speed lies
        // between -50 and 10. The rounding keeps it whole.
        body.velocity = speed - body.position.rounded();
        move_body(map, body, 0.05);
        ASSERT_FALSE(overlaps_nodes(map, body.box.moved(body.position))) << step;
    }
}

TEST_F(Physics, BoxesReachOutOfTheirNodeAndJoinUp) {
    put({3, 1, 0}, "a:door");
    // The door's box goes up to 2.5, while its cell ends at 1.5. The body flies at 2, through the
    // cell above, and the collision must still name the door's node.
    body = {.box = {-0.1, 0, -0.1, 0.1, 0.2, 0.1}, .position = {0, 2, 0}};
    EXPECT_EQ(push({60, 0, 0}, 1).collisions.at(0).node, (Pos{3, 1, 0}));

    // Lies 0.3 behind the middle of the post: beyond the post itself, which ends at 0.1, but
    // within the arm from 0.1 to 0.5 that stone behind it brings out.
    const Box beside_post = Box{}.grown(0.05).moved({0, 1, 5.3});
    put({0, 1, 5}, "a:fence");
    EXPECT_FALSE(overlaps_nodes(map, beside_post));
    put({0, 1, 6}, "a:stone");
    EXPECT_TRUE(overlaps_nodes(map, beside_post));
}

TEST_F(Physics, TurnedBoxesReachOutOfTheirNodeEveryWay) {
    // Facing 0 to 3 turn the overhang of the ledge at (0, 1, 0) to +z, +x, -z and -x; facing 20 turns it
    // upside down, with its plate at the top of the node.
    const std::pair<int, Vec3> cases[] = {
        {0, {0, 3, 0.8}}, {1, {0.8, 3, 0}}, {2, {0, 3, -0.8}}, {3, {-0.8, 3, 0}}, {20, {0, 3, 0.8}}};
    for (const auto& [facing, above_overhang] : cases) {
        map.set_voxel({0, 1, 0}, {.id = content.id("a:ledge"), .param2 = static_cast<std::uint8_t>(facing)});
        body = {.box = Box{}.grown(0.05), .position = above_overhang, .acceleration = {0, -10, 0}};
        const MoveResult result = push({}, 40);
        EXPECT_TRUE(result.touching_ground) << facing;
        ASSERT_FALSE(result.collisions.empty()) << facing;
        EXPECT_EQ(result.collisions.back().node, (Pos{0, 1, 0})) << facing;
        // The plate's top is at 0.6, or at 1.5 when upside down, and the body reaches 0.05 below
        // its middle. On the floor it would rest at 0.55 instead.
        EXPECT_NEAR(body.position.y, facing == 20 ? 1.55 : 0.65, 1e-9) << facing;
    }
}

TEST_F(Physics, ObstaclesCarryButDoNotTrap) {
    const Obstacle obstacles[] = {{full_node_box.moved({0, 5, 0})}, {full_node_box.moved({0, 2, 0})}};
    // The body starts inside the first obstacle, which spans 4.5 to 5.5, and has to drop out of it
    // onto the second, whose top is at 2.5.
    body.position.y = 5;
    EXPECT_TRUE(move_body(map, body, 1, obstacles).standing_on_object);
    EXPECT_EQ(body.position.y, 2.5);
}

TEST_F(Physics, AbsurdSpeedsEndAtTheEdgeOfWhatIsLoaded) {
    push({1e200, 0, 0}, 1);
    EXPECT_DOUBLE_EQ(body.position.x, 31.2);
    push({std::nan(""), 0, 0}, 1);
    EXPECT_DOUBLE_EQ(body.position.x, 31.2);
    EXPECT_EQ(body.velocity, Vec3{});
    // Cells that are not loaded are not air, so they end the line of sight; the ray upwards finds
    // nothing in them to point at.
    EXPECT_EQ(first_obstruction(map, {0, 2, 0}, {1e200, 2, 0}), (Pos{32, 2, 0}));
    EXPECT_FALSE(first_node_on_ray(map, {0, 2, 0}, {0, 1e200, 0}).is_node());
}

TEST_F(Physics, RaysMeetSelectionBoxesNearestFirst) {
    put({1, 2, 0}, "a:water");
    put({2, 2, 0}, "a:slab");
    put({3, 1, 0}, "a:door");
    put({4, 2, 0}, "a:stone");
    const Vec3 from = {0, 2.25, 0};
    const Vec3 to = {8, 2.25, 0};
    std::vector<int> met;
    cast_ray(map, from, to, true, [&](const PointedThing& pointed) {
        met.push_back(pointed.under.x);
        return true;
    });
    // At 2.25 the line passes over the slab, whose top is at 2, but meets the door: its node lies
    // one lower, yet its box reaches 2.5.
    EXPECT_THAT(met, testing::ElementsAre(1, 3, 4));

    const PointedThing door = first_node_on_ray(map, from, to);
    EXPECT_EQ(door.above, (Pos{2, 1, 0}));
    EXPECT_EQ(door.point, (Vec3{2.5, 2.25, 0}));
    EXPECT_EQ(first_obstruction(map, from, to), (Pos{1, 2, 0}));
    EXPECT_TRUE(line_of_sight(map, {0, 1, 0}, {-7.3, 9, -4}));
}

TEST_F(Physics, PathsJumpOrGoAroundWithinTheirLimits) {
    fill({{2, 1, -3}, {2, 1, 3}}, "a:stone");
    const Pos from = {0, 1, 0};
    const Pos to = {4, 1, 0};
    EXPECT_EQ(find_grid_path(map, from, to), (std::vector<Pos>{from, {1, 1, 0}, {2, 2, 0}, {3, 1, 0}, to}));
    // Around the wall the path goes out to z = 4 or -4 and back, 8 steps, plus 4 along x: 12
    // steps, so 13 cells.
    EXPECT_EQ(find_grid_path(map, from, to, {.max_jump = 0}).value().size(), 13);
    EXPECT_EQ(find_grid_path(map, from, to, {.max_drop = 0}).value().size(), 13);
    // The search box now spans z from -3 to 3, which the wall fills from side to side.
    EXPECT_FALSE(find_grid_path(map, from, to, {.search_distance = 3, .max_jump = 0}));
    EXPECT_FALSE(find_grid_path(map, from, {2, 1, 0}));
}

TEST_F(Physics, APathSearchInSlicesFindsWhatTheWholeOneFinds) {
    fill({{2, 1, -3}, {2, 1, 3}}, "a:stone");
    const Pos from = {0, 1, 0};
    const Pos to = {4, 1, 0};
    GridPathSearch search(map, from, to, {.max_jump = 0});
    int slices = 1;
    while (!search.advance(map, 3)) {
        EXPECT_FALSE(search.done());
        ++slices;
    }
    // Three slices would reach nine cells, and the path alone has 13.
    EXPECT_GT(slices, 3) << "each slice reaches at most three more cells";
    EXPECT_EQ(search.result(), find_grid_path(map, from, to, {.max_jump = 0}));
    EXPECT_TRUE(search.advance(map, 3)) << "a finished search stays finished";

    GridPathSearch walled(map, from, {2, 1, 0});
    EXPECT_TRUE(walled.advance(map, 1)) << "an end inside a wall has no ground to stand on";
    EXPECT_FALSE(walled.result());

    GridPathSearch boxed(map, from, to, {.search_distance = 3, .max_jump = 0});
    while (!boxed.advance(map, 5)) {
    }
    EXPECT_FALSE(boxed.result()) << "no way within its box";
}

}  // namespace
}  // namespace tessalune
