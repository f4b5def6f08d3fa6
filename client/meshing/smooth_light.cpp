#include "client/meshing/smooth_light.h"

namespace tessalune::client {
namespace {

// A sample's bytes, from the lowest: day light, night light, 1 if it holds light, and its occlusion.
constexpr int night_shift = 8, count_shift = 16, occlusion_shift = 24;
constexpr std::uint32_t solid_sample = 2u << occlusion_shift;

/// By the sum of four nodes' occlusion.
constexpr std::uint8_t openness_by_occlusion[] = {255, 228, 200, 182, 165, 150, 136, 128, 120};
/// Times 256, by the number of levels that were summed: the factor that takes a mean of 15 to 255.
constexpr std::uint32_t level_factor[] = {0, 4352, 2176, 1451, 1088};

CornerLight light_of(std::uint32_t sum) {
    const std::uint32_t factor = level_factor[sum >> count_shift & 255];
    return {std::uint8_t((sum & 255) * factor >> 8), std::uint8_t((sum >> night_shift & 255) * factor >> 8),
            openness_by_occlusion[sum >> occlusion_shift]};
}

}  // namespace

SmoothLight::SmoothLight(const Neighborhood& nodes, const NodeLooks& looks) {
    for (int index = 0; index < Neighborhood::volume; ++index) {
        const Voxel voxel = nodes.voxels[index];
        const NodeCover cover = looks.cover(voxel.id);
        const std::uint32_t light = voxel.day_light() | voxel.night_light() << night_shift | 1 << count_shift;
        samples_[index] = (cover.holds_light ? light : 0) | cover.occlusion << occlusion_shift;
    }
}

FaceLight SmoothLight::across(int index, int face) const {
    const std::uint32_t* middle = &samples_[index];
    const int right = Neighborhood::step(face_right[face]);
    const int down = Neighborhood::step(face_down[face]);
    const auto corner = [middle](int first, int second) {
        // Light does not squeeze between two solid nodes that touch at an edge.
        const bool shut = middle[first] == solid_sample && middle[second] == solid_sample;
        return light_of(*middle + middle[first] + middle[second] +
                        (shut ? solid_sample : middle[first + second]));
    };
    return {corner(-right, -down), corner(-right, down), corner(right, down), corner(right, -down)};
}

bool SmoothLight::holds_light(int index) const {
    return (samples_[index] >> count_shift & 1) != 0;
}

CornerLight interpolate(const FaceLight& light, glm::vec2 position) {
    const int right = std::clamp(int(position.x * 16 + 0.5f), 0, 16);
    const int down = std::clamp(int(position.y * 16 + 0.5f), 0, 16);
    const auto mix = [&](std::uint8_t CornerLight::*part) {
        const int upper = light[0].*part * (16 - right) + light[3].*part * right;
        const int lower = light[1].*part * (16 - right) + light[2].*part * right;
        return std::uint8_t((upper * (16 - down) + lower * down) >> 8);
    };
    return {mix(&CornerLight::day), mix(&CornerLight::night), mix(&CornerLight::openness)};
}

}  // namespace tessalune::client
