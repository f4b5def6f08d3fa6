// Smooth randomness over the plane and over space. This is value noise: each octave reaches about -1 to 1
// and is not 0 at whole positions. Octaves are summed without normalising.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"

namespace tessalune {

/// The noise is `offset + scale * (sum of the octaves)`.
struct NoiseParams {
    double offset = 0;
    double scale = 1;
    /// The size of the first octave's features, in nodes. Noise over the plane uses x and z.
    Vec3 spread = {250, 250, 250};
    /// Added to the world's seed.
    int seed = 0;
    int octaves = 3;
    /// Each octave's amplitude, as a share of the one before.
    double persistence = 0.5;
    double lacunarity = 2;
    /// Whether to interpolate along a smooth curve; otherwise linearly.
    bool eased = true;
    /// Whether each octave counts without its sign.
    bool absolute = false;
};

/// For tables: a noise whose spread is the same along every axis.
constexpr NoiseParams noise_params(double offset, double scale, double spread, int seed, int octaves,
                                   double persistence = 0.5) {
    return {offset, scale, {spread, spread, spread}, seed, octaves, persistence};
}

class Noise {
public:
    Noise(const NoiseParams& params, std::uint64_t world_seed);

    double at(double x, double z) const;
    double at(Vec3 point) const;

    /// The values over the area's footprint, x fastest, then z. Far cheaper than asking for each.
    std::vector<float> map_2d(const Area& area) const;
    /// The values at every node of the area, x fastest, then y, then z.
    std::vector<float> map_3d(const Area& area) const;

private:
    NoiseParams params_;
    std::uint64_t seed_;
};

}  // namespace tessalune
