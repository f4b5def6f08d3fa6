/*
 * Checks the noise's maps against its single points, the reach of its octaves, and how its seed
 * joins the world's.
 */
#include "engine/core/noise.h"

#include <gtest/gtest.h>

namespace tessalune {
namespace {

TEST(Noise, MapsAgreeWithSinglePoints) {
    // Crosses zero in x and y and lies far out in z.
    const Area area{{-7, -3, 30995}, {5, 4, 31002}};
    const NoiseParams cases[] = {
        {.offset = 3, .scale = -2, .spread = {9, 4, 17}, .seed = -316},
        {.spread = {1, 1, 1}, .octaves = 4},
        {.spread = {2.5, 2.5, 2.5}, .lacunarity = 2.7, .eased = false, .absolute = true},
    };
    for (const NoiseParams& params : cases) {
        const Noise noise(params, 99);
        const std::vector<float> space = noise.map_3d(area);
        // The iterator advances with the area's own order of positions, so a map in another order
        // fails too.
        auto value = space.begin();
        for (const Pos pos : area) {
            ASSERT_NEAR(*value++, noise.at(pos), 1e-5);
        }
        const std::vector<float> plane = noise.map_2d(area);
        value = plane.begin();
        // Flattened to one layer, so each column comes up once.
        for (const Pos pos : Area{area.min, area.max.with_y(area.min.y)}) {
            ASSERT_NEAR(*value++, noise.at(pos.x, pos.z), 1e-5);
        }
    }
}

TEST(Noise, AnOctaveReachesOneAtWholePositionsAndOctavesAddUp) {
    const auto extremes = [](int octaves) {
        return std::ranges::minmax(Noise(noise_params(0, 1, 1, 0, octaves, 1), 1).map_2d({{}, {60, 0, 60}}));
    };
    EXPECT_NEAR(extremes(1).min, -0.99, 0.01);
    EXPECT_NEAR(extremes(1).max, 0.99, 0.01);
    // With a persistence of 1 the three octaves weigh the same; a normalised sum would stay near
    // 1.
    EXPECT_GT(extremes(3).max, 2);
}

TEST(Noise, ItsOwnSeedIsAddedToAllOfTheWorlds) {
    const auto sample = [](int seed, std::uint64_t world) {
        return Noise({.seed = seed}, world).at(40, -70);
    };
    // Both sums are 7. The next line differs only above the low 32 bits, which must count too.
    EXPECT_EQ(sample(-5, 12), sample(0, 7));
    EXPECT_NE(sample(0, 7), sample(0, 7 + (1ULL << 40)));
}

}  // namespace
}  // namespace tessalune
