// The four-cornered faces of which nodes are made, and the six sides that most of them lie on.
#pragma once

#include <array>

#include "client/meshing/tile_sheets.h"

namespace tessalune::client {

/// Indices into `face_directions`.
constexpr int top_face = 0, bottom_face = 1, face_count = 6;
constexpr int no_face = face_count;

constexpr int opposite_face(int face) {
    return face ^ 1;
}
constexpr int axis_of_face(int face) {
    return face < 2 ? 1 : face < 4 ? 0 : 2;
}

/// The ways in which a tile's rows and columns run, on each side of a cube.
constexpr std::array<Pos, face_count> face_right = {
    {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}}};
constexpr std::array<Pos, face_count> face_down = {
    {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}}};

/// A whole tile, anticlockwise from its upper left corner.
inline const std::array<glm::vec2, 4> whole_tile = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};

/// Where a point of a node falls on the tile of one of its sides.
inline glm::vec2 tile_position(int face, glm::vec3 point) {
    return {glm::dot(point, to_glm(face_right[face])) + 0.5f,
            glm::dot(point, to_glm(face_down[face])) + 0.5f};
}

/// The side that a direction points at most nearly.
inline int face_towards(glm::vec3 direction) {
    const glm::vec3 size = glm::abs(direction);
    const int face = size.y >= size.x && size.y >= size.z ? 0 : size.x >= size.z ? 2 : 4;
    return face + (direction[axis_of_face(face)] < 0);
}

/// A triangle repeats its last corner.
struct Quad {
    /// Relative to the node's centre, anticlockwise as seen from the front.
    std::array<glm::vec3, 4> corners;
    std::array<glm::vec2, 4> uvs = whole_tile;
    const TileLook* tile = nullptr;
    /// The way it is shaded. Plants count as facing up.
    glm::vec3 normal = {0, 1, 0};
    /// The side that it is lit from; without one, it takes the light around its node.
    int face = no_face;
    /// Whether it is exactly parallel to that side.
    bool parallel = false;
    /// Whether the light is that of the neighbour on that side.
    bool outer = false;
    /// Bit n is set if corner n moves with the node's waving.
    std::uint8_t waving_corners = 0b1111;
};

}  // namespace tessalune::client
