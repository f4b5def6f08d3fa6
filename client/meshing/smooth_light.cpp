#include "client/meshing/smooth_light.h"

namespace tessalune::client {

CornerLight interpolate(const FaceLight& light, glm::vec2 position) {
    // Below zero, where adding a half and truncating rounds the wrong way, both clamp to 0.
    const int right = std::clamp(int(position.x * 16 + 0.5f), 0, 16);  // NOLINT(bugprone-incorrect-roundings)
    const int down = std::clamp(int(position.y * 16 + 0.5f), 0, 16);   // NOLINT(bugprone-incorrect-roundings)
    const auto mix = [&](std::uint8_t CornerLight::*part) {
        const int upper = light[0].*part * (16 - right) + light[3].*part * right;
        const int lower = light[1].*part * (16 - right) + light[2].*part * right;
        return std::uint8_t((upper * (16 - down) + lower * down) >> 8);
    };
    return {mix(&CornerLight::day), mix(&CornerLight::night), mix(&CornerLight::openness)};
}

}  // namespace tessalune::client
