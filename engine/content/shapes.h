// The boxes of one node where it stands: turned by its param2 and joined to its neighbours.
// Meshing, collision and pointing all ask here, so they agree.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/content/content.h"

namespace tessalune {

/// Bit n is set when the node joins up with its neighbour at `face_directions[n]`.
using Connections = std::uint8_t;

/// `neighbor(step)` gives the Voxel of the node that lies `step` away.
template <class Neighbor>
Connections connections_of(const Content& content, const NodeDef& def, Neighbor&& neighbor) {
    Connections connections = 0;
    for (std::size_t face = 0; face < face_directions.size() && !def.connects_to.empty(); ++face) {
        const Voxel voxel = neighbor(face_directions[face]);
        if (content.connects(def.id, voxel.id, face_directions[face], voxel.param2)) {
            connections |= 1 << face;
        }
    }
    return connections;
}

/// A connected shape that is alike on all four sides, given the boxes that reach out towards +z.
NodeBox connected_shape(std::vector<Box> fixed, const std::vector<Box>& back);

/// Appends the boxes, relative to the node's centre.
void append_boxes(std::vector<Box>& boxes, const NodeBox& shape, const NodeDef& def, int param2,
                  Connections connections);

inline const NodeBox& collision_shape(const NodeDef& def) {
    return def.collision_box ? *def.collision_box : def.node_box;
}
inline const NodeBox& selection_shape(const NodeDef& def) {
    return def.selection_box ? *def.selection_box : def.node_box;
}

/// A leveled node's level, a flowing liquid's (0 to 7), 8 for a source, and 0 for all else. Besides the
/// shapes here, the coming creature kits are to read the height of a leveled node by it.
int node_level(Node node);

}  // namespace tessalune
