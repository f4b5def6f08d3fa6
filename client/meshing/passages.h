// Between which of a block's sides one might see through it. Caves behind solid ground are culled by this.
#pragma once

#include <array>

#include "client/meshing/neighborhood.h"
#include "client/meshing/node_looks.h"

namespace tessalune::client {

/// Bit n stands for `face_directions[n]`.
using FaceSet = std::uint8_t;
constexpr FaceSet all_faces = 0b111111;

/// For each side, the sides that open space joins it to.
using Passages = std::array<FaceSet, face_count>;
constexpr Passages open_passages = {all_faces, all_faces, all_faces, all_faces, all_faces, all_faces};

/// Bit x of the row `y + 16 * z` is set for a node that is not opaque.
using OpenRows = std::array<std::uint16_t, block_size * block_size>;

Passages find_passages(OpenRows open);

}  // namespace tessalune::client
