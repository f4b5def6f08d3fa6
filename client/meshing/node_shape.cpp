/*
 * Turns one node into quads, with positions in nodes from its centre. shape() sets the site, look
 * and cover that the adders read, empties the shared list and picks adders by draw type; the next
 * call overwrites the list it returns. Boxes of whatever kind end in add_side, which leaves out
 * sides that have no area or that a neighbour hides. A model's quads are copied from the look and
 * turned, with no test of the neighbours.
 */
#include "client/meshing/node_shape.h"

#include "engine/content/rotation.h"
#include "engine/content/shapes.h"

namespace tessalune::client {
namespace {

constexpr double frame_width = 1. / 16;
constexpr Box fence_post = {{-2. / 16, -0.5, -2. / 16}, {2. / 16, 0.5, 2. / 16}};

glm::mat3 rotation_of(int facing) {
    if (facing == 0) {
        return glm::mat3(1);
    }
    return {to_glm(rotate_by_facedir({1, 0, 0}, facing)), to_glm(rotate_by_facedir({0, 1, 0}, facing)),
            to_glm(rotate_by_facedir({0, 0, 1}, facing))};
}

/// Moves the side of a box that looks towards `step` to that distance from the node's centre.
void move_side(Box& box, Pos step, double distance) {
    const int face = face_towards(to_glm(step));
    const int axis = axis_of_face(face);
    (face % 2 == 0 ? box.max : box.min)[axis] = distance * step[axis];
}

}  // namespace

const std::vector<Quad>& NodeShaper::shape(Site site) {
    site_ = &site;
    look_ = &looks_[site.voxel().id];
    cover_ = looks_.cover(site.voxel().id);
    quads_.clear();
    const NodeDef& def = *look_->def;
    // A node without tiles must not reach the adders, since tile() needs at least one to fall back
    // on.
    switch (cover_.drawn ? def.drawtype : DrawType::airlike) {
    case DrawType::airlike: break;
    case DrawType::normal:
    case DrawType::glasslike:
    case DrawType::allfaces: add_box(full_node_box, facing_of(def, param2())); break;
    case DrawType::glasslike_framed:
        for (int face = 0; face < face_count; ++face) {
            add_framed_side(face);
        }
        break;
    case DrawType::liquid:
    case DrawType::flowing_liquid: add_liquid(); break;
    case DrawType::torchlike: add_torch(); break;
    case DrawType::signlike: add_sign(); break;
    case DrawType::plantlike: add_plant(look_->tile(0), -0.5f, 1); break;
    case DrawType::plantlike_rooted:
        add_box(full_node_box, 0);
        // The plant stands on the cube's top. With a leveled param2 of 24 it is 1.5 nodes high,
        // and with 0 add_plant draws nothing.
        add_plant(look_->plant, 0.5f, def.paramtype2 == Param2::leveled ? float(param2()) / 16 : 1);
        break;
    case DrawType::firelike: add_fire(); break;
    case DrawType::fencelike: add_fence(); break;
    case DrawType::raillike: add_rail(); break;
    case DrawType::nodebox: add_node_boxes(); break;
    case DrawType::mesh: add_mesh(); break;
    }
    // The site is a parameter that ends with this call, so the pointer must not outlive it.
    site_ = nullptr;
    return quads_;
}

Quad* NodeShaper::add_side(const Box& box, int face, const TileLook& tile) {
    const glm::vec3 normal = to_glm(face_directions[face]);
    const glm::vec3 size = to_glm(box.size());
    const glm::vec3 middle = to_glm(box.center()) + normal * size * 0.5f;
    const glm::vec3 across = to_glm(face_right[face]) * size;
    const glm::vec3 down = to_glm(face_down[face]) * size;
    // A neighbour can hide a side only if that side lies in the node's boundary and the box does
    // not reach beyond the node. A box that sticks out keeps its side even beside an opaque
    // neighbour. The small tolerance absorbs rounding.
    const bool outer = std::abs(glm::dot(middle, normal) - 0.5f) < 1e-4f;
    const bool within =
        outer && full_node_box.grown(1e-4).contains(box.min) && full_node_box.grown(1e-4).contains(box.max);
    if (across == glm::vec3(0) || down == glm::vec3(0) ||
        (within && is_hidden(cover_, cover_at(face_directions[face])))) {
        return nullptr;
    }
    Quad& quad = quads_.emplace_back(
        Quad{.tile = &tile, .normal = normal, .face = face, .parallel = true, .outer = outer});
    for (int corner = 0; corner < 4; ++corner) {
        quad.corners[corner] =
            middle + across * (whole_tile[corner].x - 0.5f) + down * (whole_tile[corner].y - 0.5f);
        quad.uvs[corner] = tile_position(face, quad.corners[corner]);
    }
    quad.waving_corners = look_->def->drawtype == DrawType::plantlike_rooted ? 0 : 0b1111;
    return &quad;
}

// The box is turned already; its tiles turn with it unless they are aligned to the world.
void NodeShaper::add_box(const Box& box, int facing) {
    const glm::mat3 turn_back = glm::transpose(rotation_of(facing));
    // What hangs on a wall stays upright, whichever wall that is.
    const bool upright = look_->def->node_box.type == NodeBox::Type::wallmounted;
    for (int face = 0; face < face_count; ++face) {
        const int own_face = face_towards(turn_back * to_glm(face_directions[face]));
        const TileLook& tile = look_->tile(own_face);
        Quad* quad = add_side(box, face, tile);
        if (quad && facing != 0 && !tile.world_aligned && !upright) {
            for (int corner = 0; corner < 4; ++corner) {
                // The corner is turned back into the unturned box, so the picture lies on that
                // side as it did before the turn.
                quad->uvs[corner] = tile_position(own_face, turn_back * quad->corners[corner]);
            }
        }
    }
}

void NodeShaper::add_node_boxes() {
    const NodeDef& def = *look_->def;
    const Connections connections =
        connections_of(looks_.content(), def, [&](Pos step) { return site_->at(step); });
    boxes_.clear();
    append_boxes(boxes_, def.node_box, def, param2(), connections);
    const int facing = def.node_box.type == NodeBox::Type::connected ? 0 : facing_of(def, param2());
    for (const Box& box : boxes_) {
        add_box(Box::between(box.min, box.max), facing);
    }
}

void NodeShaper::add_fence() {
    add_box(fence_post, 0);
    for (int face = 2; face < face_count; ++face) {
        const Pos step = face_directions[face];
        if (looks_[site_->at(step).id].def->drawtype != DrawType::fencelike) {
            continue;
        }
        for (const double height : {-0.25, 0.25}) {
            // The bar starts as a point, grows to an eighth of a node thick and is then stretched
            // to the border; the neighbouring fence draws the other half.
            Box bar = Box{{0, height, 0}, {0, height, 0}}.grown(1. / 16);
            move_side(bar, step, 0.5);
            add_box(bar, 0);
        }
    }
}

// The first tile gives the frame, which runs only round the edge of the whole pane, and the second the glass.
void NodeShaper::add_framed_side(int face) {
    const Pos front = face_directions[face];
    Box pane = full_node_box;
    for (const Pos step : {face_right[face], -face_right[face], face_down[face], -face_down[face]}) {
        // An edge gets a frame where the pane ends, or where a node of the same body stands
        // diagonally in front, so that the pane meets it in an inner corner.
        if (cover_at(step).body != cover_.body || cover_at(step + front).body == cover_.body) {
            Box bar = pane;
            // For a step of +x the bar runs from x = 0.4375 to 0.5, and the pane now ends at
            // 0.4375. Later bars are cut from the trimmed pane, so they do not overlap the earlier
            // ones.
            move_side(bar, -step, frame_width - 0.5);
            move_side(pane, step, 0.5 - frame_width);
            add_side(bar, face, look_->tile(0));
        }
    }
    Quad* glass = add_side(pane, face, look_->tile(1));
    // With a single tile the glass shares it with the frame, so it takes the part from 1/16 to
    // 15/16, stretched over however much pane is left.
    if (glass && look_->tiles.size() == 1) {
        for (int corner = 0; corner < 4; ++corner) {
            glass->uvs[corner] =
                glm::mix(glm::vec2(frame_width), glm::vec2(1 - frame_width), whole_tile[corner]);
        }
    }
}

void NodeShaper::add_mesh() {
    const int facing = facing_of(*look_->def, param2());
    if (look_->mesh.empty()) {
        add_box(full_node_box, facing);
        return;
    }
    const glm::mat3 rotation = rotation_of(facing);
    quads_ = look_->mesh;
    for (Quad& quad : quads_) {
        quad.normal = rotation * quad.normal;
        for (int corner = 0; corner < 4; ++corner) {
            quad.corners[corner] = rotation * quad.corners[corner];
            // Tested after the turn, so what stays put is the half that ends up below the centre.
            const bool rooted = look_->def->waving == Waving::plant && quad.corners[corner].y < 0;
            quad.waving_corners &= ~(rooted << corner);
        }
    }
}

}  // namespace tessalune::client
