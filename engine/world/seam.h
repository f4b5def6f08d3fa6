// Where two blocks meet.
#pragma once

#include "engine/map/block.h"

namespace tessalune {

/// The 16 by 16 nodes of a block that touch its neighbour in a face direction.
constexpr Area face_of(Pos block, Pos direction) {
    Area face = nodes_of(block);
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] > 0) {
            face.min[axis] = face.max[axis];
        } else if (direction[axis] < 0) {
            face.max[axis] = face.min[axis];
        }
    }
    return face;
}

/// Calls `visit(pos, voxel, voxel_beyond)` for each node of such a face for which `matters(voxel,
/// voxel_beyond)`. Between uniform blocks that is asked only once.
template <class Matters, class Visit>
void scan_seam(Pos block, Pos direction, const Block& inside, const Block& beyond, Matters matters,
               Visit visit) {
    if (inside.is_uniform() && beyond.is_uniform() && !matters(inside.get(0), beyond.get(0))) {
        return;
    }
    for (const Pos pos : face_of(block, direction)) {
        const Voxel here = inside.get(index_in_block(pos));
        const Voxel there = beyond.get(index_in_block(pos + direction));
        if (matters(here, there)) {
            visit(pos, here, there);
        }
    }
}

}  // namespace tessalune
