// Liquids. Each corner's height comes from the four nodes that share it, so that neighbours meet in one
// sloping surface.
#include "client/meshing/node_shape.h"

namespace tessalune::client {
namespace {

/// Above the node's centre: an open surface lies a little below the bank.
constexpr float full_height = 0.42f;
constexpr float empty_height = -0.48f;
/// How much an empty neighbour pulls a corner down, against 1 for one with liquid in it.
constexpr float empty_weight = 0.6f;

/// Turns the tile so that its lower edge lies downhill.
void follow_flow(Quad& surface) {
    glm::vec3 downhill(0);
    for (const glm::vec3 corner : surface.corners) {
        downhill -= glm::vec3(corner.x, 0, corner.z) * corner.y;
    }
    if (glm::length(downhill) < 1e-3f) {
        return;
    }
    downhill = glm::normalize(downhill);
    const glm::vec3 across = {-downhill.z, 0, downhill.x};
    for (int corner = 0; corner < 4; ++corner) {
        surface.uvs[corner] = glm::vec2(glm::dot(surface.corners[corner], across),
                                        glm::dot(surface.corners[corner], downhill)) +
                              0.5f;
    }
}

}  // namespace

float liquid_height(const NodeDef& def, int param2) {
    const float share = def.drawtype == DrawType::liquid ? 1 : float((param2 & 7) + 1) / 8.5f;
    return glm::mix(empty_height, full_height, share);
}

NodeShaper::LiquidCorner NodeShaper::liquid_corner(int towards_x, int towards_z) const {
    float sum = 0, weights = 0;
    bool has_source = false;
    for (const Pos step : {Pos{}, Pos{towards_x, 0, 0}, Pos{0, 0, towards_z}, Pos{towards_x, 0, towards_z}}) {
        const Voxel voxel = site_->at(step);
        if (cover_at(step).body == cover_.body) {
            const bool source = looks_[voxel.id].def->drawtype == DrawType::liquid;
            const NodeCover above = cover_at(step.above());
            if (above.body == cover_.body || (source && above.opaque)) {
                return {0.5f, false};
            }
            has_source |= source;
            sum += liquid_height(*looks_[voxel.id].def, voxel.param2);
            weights += 1;
        } else if (voxel.id == air_id) {
            sum += empty_height * empty_weight;
            weights += empty_weight;
        }
    }
    return {has_source ? full_height : sum / weights, has_source};
}

void NodeShaper::add_liquid() {
    for (int face = 0; face < face_count; ++face) {
        const NodeCover neighbor = cover_at(face_directions[face]);
        // A ceiling does not hide the surface of a stream that runs below it.
        const bool stream = face == top_face && look_->def->drawtype == DrawType::flowing_liquid &&
                            neighbor.drawn && neighbor.body != cover_.body;
        if (!stream && (is_hidden(cover_, neighbor) || (neighbor.cube && face != top_face))) {
            continue;
        }
        Quad quad = {.tile = &look_->tile(face == top_face ? 0 : 1),
                     .normal = to_glm(face_directions[face]),
                     .face = face,
                     .parallel = face != top_face,
                     .outer = true,
                     .waving_corners = 0};
        for (int corner = 0; corner < 4; ++corner) {
            glm::vec3& point = quad.corners[corner];
            point = quad.normal * 0.5f + to_glm(face_right[face]) * (whole_tile[corner].x - 0.5f) +
                    to_glm(face_down[face]) * (whole_tile[corner].y - 0.5f);
            if (point.y > 0) {
                const LiquidCorner level = liquid_corner(point.x > 0 ? 1 : -1, point.z > 0 ? 1 : -1);
                point.y = level.height;
                quad.waving_corners |= level.waves << corner;
            }
            quad.uvs[corner] = tile_position(face, point);
        }
        if (face == top_face) {
            follow_flow(quad);
        }
        quads_.push_back(quad);
    }
}

}  // namespace tessalune::client
