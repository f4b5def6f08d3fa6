/*
 * Plays one simulated player against a small world to check digging, placing, reach, falling nodes
 * and item pickup. Ann stands three nodes from the origin, where most tests put the node they act
 * on, and the results are read back from her inventory, the nodes and the entities.
 */
#include "engine/server/tests/small_world.h"

namespace tessalune {
namespace {

struct ActionsTest : testing::Test {
    SmallWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 3});
};

TEST_F(ActionsTest, AToolBreaksOnItsLastUseAndLeavesToTheHandWhatItCannotDig) {
    EXPECT_FALSE(ann.dig({0, -1, 0}));
    ann.wield("kit:pick");
    game.set_node({}, "kit:clay");
    EXPECT_EQ(ann.dig({}), 1.0);
    // The pick has no dig time for soft nodes, so the hand dug the clay in its own 1.0 s and the
    // pick took no wear.
    EXPECT_EQ(ann->wielded_item().wear(), 0);

    // Two uses, tripled for a node one level below the tool's.
    for (int x = -3; x < 3; ++x) {
        EXPECT_EQ(ann->wielded_item().name(), "kit:pick");
        EXPECT_EQ(ann.dig({x, -1, 1}), 2.0);
    }
    EXPECT_EQ(ann.count("kit:pick"), 0);
    EXPECT_EQ(ann.count("kit:rock"), 6);
}

TEST_F(ActionsTest, RefusedActionsChangeNothing) {
    // The loop undoes the first three obstacles by moving, granting and respawning. Nothing lifts
    // the protection, so it has to stay last.
    const std::pair<const char*, std::function<void()>> obstacles[] = {
        {"out of reach",
         [&] {
             ann.move_to({0, 0, 9});
         }},
        {"no privilege", [&] { game->privileges.set("ann", "interact", false); }},
        {"dead", [&] { ann->set_hp(0); }},
        {"protected", [&] { game.protect(Area::around({}, 2), "bob"); }},
    };
    for (const auto& [name, arrange] : obstacles) {
        ann.respawn();
        ann.grant("interact");
        ann.move_to({0, 0, 3});
        game.set_node({}, "kit:clay");
        arrange();
        ann.place("kit:rock", {0, 1, 0});
        EXPECT_FALSE(ann.dig({})) << name;
        EXPECT_TRUE(game.node({0, 1, 0}).is_air()) << name;
        EXPECT_EQ(ann.count("kit:rock"), 1) << name;
    }
}

// A rider's camera may sit far from their seat; they reach what lies near either.
TEST_F(ActionsTest, APlayerReachesFromTheirCameraAsFromTheirEye) {
    game.set_node({}, "kit:clay");
    ann.move_to({0, 8, 0});
    EXPECT_FALSE(ann.dig({}));
    // The offset counts in tenths of a node: -60 lowers the camera by 6, which brings the clay at
    // the origin within reach.
    ann->eye_offset.set({.first_person = {0, -60, 0}});
    EXPECT_NEAR(ann->camera_position().y, ann->eye_position().y - 6, 1e-9);
    EXPECT_TRUE(ann.dig({}));
    game.set_node({0, 11, 0}, "kit:clay");
    EXPECT_TRUE(ann.dig({0, 11, 0})) << "the body's own eye still reaches";
}

TEST_F(ActionsTest, AColumnFallsWholeWithItsMetadataAndShedsWhatItCarried) {
    game.set_node({0, 3, 0}, "kit:clay");
    game.fill({{0, 4, 0}, {0, 8, 0}}, "kit:sand");
    game.set_node({0, 9, 0}, "kit:reed");
    game.meta({0, 4, 0}).set_string("mark", "lowest");
    ann.dig({0, 3, 0});
    game.step(3);

    // Sand from y = 4 to 8 comes down four nodes onto the floor, to y = 0 to 4. The marked lowest
    // one lands at the origin, so the order of the column is kept.
    EXPECT_EQ(game.count({{0, 0, 0}, {0, 4, 0}})["kit:sand"], 5);
    EXPECT_EQ(game.meta({}).get_string("mark"), "lowest");
    EXPECT_EQ(game.dropped("kit:reed"), 1);
    EXPECT_EQ(game.dropped("kit:sand"), 0);
}

TEST_F(ActionsTest, DroppedItemsMergeAndArePickedUpWithAPunch) {
    game->objects.add_item({0, 1, 0}, "kit:clay 60");
    game->objects.add_item({0.3, 2, 0}, "kit:clay 30");
    game->objects.add_item({0.3, 3, 0}, "kit:clay 30");
    EXPECT_FALSE(game->objects.add_item({}, "no:such"));
    game.step(2);
    // The three stacks hold 120 clay; one merge leaves two entities, and the punches must bring in
    // all 120.
    ASSERT_EQ(game.entities().size(), 2);

    for (const ObjectRef& item : game.entities()) {
        ann.punch(item);
    }
    EXPECT_EQ(ann.count("kit:clay"), 120);
    EXPECT_TRUE(game.entities().empty());
}

}  // namespace
}  // namespace tessalune
