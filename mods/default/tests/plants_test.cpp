/*
 * Tests how fruit, grass, cactus, kelp and coral are placed, dug and grown back. A typical test
 * sets up the ground around the origin, lets ann place or dig, and calls hurry so that growth need
 * not be waited for. Light is switched through set_night, and protected areas belong to bob, so
 * that ann is refused there.
 */
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using PlantTest = BaseTest;

TEST_F(PlantTest, AWildAppleGrowsBackByDayWhileLeavesAreNear) {
    game.set_node(origin.above(), "default:leaves");
    game.set_node(origin, "default:apple");
    ASSERT_TRUE(ann.dig(origin));
    set_night(true);
    hurry(origin);
    // At night the attempt fails, but the mark must stay, or the apple could not return by day.
    EXPECT_EQ(name_at(origin), "default:apple_mark");
    set_night(false);
    hurry(origin);
    EXPECT_EQ(name_at(origin), "default:apple");

    ann.wield("");
    ASSERT_TRUE(ann.dig(origin));
    // Leaves of another tree do not keep the mark: it gives way to air instead of an apple.
    game.set_node(origin.above(), "default:jungleleaves");
    hurry(origin);
    EXPECT_EQ(name_at(origin), "air");
}

TEST_F(PlantTest, APlacedAppleDoesNotMultiplyAndFeedsOnce) {
    // With leaves beside it, the apple would grow back if it were wild, so only its having been
    // placed prevents that.
    game.set_node(origin.below(), "default:leaves");
    ann.place("default:apple", origin);
    ASSERT_TRUE(ann.dig(origin));
    EXPECT_EQ(name_at(origin), "air");

    ann->set_hp(10);
    // Eats the apple just dug: health goes from 10 to 12 and the apple is used up.
    ann.use();
    EXPECT_EQ(ann->hp(), 12);
    EXPECT_EQ(ann.count("default:apple"), 0);
}

TEST_F(PlantTest, BlueberriesGrowBackOnTheBareBush) {
    game.set_node(origin, "default:blueberry_bush_leaves_with_berries");
    ASSERT_TRUE(ann.dig(origin));
    EXPECT_EQ(ann.count("default:blueberries"), 1);
    EXPECT_EQ(name_at(origin), "default:blueberry_bush_leaves");
    hurry(origin);
    EXPECT_EQ(name_at(origin), "default:blueberry_bush_leaves_with_berries");
}

TEST_F(PlantTest, GrassIsPlacedInEveryHeightAndComesBackAsTheFirst) {
    game.set_node(origin.below(), "default:dirt");
    ann.wield("default:dry_grass_1 10");
    std::set<std::string> heights;
    // Sixty rounds make it very unlikely to miss a height: if all five are equally likely, the
    // chance is about 5 * 0.8^60, or 1 in 130,000.
    for (int round = 0; round < 60; ++round) {
        ann.click(origin.below());
        // Each click takes one from a stack of 10, so this holds in later rounds only if digging
        // gave back the first height, whichever one stood there.
        EXPECT_EQ(ann->wielded_item(), "default:dry_grass_1 9");
        heights.insert(name_at(origin));
        ASSERT_TRUE(game->actions.dig_node(origin, ann.player()));
    }
    EXPECT_EQ(heights.size(), 5u);

    game.protect({origin, origin}, "bob");
    ann.click(origin.below());
    EXPECT_EQ(ann->wielded_item(), "default:dry_grass_1 10");
}

// On dirt the seedling dies, whereas in the dark it merely waits and can still grow.
TEST_F(PlantTest, ACactusSeedlingWaitsForLightAndDiesWithoutSand) {
    game.set_node(origin.below(), "default:dirt");
    ann.place("default:large_cactus_seedling", origin);
    hurry(origin);
    EXPECT_EQ(name_at(origin), "air");

    game.set_node(origin.below(), "default:silver_sand");
    game.set_node(origin, "default:large_cactus_seedling");
    set_night(true);
    hurry(origin);
    EXPECT_EQ(name_at(origin), "default:large_cactus_seedling");
    set_night(false);
    hurry(origin);
    EXPECT_EQ(name_at(origin), "default:cactus");
}

TEST_F(PlantTest, KelpRootsInSandUnderDeepWaterAndLeavesTheSand) {
    game.set_node(origin.below(), "default:stone");
    game.set_node(origin, "default:sand");
    // Three nodes of water are too shallow, so the sand stays as it is.
    game.fill({origin.above(), origin.above(3)}, "default:water_source");
    ann.place("default:sand_with_kelp 2", origin.above());
    EXPECT_EQ(name_at(origin), "default:sand");

    game.fill({origin.above(), origin.above(6)}, "default:water_source");
    ann.click(origin);
    EXPECT_EQ(name_at(origin), "default:sand_with_kelp");
    EXPECT_THAT(game.node(origin).param2, testing::AnyOf(64, 80, 96));
    EXPECT_EQ(ann.count("default:sand_with_kelp"), 1);

    ASSERT_TRUE(ann.dig(origin));
    EXPECT_EQ(ann.count("default:sand_with_kelp"), 2);
    // Only the water from 4 to 6 nodes above the sand is protected, yet planting is refused: the
    // room the kelp grows into counts too.
    game.protect({origin.above(4), origin.above(6)}, "bob");
    ann.click(origin);
    EXPECT_EQ(name_at(origin), "default:sand");
    EXPECT_THAT(ann.chat_lines, testing::Contains("Node is protected"));
}

TEST_F(PlantTest, CoralRootsInASkeletonThatTouchesTheSea) {
    const Pos side = {1, 0, 0};
    game.set_node(origin, "default:coral_skeleton");
    // River water above the skeleton does not do, although sea water touches its side. What counts
    // is the node in front of the clicked face.
    game.set_node(origin.above(), "default:river_water_source");
    game.set_node(side, "default:water_source");
    ann.place("default:coral_pink", origin.above());
    EXPECT_EQ(name_at(origin), "default:coral_skeleton");

    ann.click(origin, side);
    EXPECT_EQ(name_at(origin), "default:coral_pink");
    EXPECT_EQ(ann.count("default:coral_pink"), 0);

    ASSERT_TRUE(ann.dig(origin));
    // Only the water at the side is protected, but the log names the skeleton's own position.
    game.protect({side, side}, "bob");
    ann.click(origin, side);
    EXPECT_EQ(name_at(origin), "default:coral_skeleton");
    EXPECT_TRUE(game.logged("ann tried to place default:coral_pink at protected position (0,0,0)"));
}

}  // namespace
}  // namespace tessalune::default_
