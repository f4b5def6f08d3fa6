/*
 * Checks the world's node interface: single and bulk writes, handlers, metadata, change lists,
 * voxel buffers, searches and protection. Handlers and protection listeners are installed in the
 * callback given to open, before the world is used, and they record what they are told. The tests
 * then compare those records, or the nodes read back, with exact lists, so the order of calls and
 * results counts as much as their content.
 */
#include "engine/world/tests/world_fixture.h"

namespace tessalune {
namespace {

using NodesTest = WorldFixture;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(NodesTest, SettingRunsTheHandlersInOrderAndSwappingRunsNone) {
    std::vector<std::string> calls;
    // Records the node and its metadata as they stand during the call, which shows whether a
    // handler ran before or after the change.
    const auto note = [&](const char* call, Pos pos) {
        calls.push_back(fmt::format("{} {} {}", call, name_at(pos), world->meta(pos).get_int("n")));
    };
    open([&] {
        content->edit_node("t:stone").on_destruct = [&](Pos pos) { note("destruct", pos); };
        content->edit_node("t:stone").after_destruct = [&](Pos pos, Node) { note("after", pos); };
        content->edit_node("t:ore").on_construct = [&](Pos pos) { note("construct", pos); };
    });
    NodeMeta& meta = world->meta({});
    meta.set_int("n", 7);
    world->start_timer({}, 5);
    world->swap_node({}, "t:ore");
    fill({}, "t:stone");
    EXPECT_TRUE(world->is_timer_started({}));

    world->set_node({}, "t:ore", 3);
    // The destruct handler still sees the old node and its 7, while the later two see the new node
    // and cleared metadata. That there are three entries also proves that the swap and the fill
    // before ran no handler.
    EXPECT_THAT(calls, ElementsAre("destruct t:stone 7", "after t:ore 0", "construct t:ore 0"));
    EXPECT_EQ(world->node(Pos{}).param2, 3);
    EXPECT_FALSE(world->is_timer_started({}));
    // Metadata is cleared in place, so a reference taken before the write still refers to the
    // node's metadata.
    EXPECT_EQ(&meta, &world->meta({}));
}

TEST_F(NodesTest, AHandlerThatThrowsIsReportedAndTheWriteGoesOn) {
    open([&] {
        content->edit_node("t:stone").on_destruct = [](Pos) { throw std::runtime_error("cracked"); };
    });
    world->set_node({}, "t:stone");
    EXPECT_TRUE(world->remove_node({}));
    EXPECT_EQ(name_at({}), "air");
    // The exchange empties the list of errors while checking it.
    EXPECT_THAT(std::exchange(errors, {}), ElementsAre(HasSubstr("cracked")));
}

TEST_F(NodesTest, ChangesAreListedOnceAndReadingIsNoChange) {
    open();
    world->swap_node({1, 1, 1}, "t:glass");
    world->swap_node({2, 1, 1}, "t:glass");
    world->meta({3, 1, 1}).inventory.set_size("main", 1);
    world->meta({4, 1, 1}).get_int("n");
    const auto changes = world->blocks().take_changes();
    // Blocks are listed by block position, so two swaps in one block give one entry. Metadata is
    // listed by node position, and looking at {4, 1, 1} adds none.
    EXPECT_THAT(changes.blocks, ElementsAre(Pos{}));
    EXPECT_THAT(changes.metadata, ElementsAre(Pos{3, 1, 1}));
    EXPECT_THAT(world->find_nodes_with_meta(Area::around({}, 9)), ElementsAre(Pos{3, 1, 1}));
    EXPECT_THAT(world->blocks().take_changes().blocks, ElementsAre());
}

TEST_F(NodesTest, ABufferReadAgainHoldsOnlyWhatIsThereNow) {
    open();
    fill({{0, 0, 0}, {15, 15, 15}}, "t:stone");
    VoxelBuffer buffer(Area{});
    world->read_buffer({{0, 0, 0}, {0, 0, 0}}, buffer);
    // One node was asked for, but the buffer widens to the whole block around it.
    EXPECT_EQ(buffer.get({15, 15, 15}).id, content->id("t:stone"));
    // Of the same size, where nothing is loaded.
    constexpr Pos far{1600, 0, 0};
    world->read_buffer({far, far}, buffer);
    EXPECT_EQ(buffer.area(), nodes_of(blocks_of(Area{far, far})));
    // A buffer of unchanged size could keep its old voxels, so land that is not loaded must be
    // written over as ignore, or the stone would still show.
    EXPECT_EQ(buffer.get(far.offset(15, 15, 15)).id, ignore_id);
}

TEST_F(NodesTest, OnlyThePartOfABufferThatIsAskedForIsWritten) {
    open();
    fill({{0, 0, 0}, {31, 3, 3}}, "t:stone");
    VoxelBuffer buffer = world->read_buffer({{0, 0, 0}, {31, 3, 3}});
    for (const Pos pos : {Pos{2, 1, 1}, Pos{20, 1, 1}, Pos{3, 2, 1}}) {
        buffer.set(pos, content->id("t:glass"));
    }
    // The area crosses from the first block into the second. The glass at {3, 2, 1} shares a block
    // with {2, 1, 1} but lies above the area, so the limit holds per node and not per block.
    world->write_buffer(buffer, {{2, 1, 1}, {25, 1, 1}});
    EXPECT_EQ(name_at({2, 1, 1}), "t:glass");
    EXPECT_EQ(name_at({20, 1, 1}), "t:glass");
    EXPECT_EQ(name_at({3, 2, 1}), "t:stone");
}

TEST_F(NodesTest, SearchesKeepTheirOrderAcrossBlocks) {
    open();
    const Pos a{-1, 0, 1}, b{1, 0, -1}, c{-1, 2, -1}, covered{1, -1, -1};
    for (const Pos pos : {a, b, c, covered}) {
        world->set_node(pos, pos == a ? "t:ore" : "t:stone");
    }
    const Area area = Area::around({}, 2);
    // Here z varies slowest, then y, then x, even though the nodes lie in different blocks.
    EXPECT_THAT(world->find_nodes_in_area(area, "group:rock"), ElementsAre(covered, b, c, a));
    // This search goes by x first and then z. The covered node has b right above it and drops out.
    EXPECT_THAT(world->find_nodes_under_air(area, "group:rock"), ElementsAre(c, a, b));

    EXPECT_EQ(world->find_node_near(covered, 3, "t:stone"), b);
    EXPECT_EQ(world->find_node_near(covered, 3, "t:stone", true), covered);
    EXPECT_EQ(world->find_node_near(covered, 1, "t:ore"), std::nullopt);
    // Distance is the largest difference along one axis: from covered to a it is 2, 1 and 2, so a
    // radius of 2 is enough.
    EXPECT_EQ(world->find_node_near(covered, 2, "t:ore"), a);
    EXPECT_EQ(world->find_node_near({30, 0, 0}, 2, "ignore"), (Pos{32, 0, 0}));
}

TEST_F(NodesTest, TheProtectionLatticeIncludesTheCorners) {
    std::vector<int> asked;
    open([&] {
        world->protection.add([&](Pos pos, const std::string&) {
            asked.push_back(pos.x);
            return pos.x == 9 ? Protection::refused : Protection::pass;
        });
    });
    EXPECT_EQ(world->is_area_protected({{0, 0, 0}, {9, 0, 0}}, "zoe"), (Pos{9, 0, 0}));
    // The points asked are 3 apart and include both ends. The refusal at 9 would be missed if the
    // far corner were left out.
    EXPECT_THAT(asked, ElementsAre(0, 3, 6, 9));
    EXPECT_EQ(world->is_area_protected({}, "zoe"), std::nullopt);
}

TEST_F(NodesTest, TheNewestProtectionListenerThatDoesNotPassDecides) {
    // The older refuses everyone but "ann" at x 0 to 9; the newer allows "bob" at x 5 and passes elsewhere.
    open([&] {
        world->protection.add([](Pos pos, const std::string& name) {
            return pos.x < 10 && name != "ann" ? Protection::refused : Protection::pass;
        });
        world->protection.add([](Pos pos, const std::string& name) {
            return pos.x == 5 && name == "bob" ? Protection::allowed : Protection::pass;
        });
    });
    struct Case {
        int x;
        std::string name;
        bool is_protected;
    };
    // Bob at x 5 shows that the newer listener is heard first. With no name at x 5 it passes and
    // the older one refuses, and where both pass, as for ann at x 4, the node is free.
    for (const auto& [x, name, is_protected] :
         {Case{5, "bob", false}, Case{5, "", true}, Case{4, "bob", true}, Case{4, "ann", false},
          Case{12, "bob", false}}) {
        EXPECT_EQ(world->is_protected({x, 0, 0}, name), is_protected) << x << " " << name;
    }
}

}  // namespace
}  // namespace tessalune
