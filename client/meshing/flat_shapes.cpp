// The draw types that are pictures without thickness: plants, torches, signs, flames and rails.
#include <bit>

#include "client/meshing/node_shape.h"
#include "engine/content/rotation.h"

namespace tessalune::client {
namespace {

const glm::vec3 up = {0, 1, 0};
constexpr std::uint8_t upper_corners = 0b1001;
/// How far signs and rails float before what carries them, in nodes.
constexpr float clearance = 1.f / 32;

/// Pictures at even angles round the stem, each so far out from it at the foot and at the top.
struct PlantShape {
    int pictures;
    double first_degrees, step_degrees;
    float foot_out, top_out;
};

constexpr PlantShape plant_shapes[] = {
    {2, 45, 90, 0, 0},        {2, 0, 90, 0, 0},         {3, 30, 60, 0, 0},
    {4, 0, 90, 0.25f, 0.25f}, {4, 0, 90, 0.02f, 0.42f},
};

/// The way from a picture's left edge to its right, if it faces `front`.
glm::vec3 across_for(glm::vec3 front) {
    return glm::cross(front, up);
}

/// Clockwise as seen from above. Bit n of a set of ways stands for the nth.
constexpr Pos rail_ways[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};

/// The ways that each of a rail's tiles joins, with its upper edge towards +z.
constexpr unsigned rail_tile_ways[] = {0b0101, 0b0110, 0b0111, 0b1111};

struct RailPiece {
    int tile = 0;
    /// The way that its upper edge lies.
    int way = 0;
};

RailPiece rail_piece_joining(unsigned ways) {
    for (int tile = 0; tile < 4; ++tile) {
        for (int way = 0; way < 4; ++way) {
            if (((rail_tile_ways[tile] << way | rail_tile_ways[tile] >> (4 - way)) & 0b1111) == ways) {
                return {tile, way};
            }
        }
    }
    return {0, std::countr_zero(ways) % 2};
}

}  // namespace

Quad& NodeShaper::add_picture(const TileLook& tile, glm::vec3 foot, glm::vec3 across, glm::vec3 rise) {
    const glm::vec3 left = foot - across * 0.5f;
    return quads_.emplace_back(Quad{.corners = {left + rise, left, left + across, left + across + rise},
                                    .tile = &tile,
                                    .waving_corners = upper_corners});
}

void NodeShaper::add_plant(const TileLook& tile, float base, float height) {
    const NodeDef& def = *look_->def;
    const std::size_t choice = def.paramtype2 == Param2::mesh_options ? param2() & 7 : 0;
    const PlantShape& shape = plant_shapes[choice < std::size(plant_shapes) ? choice : 0];
    const auto scale = float(def.visual_scale);
    for (int picture = 0; picture < shape.pictures && height > 0; ++picture) {
        const glm::vec3 front =
            to_glm(yaw_to_dir(radians(shape.first_degrees + picture * shape.step_degrees)));
        Quad& quad = add_picture(tile, up * base + front * shape.foot_out * scale, across_for(front) * scale,
                                 (up * height + front * (shape.top_out - shape.foot_out)) * scale);
        if (tile.tileable_vertical) {
            quad.uvs[1].y = quad.uvs[2].y = height;
        }
    }
}

int NodeShaper::support_face() const {
    const Param2 kind = look_->def->paramtype2;
    const bool mounted = kind == Param2::wallmounted || kind == Param2::color_wallmounted;
    return mounted ? face_towards(to_glm(wallmounted_to_dir(param2()))) : bottom_face;
}

// The tiles are for the floor, the ceiling and a wall; on a wall the picture's left edge touches it.
void NodeShaper::add_torch() {
    const int support = support_face();
    const auto scale = float(look_->def->visual_scale);
    const glm::vec3 towards = to_glm(face_directions[support]);
    const glm::vec3 foot = towards * (1 - scale) * 0.5f - up * scale * 0.5f;
    if (axis_of_face(support) != 1) {
        add_picture(look_->tile(2), foot, -towards * scale, up * scale);
        return;
    }
    for (const double angle : {45, 135}) {
        add_picture(look_->tile(support == top_face), foot, to_glm(yaw_to_dir(radians(angle))) * scale,
                    up * scale);
    }
}

void NodeShaper::add_sign() {
    const int face = opposite_face(support_face());
    const auto scale = float(look_->def->visual_scale);
    const glm::vec3 front = to_glm(face_directions[face]);
    const glm::vec3 down = to_glm(face_down[face]) * scale;
    Quad& quad = add_picture(look_->tile(0), front * (clearance - 0.5f) + down * 0.5f,
                             to_glm(face_right[face]) * scale, -down);
    quad.normal = front;
    quad.face = face;
}

// On the ground or in the open it is a whole fire; otherwise it licks along what it touches.
void NodeShaper::add_fire() {
    const auto is_fuel = [&](Pos step) {
        return cover_at(step).drawn && site_->at(step).id != site_->voxel().id;
    };
    const bool whole = is_fuel(face_directions[bottom_face]) ||
                       std::none_of(face_directions.begin(), face_directions.end(), is_fuel);
    const auto scale = float(look_->def->visual_scale);
    for (int face = 2; face < face_count; ++face) {
        const glm::vec3 out = to_glm(face_directions[face]);
        if (whole || is_fuel(face_directions[face])) {
            add_picture(look_->tile(0), out * 0.47f - up * 0.5f, across_for(out) * scale,
                        (up - out * 0.2f) * scale);
        } else if (is_fuel(face_directions[top_face])) {
            add_picture(look_->tile(0), out * 0.47f + up * 0.48f, across_for(out) * scale,
                        (-out - up * 0.3f) * scale);
        }
    }
    if (whole) {
        add_plant(look_->tile(0), -0.5f, 1);
    }
}

bool NodeShaper::has_rail_at(Pos step) const {
    const NodeLook& other = looks_[site_->at(step).id];
    return &other == look_ || (other.rail_kind != 0 && other.rail_kind == look_->rail_kind);
}

// The tiles are a straight piece, a curve, a junction and a crossing. A rail climbs towards one that lies a
// node higher.
void NodeShaper::add_rail() {
    unsigned ways = 0;
    std::optional<int> climb;
    for (int way = 0; way < 4; ++way) {
        const Pos step = rail_ways[way];
        if (has_rail_at(step.above())) {
            climb = way;
        }
        ways |= unsigned(has_rail_at(step) || has_rail_at(step.below())) << way;
    }
    const RailPiece piece = climb ? RailPiece{0, *climb} : rail_piece_joining(ways);
    const glm::vec3 ahead = to_glm(rail_ways[piece.way]);
    add_picture(look_->tile(piece.tile), up * (clearance - 0.5f) - ahead * 0.5f, across_for(-ahead),
                climb ? ahead + up : ahead)
        .face = top_face;
}

}  // namespace tessalune::client
