// Models that are made rather than read: nodes out of the land, images with a thickness, sprites and cubes.
// Each is one unit across and centred on its origin.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "client/meshing/node_looks.h"

namespace tessalune::client {

struct Material {
    std::string image;
    Pass pass = Pass::clipped;

    bool operator==(const Material&) const = default;
};

struct TexturedModel {
    Model model;
    std::vector<Material> materials;
};

TexturedModel model_of_quads(std::span<const Quad> quads);
/// The node as it looks with only air around it.
TexturedModel model_of_node(const NodeLooks& looks, ContentId id, int param2);
/// The image, upright and facing -z, with a rim round all that is not transparent.
Model extruded(const Image& image);
/// Material n lies on `face_directions[n]`.
Model cube_model();
/// Upright; material 0 faces +z and material 1 faces -z.
Model card_model();

}  // namespace tessalune::client
