/*
 * Runs liquids in an open world and checks where they have got to after a set time. A test places
 * sources, lets game time pass, then reads single nodes or counts the flowing ones near the
 * origin. The flat floor makes a spread countable: a reach of r steps covers 4 * (1 + ... + r)
 * nodes around one source, so 8 steps give 144 and 3 give 24.
 */
#include "engine/world/tests/world_fixture.h"

namespace tessalune {
namespace {

class LiquidsTest : public WorldFixture {
protected:
    // The player in the origin's block keeps the blocks there awake. The floor stops liquids from
    // falling and is wide enough that no flow in these tests reaches its edge.
    void open_with_floor(const std::function<void()>& set_up = {}) {
        player_blocks = {{}};
        open(set_up);
        fill({{-16, -1, -16}, {31, -1, 31}}, "t:stone");
    }
    std::size_t count(const char* name) const {
        return world->find_nodes_in_area(Area::around({}, 40), name).size();
    }
};

TEST_F(LiquidsTest, WaterSpreadsToItsRangeAndDrainsAway) {
    int drained = 0;
    open_with_floor([&] { world->on_liquid_drained.add([&](Pos) { ++drained; }); });
    world->set_node({0, 0, 0}, "t:water");
    pass_seconds(5);
    for (int x = 1; x <= 8; ++x) {
        // The level drops by one with each step from the source: 7 at x 1, down to 0 at x 8, where
        // the flow ends.
        EXPECT_EQ(world->node(Pos{x, 0, 0}), Node(content->node("t:water_flowing"), 8 - x));
    }
    EXPECT_EQ(count("t:water_flowing"), 144);

    world->remove_node({0, 0, 0});
    pass_seconds(10);
    EXPECT_EQ(count("t:water_flowing"), 0);
    EXPECT_GE(drained, 144);
}

TEST_F(LiquidsTest, AHoleThatABufferOpensBesideWaterFillsWithIt) {
    open_with_floor();
    fill({{2, 0, 2}, {20, 8, 8}}, "t:stone");
    // One source inside a block, and one just across the border of the next.
    for (const Pos source : {Pos{5, 5, 5}, Pos{16, 5, 5}}) {
        world->set_node(source, "t:water");
    }
    // Until this write, stone closes in both sources. The write has to wake water in the hole's
    // own block (5 beside 6) and in the neighbouring block (16 beside 15).
    VoxelBuffer buffer = world->read_buffer({{0, 0, 0}, {31, 15, 15}});
    for (const Pos hole : {Pos{6, 5, 5}, Pos{15, 5, 5}}) {
        buffer.set(hole, air_id);
    }
    world->write_buffer(buffer);
    pass_seconds(2);
    EXPECT_EQ(name_at({6, 5, 5}), "t:water_flowing");
    EXPECT_EQ(name_at({15, 5, 5}), "t:water_flowing");
}

TEST_F(LiquidsTest, LavaIsSlowAndShortAndGlows) {
    open_with_floor();
    world->set_node({0, 0, 0}, "t:lava");
    pass_seconds(2);
    EXPECT_EQ(count("t:lava_flowing"), 4);
    pass_seconds(10);
    EXPECT_EQ(count("t:lava_flowing"), 24);
    EXPECT_EQ(world->light({4, 0, 0}, 0), 12);
}

TEST_F(LiquidsTest, WaterFallsOffALedgeAndSpreadsAtTheBottom) {
    open_with_floor();
    world->set_node({0, 5, 0}, "t:stone");
    world->set_node({0, 6, 0}, "t:water");
    pass_seconds(8);
    // Param2 joins the level in the low bits, 7, with 8 as the mark of falling water.
    EXPECT_EQ(world->node(Pos{1, 3, 0}), Node(content->node("t:water_flowing"), 7 | 8));
    EXPECT_EQ(name_at({2, 6, 0}), "air");
    // The fall lands at x 1 with level 7 and loses one level per step from there, so it gives out
    // at x 8.
    EXPECT_EQ(name_at({8, 0, 0}), "t:water_flowing");
    EXPECT_EQ(name_at({9, 0, 0}), "air");
}

TEST_F(LiquidsTest, OnlyARenewableLiquidMakesASourceBetweenTwo) {
    open_with_floor();
    for (const int x : {-1, 1}) {
        world->set_node({x, 0, 0}, "t:water");
        world->set_node({x, 0, 20}, "t:lava");
    }
    pass_seconds(8);
    // The water at x -1 and 1 turns the node between them into a third source. The lava lies 20
    // nodes off, so the two liquids do not meet.
    EXPECT_EQ(count("t:water"), 3);
    EXPECT_EQ(count("t:lava"), 2);
}

TEST_F(LiquidsTest, AFloodableNodeMayKeepTheLiquidOut) {
    open_with_floor([&] {
        content->edit_node("t:torch").on_flood = [](Pos pos, Node old_node, Node liquid) {
            EXPECT_TRUE(old_node.is("t:torch") && liquid.is("t:water_flowing"));
            // True keeps the node, so the torch at x -1 stays and the one at x 1 is washed away
            // together with its metadata.
            return pos.x < 0;
        };
    });
    world->set_node({-1, 0, 0}, "t:torch");
    world->set_node({1, 0, 0}, "t:torch");
    world->meta({1, 0, 0}).set_int("lit", 1);
    world->set_node({0, 0, 0}, "t:water");
    pass_seconds(2);
    EXPECT_EQ(name_at({-1, 0, 0}), "t:torch");
    EXPECT_EQ(name_at({1, 0, 0}), "t:water_flowing");
    EXPECT_EQ(world->find_meta({1, 0, 0}), nullptr);
}

TEST_F(LiquidsTest, AFlowGoesOnAfterARestart) {
    open_with_floor();
    world->set_node({13, 0, 0}, "t:water");
    pass_seconds(0.4);
    // Just the first ring is wet when the world closes, so the other 140 nodes depend on pending
    // flow that outlasts the reopening.
    ASSERT_EQ(count("t:water_flowing"), 4);
    open();
    pass_seconds(5);
    EXPECT_EQ(count("t:water_flowing"), 144);
}

TEST_F(LiquidsTest, NewLandLetsItsWaterIntoCavesAndIntoLaterChunks) {
    options.source = &land;
    land.decorate = [&](NewChunk& made) {
        if (made.chunk.area.contains({})) {
            // This is the chunk's last column along x. The water there has to flow on once the
            // next chunk is made, 8 steps to x 55.
            made.voxels.set({47, 1, 0}, content->id("t:water"));
            made.voxels.set({5, -5, 5}, content->id("t:water"));
            made.voxels.set({5, -6, 5}, air_id);
        }
    };
    open();
    world->generate_area({});
    pass_seconds(5);
    EXPECT_EQ(name_at({5, -6, 5}), "t:water_flowing");
    world->generate_area(Area::around({48, 0, 0}, 0));
    pass_seconds(5);
    EXPECT_EQ(name_at({55, 1, 0}), "t:water_flowing");
}

}  // namespace
}  // namespace tessalune
