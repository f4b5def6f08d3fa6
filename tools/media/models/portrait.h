// A small software renderer, for contact sheets and for flat pictures of a model.
#pragma once

#include <span>

#include "tools/media/image.h"
#include "tools/media/models/model.h"

namespace tessalune::media {

// Looks without perspective, and as in the game sees no polygon from behind.
struct Camera {
    double around = 0;  // degrees from the model's front toward its right
    double above = 0;   // degrees
    Point centre{0};
    double zoom = 1;  // picture pixels to a pixel of the model
};

// `textures` has one picture for each material.
void draw_portrait(Image& picture, std::span<const Polygon> polygons, std::span<const Image> textures,
                   const Camera& camera);

}  // namespace tessalune::media
