/*
 * Derives repeatable seeds from the world seed and a position, and scores columns by their
 * distance from a village's centre, with noise shifting the score.
 */
#include "mods/tarrowfold/seeds.h"

namespace tessalune::tarrowfold {
namespace {

// Rounds down for positive divisors, where C++ division truncates towards zero: -400 / 47 gives -8
// with remainder -24, hence -9.
std::int64_t floor_div64(std::int64_t value, std::int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

std::int64_t world_seed_part(std::uint64_t world_seed) {
    return static_cast<std::int64_t>(world_seed / 10'000'000'000ULL);
}

std::int64_t block_seed(std::int64_t wseed, int x, int z) {
    // Widening before the multiplication keeps large coordinates from overflowing `int`.
    return wseed + floor_div64(5 * std::int64_t{x}, 47) + floor_div64(873 * std::int64_t{z}, 91);
}

std::int64_t block_seed2(std::int64_t wseed, Pos pos) {
    return wseed + floor_div64(87 * std::int64_t{pos.x}, 47) + floor_div64(73 * std::int64_t{pos.z}, 91) +
           floor_div64(31 * std::int64_t{pos.y}, 12);
}

Random seeded_source(std::int64_t seed) {
    return Random(static_cast<std::uint64_t>(seed));
}

NoiseParams village_noise_params() {
    return noise_params(0, 1, 16, 7635, 3, 0.5);
}

NoiseParams siting_noise_params() {
    return noise_params(0, 1, 256, 12345, 6, 0.5);
}

double village_value(int x, int z, double noise, const VillageRecord& village) {
    // A record without a size is a point: only its centre would be inside.
    const double size = std::max(village.vs, 1);
    const double dx = x - village.vx;
    const double dz = z - village.vz;
    // With noise 2 the first term vanishes, so at distance `vs` the value is exactly 40, the limit
    // of `village_core`.
    return (noise - 2) * 20 + (40 / (size * size)) * (dx * dx + dz * dz);
}

}  // namespace tessalune::tarrowfold
