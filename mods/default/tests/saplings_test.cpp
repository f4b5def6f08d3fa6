/*
 * Tests how saplings are planted and what grows from them, with both the schematic trees and the
 * older ones built by code. Growth is started through the node's timer, by hurry or by stepping
 * the world, or by calling the grow functions of the base package directly. Those functions are
 * replaceable members, and two tests put their own in to see which one is called.
 */
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using SaplingTest = BaseTest;

struct OldSaplingTest : BaseTest {
    // The generator is fixed when the world is created, so these tests need a fixture of their
    // own.
    OldSaplingTest() : BaseTest({.terrain = "v6"}) {}
};

TEST_F(SaplingTest, EachKindGrowsItsOwnPlantInItsPlace) {
    struct Case {
        const char *sapling, *foot, *crown;
    };
    const Case cases[] = {
        {"sapling", "tree", "leaves"},
        {"junglesapling", "jungletree", "jungleleaves"},
        {"emergent_jungle_sapling", "jungletree", "jungleleaves"},
        {"pine_sapling", "pine_tree", "pine_needles"},
        {"acacia_sapling", "acacia_tree", "acacia_leaves"},
        {"aspen_sapling", "aspen_tree", "aspen_leaves"},
        {"bush_sapling", "bush_stem", "bush_leaves"},
        {"acacia_bush_sapling", "acacia_bush_stem", "acacia_bush_leaves"},
        {"pine_bush_sapling", "pine_bush_stem", "pine_bush_needles"},
        {"blueberry_bush_sapling", "blueberry_bush_leaves_with_berries",
         "blueberry_bush_leaves_with_berries"},
    };
    // Tall enough for the emergent jungle tree, whose crown must be inside the area to be counted.
    const Area plot = {{-4, -5, -4}, {4, 35, 4}};
    const std::string prefix = "default:";
    for (const auto& [sapling, foot, crown] : cases) {
        SCOPED_TRACE(sapling);
        // Clears the last plant first; otherwise its leaves could be counted for the next kind.
        game.fill(plot, "air");
        game.set_node(origin.below(), "default:dirt");
        // Two are held, so the one left over shows that planting uses up exactly one.
        ann.place(prefix + sapling + " 2", origin);
        EXPECT_EQ(ann->wielded_item().count(), 1);
        hurry(origin);
        EXPECT_EQ(name_at(origin), prefix + foot);
        EXPECT_GT(game.count(plot)[prefix + crown], 0);
    }
    EXPECT_TRUE(game.logged("ann places node default:aspen_sapling at (0,0,0)"));
    EXPECT_TRUE(game.logged("An aspen sapling grows into a tree at (0,0,0)"));
}

TEST_F(SaplingTest, WaitsForSoilAndLight) {
    game.set_node(origin.below(), "default:stone");
    game.set_node(origin, "default:pine_sapling");
    hurry(origin);
    // Two waits are covered by the one check below: stone by day, then good soil at night.
    game.set_node(origin.below(), "default:dirt_with_snow");
    set_night(true);
    hurry(origin);
    EXPECT_EQ(name_at(origin), "default:pine_sapling");

    set_night(false);
    // Both failed attempts must have left a timer running that tries again within this time; hurry
    // is not called here.
    game.step(301);
    EXPECT_EQ(name_at(origin), "default:pine_tree");
    // The ground is snowy, so the pine must come with snow on it.
    EXPECT_GT(count_near("default:snow", 16), 0);
}

TEST_F(SaplingTest, IsNotPlantedWhereItsCrownWouldReachProtectedLand) {
    game.set_node(origin.below(), "default:dirt");
    // The protected land starts at x 4. An acacia reaches 4 nodes from its sapling and would touch
    // it; an apple tree reaches 3 and may be planted, as the last lines show.
    game.protect({{4, -9, -9}, {9, 9, 9}}, "bob");
    ann.place("default:acacia_sapling", origin);
    EXPECT_EQ(name_at(origin), "air");
    EXPECT_EQ(ann->wielded_item(), "default:acacia_sapling");
    EXPECT_THAT(ann.chat_lines,
                testing::Contains("Acacia Tree Sapling will intersect protection on growth."));

    ann.place("default:sapling", origin);
    EXPECT_EQ(name_at(origin), "default:sapling");
}

TEST_F(SaplingTest, AnotherPackageCanTakeOverGrowth) {
    // The timer must go through this member, so the replacement decides alone, even without soil
    // below.
    base.grow_sapling = [&](Pos pos) { game->world.set_node(pos, "default:mese"); };
    game.set_node(origin, "default:bush_sapling");
    hurry(origin);
    EXPECT_EQ(name_at(origin), "default:mese");
}

TEST_F(SaplingTest, OldTreesGrowAroundWhatIsInTheirWay) {
    const Pos beam = {1, 4, 0};
    game.set_node(beam, "default:wood");
    base.grow_tree(origin, true);
    // The trunk is 4 or 5 nodes high, and the beam in the crown must not be overwritten.
    EXPECT_THAT(count_near("default:tree", 8), testing::AnyOf(4, 5));
    EXPECT_GT(count_near("default:apple", 8), 0);
    EXPECT_EQ(name_at(beam), "default:wood");
}

TEST_F(SaplingTest, AnOldPineHasTheSameShapeAtAnyDepth) {
    for (const Pos foot : {Pos{20, 100, 0}, Pos{20, -100, 0}}) {
        const Area plot = {foot.offset(-3, 0, -3), foot.offset(3, 16, 3)};
        game.fill(plot, "air");
        base.grow_pine_tree(foot, true);
        // The trunk is a single column, so the number of its nodes is its height.
        const int height = game.count(plot)["default:pine_tree"];
        ASSERT_THAT(height, testing::AllOf(testing::Ge(10), testing::Le(14)));
        // With a height of 10 the trunk fills 0 to 9 above the foot, and the snow lies at 12.
        EXPECT_EQ(name_at(foot.above(height + 2)), "default:snow");
        const Pos lower_cone = foot.above(height - 5);
        // The layer has 5 by 5 = 25 places, and more than half of them must be needles.
        EXPECT_GT(
            game.count({lower_cone.offset(-2, 0, -2), lower_cone.offset(2, 0, 2)})["default:pine_needles"],
            12);
    }
}

TEST_F(OldSaplingTest, TheOlderGeneratorKeepsItsOwnTrees) {
    // Each schematic tree is replaced by a function that fails the test, so under v6 none of them
    // may be called.
    base.grow_new_apple_tree = base.grow_new_jungle_tree =
        base.grow_new_pine_tree = [](Pos) { ADD_FAILURE(); };
    Pos foot = {0, 200, 0};
    for (const auto& [sapling, trunk] : {std::pair{"default:sapling", "default:tree"},
                                         {"default:junglesapling", "default:jungletree"},
                                         {"default:pine_sapling", "default:pine_tree"}}) {
        // Moves on 8 nodes each time, so that the trees do not grow into one another.
        foot.x += 8;
        game.set_node(foot.below(), "default:dirt");
        game.set_node(foot, sapling);
        base.grow_sapling(foot);
        // The fourth node from the ground must still be trunk, which rules out a tree that was
        // only begun.
        EXPECT_EQ(name_at(foot.above(3)), trunk);
    }
}

}  // namespace
}  // namespace tessalune::default_
