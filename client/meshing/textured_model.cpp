/*
 * Turns quads into indexed models whose surfaces each use one material. Everything goes through
 * `add_quad`, which extends the last surface as long as the material stays the same, so callers
 * add quads of one material in a row. Nodes get their quads from `NodeShaper`, while extruded
 * images, cubes and cards are put together from `box_side`.
 */
#include "client/meshing/textured_model.h"

#include <algorithm>

#include "client/meshing/node_shape.h"

namespace tessalune::client {
namespace {

constexpr int front_face = 4, back_face = 5;
constexpr float extrusion_depth = 1.f / 16;
/// A larger image gets the rim of a smaller copy.
constexpr int max_extruded_side = 64;

void add_quad(Model& model, const Quad& quad, int material) {
    if (model.surfaces.empty() || model.surfaces.back().material != material) {
        model.surfaces.push_back({material, int(model.indices.size()), 0});
    }
    // Two triangles share the diagonal from corner 0 to 2. The indices must come before the
    // vertices, as they count from the number of vertices before this quad.
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        model.indices.push_back(model.vertices.size() + corner);
        ++model.surfaces.back().count;
    }
    for (int corner = 0; corner < 4; ++corner) {
        model.vertices.push_back({quad.corners[corner], quad.normal, quad.uvs[corner]});
    }
}

/// One side of a box, under the whole of its texture.
Quad box_side(int face, glm::vec3 center, glm::vec3 size) {
    Quad quad = {.normal = to_glm(face_directions[face])};
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec2 at = whole_tile[corner] - 0.5f;
        quad.corners[corner] = center + size * (quad.normal * 0.5f + to_glm(face_right[face]) * at.x +
                                                to_glm(face_down[face]) * at.y);
    }
    return quad;
}

}  // namespace

// Gathers all quads of a material at its first appearance and skips it later, so each material
// gets one surface. Every quad must have a tile.
TexturedModel model_of_quads(std::span<const Quad> quads) {
    TexturedModel result;
    for (const Quad& quad : quads) {
        const Material material = {quad.tile->image, quad.tile->pass};
        if (std::find(result.materials.begin(), result.materials.end(), material) != result.materials.end()) {
            continue;
        }
        for (const Quad& alike : quads) {
            if (alike.tile->image == material.image && alike.tile->pass == material.pass) {
                add_quad(result.model, alike, int(result.materials.size()));
            }
        }
        result.materials.push_back(material);
    }
    return result;
}

TexturedModel model_of_node(const NodeLooks& looks, ContentId id, int param2) {
    const Neighborhood air(Voxel{id, 0, static_cast<std::uint8_t>(param2)});
    // The temporary shaper owns the quads and lives until this statement ends, by when the model
    // has its own copies.
    return model_of_quads(NodeShaper(looks).shape(Site(air, {})));
}

Model extruded(const Image& full_image) {
    const Image image = resized(full_image, std::min(full_image.width, max_extruded_side),
                                std::min(full_image.height, max_extruded_side));
    const auto is_solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y).a >= 128;
    };
    Model model;
    add_quad(model, box_side(back_face, {}, {1, 1, extrusion_depth}), 0);
    // Seen from behind, the image must be mirrored to match the front's outline. Reversing the
    // corners' positions on the tile swaps left and right but keeps the rows upright.
    Quad behind = box_side(front_face, {}, {1, 1, extrusion_depth});
    std::reverse(behind.uvs.begin(), behind.uvs.end());
    add_quad(model, behind, 0);

    const glm::vec2 pixel = 1.f / glm::vec2(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int face = 0; face < front_face && is_solid(x, y); ++face) {
                // Image rows run downwards, so the direction's y is subtracted. Pixels outside the
                // image count as empty, which closes the rim at its border.
                if (!is_solid(x + face_directions[face].x, y - face_directions[face].y)) {
                    // The pixel's middle gives both the rim's place and its single colour. In an
                    // image 4 wide, x = 0 gives 0.125, so the rim is centred at -0.375.
                    const glm::vec2 uv = (glm::vec2(x, y) + 0.5f) * pixel;
                    Quad rim = box_side(face, {uv.x - 0.5f, 0.5f - uv.y, 0}, {pixel, extrusion_depth});
                    rim.uvs.fill(uv);
                    add_quad(model, rim, 0);
                }
            }
        }
    }
    return model;
}

Model cube_model() {
    Model model;
    for (int face = 0; face < face_count; ++face) {
        add_quad(model, box_side(face, {}, {1, 1, 1}), face);
    }
    return model;
}

Model card_model() {
    Model model;
    for (const int face : {front_face, back_face}) {
        Quad quad = box_side(face, {}, {1, 1, 0});
        // A picture is evenly bright, whichever way it is turned.
        quad.normal = {0, 0, 0};
        // Both sides lie in one plane, since the depth is 0, and become materials 0 and 1.
        add_quad(model, quad, face - front_face);
    }
    return model;
}

}  // namespace tessalune::client
