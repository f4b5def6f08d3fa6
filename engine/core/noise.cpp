/*
 * Makes noise by blending pseudo-random values at the points of a lattice and summing several
 * octaves of it. for_each_octave hands the same seeds, frequencies and amplitudes to the point
 * queries and to the maps. A point query blends the corners of one lattice cell for each octave,
 * while a map computes each lattice value it needs once and stretches the lattice to the nodes,
 * one axis after another. Maps sum in float and points in double, so the two may differ in the
 * last digits.
 */
#include "engine/core/noise.h"

#include "engine/core/random.h"

namespace tessalune {
namespace {

/// The value, from -1 to 1, at a point of an octave's lattice.
float lattice_value(std::uint64_t seed, std::int64_t x, std::int64_t y, std::int64_t z) {
    // Unsigned arithmetic wraps, so negative coordinates are well defined here.
    std::uint64_t bits = seed + std::uint64_t(x) * 0x9e3779b97f4a7c15 +
                         std::uint64_t(y) * 0xd1b54a32d192ed03 + std::uint64_t(z) * 0x8cb92ba72f3d8dd7;
    // A product carries changes only towards the high bits; the shift brings them back down before
    // each multiplication.
    bits = (bits ^ (bits >> 32)) * 0xd6e8feb86659fd93;
    bits = (bits ^ (bits >> 32)) * 0xd6e8feb86659fd93;
    // The upper half, read as signed and divided by 2^31: 0x40000000 gives 0.5 and 0x80000000
    // gives -1.
    return static_cast<float>(static_cast<std::int32_t>(bits >> 32)) * 0x1p-31F;
}

float blend(float from, float to, float share) {
    return from + (to - from) * share;
}

/// Where a coordinate falls: after which lattice line, and how much the next one counts.
struct Between {
    std::int64_t line;
    float share;
};

Between locate(double coordinate, bool eased) {
    // The cast cuts towards zero, so a negative fraction needs one step down: -2.25 becomes -2,
    // then -3, with a share of 0.75. Easing turns that share into 0.84375; it keeps 0 and 1 in
    // place and flattens the slope there, which hides the creases at lattice lines.
    auto line = static_cast<std::int64_t>(coordinate);
    line -= coordinate < static_cast<double>(line) ? 1 : 0;
    const auto share = static_cast<float>(coordinate - static_cast<double>(line));
    return {line, eased ? share * share * (3 - 2 * share) : share};
}

struct Octave {
    std::uint64_t seed;
    /// Lattice cells a node.
    Vec3 frequency;
    double amplitude;
};

template <class Visit>
void for_each_octave(const NoiseParams& params, std::uint64_t seed, Visit visit) {
    // The spread is the size of a lattice cell in nodes: 100 gives a frequency of 0.01, and a
    // lacunarity of 2 makes the next octave's 0.02.
    Octave octave{seed, {1 / params.spread.x, 1 / params.spread.y, 1 / params.spread.z}, params.scale};
    for (int index = 0; index < params.octaves; ++index) {
        visit(octave);
        // Without a new seed the octaves would repeat one pattern at different sizes, all with the
        // same value at the origin.
        octave.seed += 0x632be59bd9b4e019;
        octave.frequency *= params.lacunarity;
        octave.amplitude *= params.persistence;
    }
}

float value_in_plane(std::uint64_t seed, Between x, std::int64_t y, Between z) {
    const auto along_x = [&](std::int64_t row) {
        return blend(lattice_value(seed, x.line, y, row), lattice_value(seed, x.line + 1, y, row), x.share);
    };
    return blend(along_x(z.line), along_x(z.line + 1), z.share);
}

/// One axis of a map: the lattice lines that it needs, and for each node the place among them.
struct Axis {
    // Rising and without duplicates.
    std::vector<std::int64_t> lines;
    // Here `line` is an index into `lines`, not a lattice coordinate.
    std::vector<Between> nodes;

