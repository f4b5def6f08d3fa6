#include "mods/gloamery/strata.h"

#include "mods/gloamery/gloamery.h"

#include "tools/testing/test_world.h"

namespace tessalune::gloamery {
namespace {

constexpr Area chunk{{-32, -32, -32}, {47, 47, 47}};
constexpr const char* strata_nodes[] = {"gloamery:shale",  "gloamery:slate",  "gloamery:schist",
                                        "gloamery:basalt", "gloamery:marble", "gloamery:serpentine",
                                        "gloamery:gneiss"};

/// Land that the test lays out by hand, in a world of air, and the strata laid over it.
struct StrataTest : testing::Test {
    void lay(std::uint64_t seed) { strata.generate({.area = chunk, .seed = seed}); }
    int count(const Area& area, const std::string& node) { return game.count(area)[node]; }

    TestWorld game;
    Strata strata{game.server().packages.get<Gloamery>()};
};

TEST_F(StrataTest, LensesReplaceOnlyStone) {
    game.fill({chunk.min, chunk.max.with_y(20)}, "default:stone");
    // Ore that lies in the stone already, a cave and a lake.
    constexpr Area ore{{-10, -32, -32}, {47, 20, -20}};
    game.fill(ore, "default:stone_with_coal");
    game.fill({{0, -20, 0}, {20, -10, 20}}, "air");
    game.fill({{-30, 0, 0}, {-20, 20, 20}}, "default:water_source");

    int laid = 0;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        lay(seed);
    }
    for (const char* node : strata_nodes) {
        laid += count(chunk, node);
    }
    EXPECT_GT(laid, 0);
    EXPECT_EQ(count(ore, "default:stone_with_coal"), static_cast<int>(ore.volume()));
    EXPECT_EQ(count({{0, -20, 0}, {20, -10, 20}}, "air"), 21 * 11 * 21);
    EXPECT_EQ(count({{-30, 0, 0}, {-20, 20, 20}}, "default:water_source"), 11 * 21 * 21);
    // Too near the surface for the deep stones, whatever the seed.
    for (const char* deep :
         {"gloamery:basalt", "gloamery:marble", "gloamery:serpentine", "gloamery:gneiss"}) {
        EXPECT_EQ(count(chunk, deep), 0) << deep;
    }
}

TEST_F(StrataTest, TheSkyAboveTheStrataGetsNone) {
    constexpr Area high{{-32, 48, -32}, {47, 127, 47}};
    game.fill(high, "default:stone");
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        strata.generate({.area = high, .seed = seed});
    }
    EXPECT_EQ(count(high, "default:stone"), static_cast<int>(high.volume()));
}

TEST_F(StrataTest, TheSameSeedLaysTheSameStrata) {
    game.fill({chunk.min, chunk.max.with_y(20)}, "default:stone");
    lay(11);
    const auto first = game.count(chunk);
    EXPECT_GT(first.size(), 2U);
    game.fill({chunk.min, chunk.max.with_y(20)}, "default:stone");
    lay(11);
    EXPECT_EQ(game.count(chunk), first);
}

TEST_F(StrataTest, ShoresGetMudAndSiltButOpenWaterDoesNot) {
    // A sandy beach with its top at -1, under air, and a sea beside it whose floor is sand too.
    constexpr Area beach{{-32, -32, -32}, {7, -1, 47}};
    constexpr Area sea_floor{{8, -32, -32}, {47, -1, 47}};
    constexpr Area sea{{8, 0, -32}, {47, 1, 47}};
    int mud = 0, silt = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        game.fill(beach, "default:sand");
        game.fill(sea_floor, "default:sand");
        game.fill(sea, "default:water_source");
        lay(seed);
        mud += count(chunk, "gloamery:mud");
        silt += count(chunk, "gloamery:silt");
        // Only the top of the ground, and never far out at sea.
        EXPECT_EQ(count(Area{chunk.min, chunk.max.with_y(-2)}, "gloamery:mud"), 0);
        constexpr Area open_water{{20, -1, -20}, {36, -1, 34}};
        EXPECT_EQ(count(open_water, "gloamery:mud"), 0);
        EXPECT_EQ(count(open_water, "gloamery:silt"), 0);
    }
    EXPECT_GT(mud, 0);
    EXPECT_GT(silt, 0);
}

TEST(Strata, EachDepthGetsItsShareOfTries) {
    TestWorld game({.settings = {"log_level=info"}, .terrain = "v7"});
    game->world.generate_area({{0, -100, 0}, {0, -40, 0}});
    // From -112 to -33: one try of shale, five of slate and of schist, four of basalt and two of marble.
    for (const char* tries : {"blocks: 1 in vol: 1 (80,18,80)", "blocks: 5 in vol: 5 (80,80,80)",
                              "blocks: 4 in vol: 4 (80,63,80)", "blocks: 2 in vol: 2 (80,38,80)"}) {
        EXPECT_TRUE(game.logged(tries)) << tries;
    }
    EXPECT_FALSE(game.logged("<<gloamery:serpentine>>"));
    EXPECT_TRUE(game.logged("[gloamery] Generated Strati after"));
}

}  // namespace
}  // namespace tessalune::gloamery
