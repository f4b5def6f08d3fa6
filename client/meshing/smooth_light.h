// The light at the corners of faces: the mean of the four nodes that share the corner, and darker where
// those are solid.
#pragma once

#include <array>

#include "client/meshing/neighborhood.h"
#include "client/meshing/node_looks.h"

namespace tessalune::client {

/// Each from 0 to 255.
struct CornerLight {
    std::uint8_t day = 0, night = 0;
    std::uint8_t openness = 255;

    bool operator==(const CornerLight&) const = default;
};

/// In the order of `whole_tile`.
using FaceLight = std::array<CornerLight, 4>;

/// Of each node of a neighbourhood.
using NodeCovers = std::array<NodeCover, Neighborhood::volume>;

class SmoothLight {
public:
    /// Each node's light must be set before any is read.
    SmoothLight() = default;

    void set(int index, Voxel voxel, NodeCover cover) {
        const std::uint32_t light = voxel.day_light() | voxel.night_light() << night_shift | 1 << count_shift;
        samples_[index] = (cover.holds_light ? light : 0) | cover.occlusion << occlusion_shift;
    }

    /// For a face that looks into the node at `index` of the neighbourhood, or lies inside it.
    FaceLight across(int index, int face) const {
        return around(&samples_[index], Neighborhood::step(face_right[face]),
                      Neighborhood::step(face_down[face]));
    }
    /// The same, for a side that is known where it is compiled.
    template <int face>
    FaceLight across(int index) const {
        return around(&samples_[index], Neighborhood::step(face_right[face]),
                      Neighborhood::step(face_down[face]));
    }
    bool holds_light(int index) const { return (samples_[index] >> count_shift & 1) != 0; }

private:
    [[gnu::always_inline]] static FaceLight around(const std::uint32_t* middle, int right, int down) {
        const auto sum = [middle](int first, int second) {
            // Light does not squeeze between two solid nodes that touch at an edge.
            const bool shut = middle[first] == solid_sample && middle[second] == solid_sample;
            return *middle + middle[first] + middle[second] + (shut ? solid_sample : middle[first + second]);
        };
        const std::uint32_t sums[] = {sum(-right, -down), sum(-right, down), sum(right, down),
                                      sum(right, -down)};
        if (sums[0] == sums[1] && sums[0] == sums[2] && sums[0] == sums[3]) {
            const CornerLight even = light_of(sums[0]);
            return {even, even, even, even};
        }
        return {light_of(sums[0]), light_of(sums[1]), light_of(sums[2]), light_of(sums[3])};
    }

    // A sample's bytes, from the lowest: day light, night light, 1 if it holds light, and its occlusion.
    static constexpr int night_shift = 8, count_shift = 16, occlusion_shift = 24;
    static constexpr std::uint32_t solid_sample = 2u << occlusion_shift;

    /// By the sum of four nodes' occlusion.
    static constexpr std::uint8_t openness_by_occlusion[] = {255, 228, 200, 182, 165, 150, 136, 128, 120};
    /// Times 256, by the number of levels that were summed: the factor that takes a mean of 15 to 255.
    static constexpr std::uint32_t level_factor[] = {0, 4352, 2176, 1451, 1088};

    static CornerLight light_of(std::uint32_t sum) {
        const std::uint32_t factor = level_factor[sum >> count_shift & 255];
        return {std::uint8_t((sum & 255) * factor >> 8),
                std::uint8_t((sum >> night_shift & 255) * factor >> 8),
                openness_by_occlusion[sum >> occlusion_shift]};
    }

    /// Four small sums in one number, so that one addition serves for all.
    std::array<std::uint32_t, Neighborhood::volume> samples_;
};

/// The light at a position on the face's tile.
CornerLight interpolate(const FaceLight& light, glm::vec2 position);

}  // namespace tessalune::client
