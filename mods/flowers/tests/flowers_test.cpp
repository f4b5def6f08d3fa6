/*
 * Calls the two spread functions directly, without waiting for the periodic actions, and counts
 * the plants around a fixed spot. The lily tests instead have a simulated player place the item
 * and look at the node, the inventory and the chat. The clock starts at noon; tests that need the
 * dark set it themselves, and each lays its own ground first.
 */
#include "mods/flowers/flowers.h"

#include "tools/testing/test_world.h"

namespace tessalune::flowers {
namespace {

constexpr Pos spot = {0, 1, 0};
constexpr Area ground = {{-4, 0, -4}, {4, 0, 4}};

struct Meadow : testing::Test {
    Meadow() { game->clock.set_time_of_day(0.5); }

    /// How many of the plant there are after many chances to spread.
    int after_spreading(const std::string& plant, const std::function<void(Pos, Node)>& spread) {
        game.set_node(spot, plant);
        // Spreading is random, hence the many runs. They end early once the plant has withered or
        // died, as there is nothing left to spread from.
        for (int run = 0; run < 30 && game.node(spot).is(plant); ++run) {
            spread(spot, game.node(spot));
        }
        // Looks one node further than flora reaches, and counts the first plant too.
        return game.count(Area::around(spot, 5))[plant];
    }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 1, 2});
    Flowers& flowers = game.package<Flowers>();
};

TEST_F(Meadow, FlowersSpreadByDayOverTheirOwnSoilUntilCrowded) {
    game.fill(ground, "default:dirt");
    // The only grass is under the rose itself, so no other ground matches and the count stays at
    // one.
    game.set_node(spot.below(), "default:dirt_with_grass");
    EXPECT_EQ(after_spreading("flowers:rose", flowers.flower_spread), 1);

    game.fill(ground, "default:dirt_with_grass");
    game->clock.set_time_of_day(0);
    EXPECT_EQ(after_spreading("flowers:rose", flowers.flower_spread), 1);

    game->clock.set_time_of_day(0.5);
    // Spreading goes on while at most three are in reach, and a run adds up to three. The last one
    // that adds any thus ends with four to six.
    EXPECT_THAT(after_spreading("flowers:rose", flowers.flower_spread), testing::AnyOf(4, 5, 6));
}

TEST_F(Meadow, FloraWithersOnAllSandButTheDunes) {
    game.fill(ground, "default:sand");
    EXPECT_EQ(after_spreading("default:marram_grass_1", flowers.flower_spread), 1);
    // This sand turns the plant into a shrub on the first run, which ends the loop.
    game.fill(ground, "default:silver_sand");
    after_spreading("flowers:viola", flowers.flower_spread);
    EXPECT_EQ(game.node(spot).name(), "default:dry_shrub");
}

TEST_F(Meadow, MushroomsDieInTheSunAndSpreadOnlyWhereItNeverShines) {
    const std::string mushroom = "flowers:mushroom_brown";
    game.fill(ground, "default:dirt");
    EXPECT_EQ(after_spreading(mushroom, flowers.mushroom_spread), 0);
    // At night the mushroom survives but does not spread, since the place is judged by its light
    // at noon.
    game->clock.set_time_of_day(0);
    EXPECT_EQ(after_spreading(mushroom, flowers.mushroom_spread), 1);

    // A dark room inside solid wood. Only the mushroom at the spot is made to spread, one node to
    // each side, so it fills three by three cells: itself and eight more.
    game.fill(Area::around(spot, 3), "default:tree");
    game.fill({{-2, 1, -2}, {2, 2, 2}}, "air");
    EXPECT_EQ(after_spreading(mushroom, flowers.mushroom_spread), 9);
}

TEST_F(Meadow, ALilyIsSetOnlyInAFreeCellOverAWaterSource) {
    const struct {
        std::string under, above, result;
    } cases[] = {
        {"default:water_source", "air", "flowers:waterlily_waving"},
        {"default:river_water_source", "air", "flowers:waterlily"},
        {"default:water_flowing", "air", "air"},
        {"default:lava_source", "air", "air"},
        {"default:water_source", "default:fence_wood", "default:fence_wood"},
    };
    for (const auto& [under, above, result] : cases) {
        game.set_node(spot.below(), under);
        game.set_node(spot, above);
        ann.place("flowers:waterlily", spot);
        EXPECT_EQ(game.node(spot).name(), result) << under;
        // An unchanged cell means that the lily was refused and must still be in the inventory.
        EXPECT_EQ(ann.count("flowers:waterlily"), result == above ? 1 : 0) << under;
    }
}

TEST_F(Meadow, ALilyRespectsProtection) {
    game.set_node(spot.below(), "default:water_source");
    // Only the cell over the water is protected, because that is where the lily would go.
    game.protect({spot, spot}, "bob");
    ann.place("flowers:waterlily", spot);
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_THAT(ann.chat_lines, testing::Contains("Node is protected"));
}

}  // namespace
}  // namespace tessalune::flowers
