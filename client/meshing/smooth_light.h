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

class SmoothLight {
public:
    SmoothLight(const Neighborhood& nodes, const NodeLooks& looks);

    /// For a face that looks into the node at `index` of the neighbourhood, or lies inside it.
    FaceLight across(int index, int face) const;
    bool holds_light(int index) const;

private:
    /// Four small sums in one number, so that one addition serves for all.
    std::array<std::uint32_t, Neighborhood::volume> samples_;
};

/// The light at a position on the face's tile.
CornerLight interpolate(const FaceLight& light, glm::vec2 position);

}  // namespace tessalune::client
