/*
 * Pins down results that must repeat for a given seed or place: seeds worked out from positions,
 * the bands of the village value, and names drawn from a seeded source. The remaining tests fix
 * the text of a lone house's name, the fallback order of plot prices and the lines that the
 * village log lets through. The tests share no state, so they can run in any order.
 */
#include <gmock/gmock.h>

#include "mods/tarrowfold/names.h"
#include "mods/tarrowfold/seeds.h"
#include "mods/tarrowfold/tests/test_design.h"
#include "mods/tarrowfold/village_log.h"

namespace tessalune::tarrowfold {
namespace {

TEST(Seeds, FollowThePlaceAndTheWorldsSeed) {
    EXPECT_EQ(world_seed_part(12'345'678'901'234ULL), 1234);
    EXPECT_EQ(block_seed(0, -1, -1), -11);
    EXPECT_EQ(block_seed(1234, -1, -1), 1234 - 11);
    EXPECT_EQ(block_seed(0, 94, 91), 10 + 873);
    EXPECT_EQ(block_seed2(7, {47, 12, 91}), 7 + 87 + 73 + 31);
    EXPECT_EQ(seeded_source(-11).next(), seeded_source(-11).next());
}

TEST(Seeds, TheVillageValueHasItsBandsAtTheirEdges) {
    const VillageRecord village{.vx = 100, .vz = -50, .vs = 20};
    EXPECT_EQ(village_value(100, -50, 0, village), -40);
    // 40 / 20² × 20² = 40 at the edge of the core with no noise; 80 and 160 further out.
    EXPECT_EQ(village_value(120, -50, 2, village), village_core);
    // From noise 2 to 4 the value goes from 40 to 80, and at 8 it is 160: 20 for each unit of
    // noise. Each limit is hit exactly, so a changed factor shows here.
    EXPECT_EQ(village_value(120, -50, 4, village), village_area);
    EXPECT_EQ(village_value(120, -50, 8, village), village_blend_ring);

    const VillageNoise noise(1);
    for (int x = 60; x <= 140; x += 20) {
        const double value = noise.value(x, -50, village);
        // A value equal to the limit still counts as inside, here and for the blend ring.
        EXPECT_EQ(noise.inside_village(x, -50, village), value <= village_core);
        EXPECT_EQ(noise.inside_village_terrain_blend_area(x, -50, village), value <= village_blend_ring);
    }
}

TEST(Names, AreTheSameForTheSameSeedAndReadLikeNames) {
    std::set<std::string> names;
    for (int seed = 0; seed < 400; ++seed) {
        Random source = seeded_source(seed);
        Random again = seeded_source(seed);
        const std::string name = namegen::generate_village_name(source);
        EXPECT_EQ(name, namegen::generate_village_name(again));
        // An assertion that ends the test, because name[0] is read next.
        ASSERT_GE(name.size(), 2);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        EXPECT_TRUE(std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << name;
        names.insert(name);
    }
    // At most nine of the 400 seeds may repeat a name that another seed gave.
    EXPECT_GT(names.size(), 390);
}

TEST(Names, SayWhatKindOfBuildingALoneHouseIs) {
    TestDesign design;
    const Translator translate("tarrowfold");
    VillageRecord house{.is_single_house = true};
    const auto name_of = [&](int building) {
        house.to_add_data.bpos = {{.btype = building}};
        // A new source for each call: every name starts from the same first draw as `drawn` below,
        // so only the wording around it can differ.
        Random source = seeded_source(5);
        // Stored in the village table as it stands, so it must be the text that a player reads.
        return namegen::generate_village_name_with_prefix(source, house, design, translate);
    };
    Random source = seeded_source(5);
    const std::string drawn = namegen::generate_village_name(source);
    EXPECT_EQ(name_of(1), "House " + drawn);
    EXPECT_EQ(name_of(4), "Tower at " + drawn);
    EXPECT_EQ(name_of(99), "Abandoned building");

    // name_of holds the house by reference, so the cleared flag takes effect in the next call.
    house.is_single_house = false;
    EXPECT_EQ(name_of(4), drawn);
}

TEST(Configuration, APlotCostsItsBuildingsPriceElseItsTypesElseTwoGoldIngots) {
    EXPECT_EQ(plot_price("church"), "default:goldblock 10");
    EXPECT_EQ(plot_price("church", "default:dirt 3"), "default:dirt 3");
    EXPECT_EQ(plot_price("lighthouse"), "default:gold_ingot 2");
}

TEST(VillageLog, WritesOnlyUpToItsThresholdAndNeverToStandardOutput) {
    std::vector<std::string> lines;
    const Log log([&](LogLevel, std::string_view line) { lines.emplace_back(line); }, LogLevel::info);
    const Translator translate("tarrowfold");
    testing::internal::CaptureStdout();
    // Of the four calls the second and third are dropped: timing lies above a normal threshold,
    // and a threshold of none stops normal lines too. A line at the threshold itself passes.
    VillageLog(log, DEBUG_LEVEL_NORMAL).print(DEBUG_LEVEL_NORMAL, "Village No. 1");
    VillageLog(log, DEBUG_LEVEL_NORMAL).print(DEBUG_LEVEL_TIMING, "TIME ELAPSED");
    VillageLog(log, DEBUG_LEVEL_NONE).print(DEBUG_LEVEL_NORMAL, "Village No. 2");
    VillageLog(log, DEBUG_LEVEL_TIMING)
        .print(DEBUG_LEVEL_TIMING, translate("CHANGING HEIGHT from @1 to @2.", 7, 12));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(lines, testing::ElementsAre("[tarrowfold] Village No. 1",
                                            "[tarrowfold] CHANGING HEIGHT from 7 to 12."));
}

}  // namespace
}  // namespace tessalune::tarrowfold
