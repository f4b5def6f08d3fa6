// The texels of a model's unfolded boxes, and the ways in which a painting picks among them.
#pragma once

#include <string_view>
#include <vector>

#include "tools/media/models/model.h"
#include "tools/media/source.h"

namespace tessalune::media {

struct Texel {
    glm::ivec2 on_skin;
    // Column and row on its face. Opposite faces agree: the sides start at the front, top and bottom at the
    // front left, and the back lies behind the front.
    glm::ivec2 cell;
    glm::ivec2 face_size;
    Face face;
    Point position;  // on the body, before its box is spun
};

// Regions are joined by commas. Each is a box's name or "*" (all but the optional), then perhaps ".FACE".
std::vector<Texel> texels_in(const Model& model, std::string_view regions, const Statement& where);

// Keeps those that meet every condition from word `first` on: "below 3 ragged 1", "stripes z 4 1".
void narrow_down(std::vector<Texel>& texels, const Statement& line, size_t first);

// From 0 to 1, and always the same for the same cell and seed.
double scatter(glm::ivec3 cell, int seed);

}  // namespace tessalune::media
