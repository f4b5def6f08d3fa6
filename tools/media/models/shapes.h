// The shapes that models are built from, as polygons with texture coordinates.
#pragma once

#include <span>
#include <vector>

#include "tools/media/models/model.h"

namespace tessalune::media {

constexpr double tile_pixels = 16;

// The first free place on the model's skin, in reading order. Earlier boxes never move, so a model that
// only adds boxes to another can wear the same skins.
std::optional<glm::ivec2> find_room_on_skin(const Model& model, const SkinBox& box);
bool has_room_on_skin(const Model& model, const SkinBox& box);

// `swell` enlarges the box on every side without changing its texels.
std::vector<Polygon> skin_box_polygons(const SkinBox& box, glm::ivec2 skin_size, double swell);

// Moves a face of a box to where it would be if the box were larger by `amount` on every side.
void swell_face(Polygon& face, double amount);

// Each face shows the piece of a tile that a whole node would show at the same place.
std::vector<Polygon> block_polygons(const Extent& extent);

// Textured like that face of a block, and turned so that it is seen from that side.
Polygon free_polygon(std::span<const Point> points, Face seen_from);

// Turns a profile of (radius, height) about the y axis. The outside is on the right of its course.
std::vector<Polygon> lathe_polygons(std::span<const glm::dvec2> profile, int sides);

// Stretches a four-cornered polygon's picture between two corners of the texture.
void map_corners(Polygon& polygon, glm::dvec2 upper_left, glm::dvec2 lower_right);

}  // namespace tessalune::media
