// Turns a block into vertices. Plain cubes, which are nearly all of the world, take a short way on which
// evenly lit faces merge; all else is shaped node by node.
#pragma once

#include <vector>

#include "client/meshing/passages.h"

namespace tessalune::client {

/// The shader's attributes, as they lie in memory.
struct TerrainVertex {
    static constexpr int steps_per_node = 512;
    static constexpr int steps_per_tile = 1024;
    // In `effects`, above the Waving.
    static constexpr int mirrors_sky = 4;
    /// A plant that one can stand in, which fades where it comes close to the eye.
    static constexpr int gives_way = 8;

    /// From the centre of the block's first node.
    std::array<std::int16_t, 3> position;
    std::uint16_t layer;
    /// Each vertex names its block, so that one draw call serves for many.
    std::array<std::int16_t, 3> block;
    std::uint16_t frame_milliseconds;
    std::array<std::int16_t, 2> uv;
    /// The opacity holds the shade of the face and of its corner.
    Color tint;
    std::uint8_t day, night, frames, effects;
};

/// Anticlockwise.
using QuadVertices = std::array<TerrainVertex, 4>;

/// Quads that are drawn alike.
struct MeshPart {
    Pass pass = Pass::opaque;
    std::uint8_t sheet = 0;
    /// The way that all of them face, or `no_face`. Two-sided ones have it only if they are solid from afar.
    std::uint8_t face = no_face;
    int first_quad = 0, quads = 0;
};

struct BlockMesh {
    std::vector<QuadVertices> quads;
    std::vector<MeshPart> parts;
    Passages passages = open_passages;
};

BlockMesh mesh_block(const BlockSnapshot& snapshot, const NodeLooks& looks);

/// How bright a surface is, from 0 to 1, for the way it faces.
float face_shade(glm::vec3 normal);

}  // namespace tessalune::client
