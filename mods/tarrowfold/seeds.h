// What makes a village come out the same wherever new land meets it first: the block seed of a place, from
// which every seeded draw of the village generator starts, and the village value of a column, whose bands
// tell a village's core from its land and from the ring where the land is eased towards it.
#pragma once

#include <cstdint>

#include "engine/core/noise.h"
#include "engine/core/random.h"
#include "mods/village_records/village.h"

namespace tessalune::tarrowfold {

using village_records::VillageRecord;

/// The part of the world's seed that the block seeds take in.
std::int64_t world_seed_part(std::uint64_t world_seed);

/// The seed of a place, x and z.
std::int64_t block_seed(std::int64_t wseed, int x, int z);
/// Another, which takes in y as well; for other packages.
std::int64_t block_seed2(std::int64_t wseed, Pos pos);
/// A source of draws that starts where the seed says.
Random seeded_source(std::int64_t seed);

// The bands of the village value: what lies at or below them.
constexpr double village_core = 40;
constexpr double village_area = 80;
constexpr double village_blend_ring = 160;

/// Gives each village's edges their bumps.
NoiseParams village_noise_params();
/// Tells land from deep water when villages are sited.
NoiseParams siting_noise_params();

/// Low near the centre, rising with the square of the distance; `noise` is the village noise at the column.
double village_value(int x, int z, double noise, const VillageRecord& village);

/// The village noise, and where columns lie with respect to a village.
class VillageNoise {
public:
    explicit VillageNoise(std::uint64_t world_seed) : noise_(village_noise_params(), world_seed) {}

    double at(int x, int z) const { return noise_.at(x, z); }
    /// The same over the columns of an area, x fastest, then z: far cheaper than asking for each.
    std::vector<float> map_2d(const Area& area) const { return noise_.map_2d(area); }
    double value(int x, int z, const VillageRecord& village) const {
        return village_value(x, z, at(x, z), village);
    }
    bool inside_village(int x, int z, const VillageRecord& village) const {
        return value(x, z, village) <= village_core;
    }
    bool inside_village_area(int x, int z, const VillageRecord& village) const {
        return value(x, z, village) <= village_area;
    }
    bool inside_village_terrain_blend_area(int x, int z, const VillageRecord& village) const {
        return value(x, z, village) <= village_blend_ring;
    }

private:
    Noise noise_;
};

}  // namespace tessalune::tarrowfold
