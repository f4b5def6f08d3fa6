/*
 * Tests the slow changes that the world makes by itself: cooling lava, growing cactus and papyrus,
 * spreading grass and moss, flowing water and burning items. Processes that strike at random are
 * given many nodes to work on and are awaited with comes_to_be. Where single conditions matter,
 * the grow functions are called directly, so that neither chance nor time plays a part.
 */
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

struct ProcessTest : BaseTest {
    /// The slowest process strikes a node about once an hour, so these wait for the first of many.
    bool comes_to_be(const std::string& node) {
        // Looks for the node within 5 nodes of the origin, so whatever a test builds must be that
        // close.
        return game.step_until([&] { return game->world.find_node_near(origin, 5, node).has_value(); }, 300);
    }
    void cover(int y, std::string_view node) { game.fill({{-5, y, -5}, {5, y, 5}}, node); }
};

TEST_F(ProcessTest, LavaCoolsBesideIce) {
    game.fill(Area::around(origin.below(3), 1), "default:ice");
    // Replaces the middle of a 3 by 3 by 3 cube, so the lava has ice on every side.
    game.set_node(origin.below(3), "default:lava_source");
    EXPECT_TRUE(comes_to_be("default:obsidian"));
    EXPECT_THAT(ann.sounds, testing::Contains("default_cool_lava"));

    // The outcome depends on the node handed in: a source cools to obsidian, flowing lava to
    // stone.
    base.cool_lava(origin, game->content.node("default:lava_flowing"));
    EXPECT_EQ(name_at(origin), "default:stone");
}

TEST_F(ProcessTest, AnUprightCactusOnSandGrowsToFourByDay) {
    const auto grows = [&] { return base.grow_cactus(origin, game.node(origin)); };
    game.set_node(origin.below(), "default:dirt");
    game.set_node(origin, "default:cactus");
    EXPECT_FALSE(grows());
    game.set_node(origin.below(), "default:desert_sand");
    // With param2 4 the cactus lies on its side, and such a one does not grow even on sand.
    game.set_node(origin, "default:cactus", 4);
    EXPECT_FALSE(grows());
    game.set_node(origin, "default:cactus");
    set_night(true);
    EXPECT_FALSE(grows());
    set_night(false);
    // Six attempts could make it seven high, so the count of 4 below shows that growth stops
    // there.
    for (int round = 0; round < 6; ++round) {
        grows();
    }
    EXPECT_EQ(count_near("default:cactus", 8), 4);
}

TEST_F(ProcessTest, PapyrusNeedsWaterNearbyAndIsDugAsAColumn) {
    const auto grows = [&] { return base.grow_papyrus(origin, game.node(origin)); };
    game.set_node(origin.below(), "default:dirt");
    game.set_node(origin, "default:papyrus");
    // Water is looked for around the soil, at y -1: 4 nodes away is too far, 3 is near enough.
    game.set_node({4, -1, 0}, "default:water_source");
    EXPECT_FALSE(grows());
    game.set_node({3, -1, 0}, "default:water_source");
    // Two growths after the first node make a column of three, all of which ann gets by digging
    // the lowest.
    EXPECT_TRUE(grows() && grows());

    ASSERT_TRUE(ann.dig(origin));
    EXPECT_EQ(ann.count("default:papyrus"), 3);
    EXPECT_EQ(count_near("default:papyrus", 4), 0);
}

TEST_F(ProcessTest, DirtTakesOnTheGrassAboveItByDayAndLosesItWhenBuried) {
    cover(-2, "default:dirt");
    cover(-1, "default:grass_1");
    set_night(true);
    game.step(30);
    EXPECT_EQ(count_near("default:dirt_with_grass", 5), 0);
    set_night(false);
    EXPECT_TRUE(comes_to_be("default:dirt_with_grass"));

    cover(-2, "default:dry_dirt_with_dry_grass");
    // Glass lets light through, so the grass below it must last, while stone buries it.
    cover(-1, "default:glass");
    game.step(30);
    EXPECT_EQ(count_near("default:dry_dirt", 5), 0);
    cover(-1, "default:stone");
    EXPECT_TRUE(comes_to_be("default:dry_dirt"));
}

TEST_F(ProcessTest, CobbleGrowsMossInWater) {
    game.fill({{-5, -4, -5}, {5, -2, 5}}, "default:cobble");
    // The water fills the inside of the slab and is closed in by cobble on all sides, so it cannot
    // run off.
    game.fill({{-4, -3, -4}, {4, -3, 4}}, "default:water_source");
    EXPECT_TRUE(comes_to_be("default:mossycobble"));
}

TEST_F(ProcessTest, RiverWaterReachesTwoNodesAndWaterFurther) {
    game.fill({{-9, -3, -9}, {9, -3, 9}}, "default:stone");
    game.set_node({0, -2, 0}, "default:river_water_source");
    game.step(10);
    EXPECT_EQ(name_at({2, -2, 0}), "default:river_water_flowing");
    // The source is at x 0, so x 2 is the last node that river water reaches.
    EXPECT_EQ(name_at({3, -2, 0}), "air");

    game.set_node({0, -2, 0}, "default:water_source");
    game.step(20);
    EXPECT_EQ(name_at({6, -2, 0}), "default:water_flowing");
}

TEST_F(ProcessTest, OnlyFlammableItemsBurnAndOnlyInLava) {
    const Pos pit = origin.below(4);
    game.fill(Area::around(pit, 1), "default:stone");
    game.set_node(pit, "default:lava_source");
    game->objects.add_item(pit, "default:pick_wood");
    game->objects.add_item(pit, "default:pick_stone");
    // The paper would burn too, but it lies above the stone that covers the lava.
    game->objects.add_item(pit.above(2), "default:paper");
    // The items must come back from the saved world and still burn there. Players have to join
    // anew, hence bob.
    game.restart();
    const auto& bob = game.join("bob", Vec3{0, 0, 2});
    game.step(11);
    EXPECT_EQ(game.dropped("default:pick_wood"), 0);
    EXPECT_EQ(game.dropped("default:pick_stone"), 1);
    EXPECT_EQ(game.dropped("default:paper"), 1);
    EXPECT_THAT(bob.sounds, testing::Contains("default_item_smoke"));
}

}  // namespace
}  // namespace tessalune::default_