    void lay_out(int first, int last, double frequency, bool eased) {
        lines.clear();
        nodes.clear();
        for (int node = first; node <= last; ++node) {
            const Between place = locate(node * frequency, eased);
            for (const std::int64_t line : {place.line, place.line + 1}) {
                if (lines.empty() || line > lines.back()) {
                    lines.push_back(line);
                }
            }
            // The node's two lines are now the last two in the list.
            nodes.push_back({std::ssize(lines) - 2, place.share});
        }
    }
};

/// Turns `groups` runs of one row for each lattice line into runs of one row for each node.
void stretch(const std::vector<float>& from, std::vector<float>& to, const Axis& axis, std::size_t groups,
             std::size_t row_size) {
    to.resize(groups * axis.nodes.size() * row_size);
    float* out = to.data();
    for (std::size_t group = 0; group < groups; ++group) {
        for (const Between node : axis.nodes) {
            // The next line's row follows directly in the same group, as lay_out lists both lines
            // of a node's cell side by side.
            const float* row = &from[(group * axis.lines.size() + node.line) * row_size];
            for (std::size_t index = 0; index < row_size; ++index) {
                *out++ = blend(row[index], row[row_size + index], node.share);
            }
        }
    }
}

}  // namespace

Noise::Noise(const NoiseParams& params, std::uint64_t world_seed)
    : params_(params), seed_(mix_seed(world_seed + static_cast<std::uint64_t>(params.seed), 0)) {}

double Noise::at(double x, double z) const {
    double sum = params_.offset;
    for_each_octave(params_, seed_, [&](const Octave& octave) {
        const float value = value_in_plane(octave.seed, locate(x * octave.frequency.x, params_.eased), 0,
                                           locate(z * octave.frequency.z, params_.eased));
        sum += octave.amplitude * (params_.absolute ? std::abs(value) : value);
    });
    return sum;
}

double Noise::at(Vec3 point) const {
    double sum = params_.offset;
    for_each_octave(params_, seed_, [&](const Octave& octave) {
        const Between x = locate(point.x * octave.frequency.x, params_.eased);
        const Between y = locate(point.y * octave.frequency.y, params_.eased);
        const Between z = locate(point.z * octave.frequency.z, params_.eased);
        const float value = blend(value_in_plane(octave.seed, x, y.line, z),
                                  value_in_plane(octave.seed, x, y.line + 1, z), y.share);
        sum += octave.amplitude * (params_.absolute ? std::abs(value) : value);
    });
    return sum;
}

std::vector<float> Noise::map_2d(const Area& area) const {
    // At y 0 the share is 0, so only lattice plane 0 counts, as in the at() without y. The y
    // spread is still divided by and must not be zero.
    return map_3d({area.min.with_y(0), area.max.with_y(0)});
}

std::vector<float> Noise::map_3d(const Area& area) const {
    std::vector<float> sums(static_cast<std::size_t>(area.volume()), static_cast<float>(params_.offset));
    std::array<Axis, 3> axes;
    const Axis& x = axes[0];
    const Axis& y = axes[1];
    const Axis& z = axes[2];
    std::vector<float> coarse;
    std::vector<float> fine;
    for_each_octave(params_, seed_, [&](const Octave& octave) {
        for (int axis = 0; axis < 3; ++axis) {
            axes[axis].lay_out(area.min[axis], area.max[axis], octave.frequency[axis], params_.eased);
        }
        coarse.clear();
        // x runs fastest, then y, then z, the order that the stretches rely on and that the result
        // keeps.
        for (const std::int64_t line_z : z.lines) {
            for (const std::int64_t line_y : y.lines) {
                for (const std::int64_t line_x : x.lines) {
                    coarse.push_back(lattice_value(octave.seed, line_x, line_y, line_z));
                }
            }
        }
        // With 16 nodes and 3 lines on each axis, 27 values grow to 144, then 768, then 4096. The
        // two buffers swap roles, since stretch cannot work in place.
        stretch(coarse, fine, x, z.lines.size() * y.lines.size(), 1);
        stretch(fine, coarse, y, z.lines.size(), x.nodes.size());
        stretch(coarse, fine, z, 1, y.nodes.size() * x.nodes.size());
        const auto amplitude = static_cast<float>(octave.amplitude);
        for (std::size_t index = 0; index < sums.size(); ++index) {
            // The absolute value is taken for each octave, not of the sum.
            sums[index] += amplitude * (params_.absolute ? std::abs(fine[index]) : fine[index]);
        }
    });
    return sums;
}

}  // namespace tessalune
