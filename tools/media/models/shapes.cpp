/*
 * Builds the polygons of boxes, blocks, loose faces and turned profiles, and gives each corner its
 * place on a texture. Boxes with a patch on the skin get theirs through `map_corners`; the other
 * shapes are laid on a tile by where they stand, or wrapped around for the walls of a turned
 * profile. Corners start with the upper edge, which `map_corners` relies on.
 */
#include "tools/media/models/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessalune::media {
namespace {

constexpr glm::dvec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Keeps a face's rim from sampling its neighbour on the skin.
constexpr double inset_texels = 0.02;

Polygon face_polygon(const Extent& extent, Face face) {
    Polygon polygon;
    polygon.face = face;
    for (const glm::dvec2 fraction : square) {
        polygon.corners.push_back({extent.on_face(face, fraction), fraction});
    }
    return polygon;
}

// Tiles are not relied on to repeat, so what lies beyond the node is slid back, or squeezed if too long.
void bring_onto_tile(Polygon& polygon, int axis) {
    // These are copies, so the loop can overwrite the corners they came from.
    const auto [lowest, highest] =
        std::ranges::minmax(polygon.corners, {}, [&](const Corner& corner) { return corner.uv[axis]; });
    const double span = highest.uv[axis] - lowest.uv[axis];
    const double fitted = std::min(span, 1.0);
    // A piece that starts at 0.75 and spans 0.5 moves back to 0.5, so that it ends at 1; one that
    // spans 2 starts at 0 and is halved. The tiny addition makes a start that rounding left just
    // below a whole number count as 0, not as almost 1.
    const double start = std::min(glm::fract(lowest.uv[axis] + 1e-9), 1 - fitted);
    for (Corner& corner : polygon.corners) {
        corner.uv[axis] = start + (corner.uv[axis] - lowest.uv[axis]) * (span > 1 ? 1 / span : 1);
    }
}

void project_tile(Polygon& polygon, Face face) {
    const FaceAxes& axes = axes_of(face);
    for (Corner& corner : polygon.corners) {
        // The node is centred on the origin, so -8 lands on 0 and 8 on 1.
        const glm::dvec2 pixels(glm::dot(corner.position, axes.across), glm::dot(corner.position, axes.down));
        corner.uv = pixels / tile_pixels + 0.5;
    }
    bring_onto_tile(polygon, 0);
    bring_onto_tile(polygon, 1);
}

Polygon lathe_facet(glm::dvec2 from, glm::dvec2 to, int side, int sides) {
    const double half_angle = std::numbers::pi / sides;
    // A radius is measured to the middle of a facet, so that a radius of 8 just fits the node.
    const auto corner = [&](glm::dvec2 step, int edge) {
        // Facet 0 is centred on the x axis. With 4 sides and a radius of 8 the corners reach out
        // to 11.31, which puts that facet at x = 8 with z from -8 to 8.
        const double angle = (2 * (side + edge) - 1) * half_angle;
        const double reach = step.x / std::cos(half_angle);
        // Each facet takes a slice of its own, so none straddles the tile's seam: with 8 sides a
        // tile covers 2 facets, and facet 3 runs from 0.5 to 1.
        const double facets_to_a_tile = std::max(1, sides / 3);
        const double across = (std::fmod(side, facets_to_a_tile) + edge) / facets_to_a_tile;
        return Corner{{reach * std::cos(angle), step.y, reach * std::sin(angle)},
                      {across, 0.5 - step.y / tile_pixels}};
    };
    Polygon facet;
    facet.corners = {corner(to, 0), corner(to, 1), corner(from, 1), corner(from, 0)};
    // A band that runs mostly outward would squeeze the tile into a thin strip, so it is projected
    // from above.
    if (std::abs(to.x - from.x) > 2 * std::abs(to.y - from.y)) {
        project_tile(facet, Face::top);
    }
    const auto same_place = [](const Corner& a, const Corner& b) { return a.position == b.position; };
    // At radius 0 both edges meet on the axis, and dropping the doubled corner leaves a triangle.
    facet.corners.erase(std::unique(facet.corners.begin(), facet.corners.end(), same_place),
                        facet.corners.end());
    return facet;
}

}  // namespace

bool has_room_on_skin(const Model& model, const SkinBox& box) {
    const glm::ivec2 end = box.corner + box.unfolded_size();
    const auto overlaps = [&](const SkinBox& other) {
        // The strict comparison lets boxes touch: one that ends at 16 does not clash with one that
        // starts there.
        return glm::all(glm::lessThan(other.corner, end)) &&
               glm::all(glm::lessThan(box.corner, other.corner + other.unfolded_size()));
    };
    return box.corner.x >= 0 && box.corner.y >= 0 && glm::all(glm::lessThanEqual(end, model.skin_size)) &&
           std::ranges::none_of(model.boxes, overlaps);
}

std::optional<glm::ivec2> find_room_on_skin(const Model& model, const SkinBox& box) {
    SkinBox trial = box;
    for (trial.corner.y = 0; trial.corner.y < model.skin_size.y; ++trial.corner.y) {
        for (trial.corner.x = 0; trial.corner.x < model.skin_size.x; ++trial.corner.x) {
            if (has_room_on_skin(model, trial)) {
                return trial.corner;
            }
        }
    }
    return std::nullopt;
}

std::vector<Polygon> skin_box_polygons(const SkinBox& box, glm::ivec2 skin_size, double swell) {
    std::vector<Polygon> polygons;
    for (const Face face : all_faces) {
        const Patch patch = box.patch(face);
        if (patch.size.x == 0 || patch.size.y == 0) {
            continue;
        }
        Polygon& polygon = polygons.emplace_back(face_polygon(box.extent, face));
        swell_face(polygon, swell);
        polygon.part = box.name;
        // On a skin 64 wide, a patch 4 wide from column 8 runs from 8.02 / 64 to 11.98 / 64.
        map_corners(polygon, (glm::dvec2(patch.corner) + inset_texels) / glm::dvec2(skin_size),
                    (glm::dvec2(patch.corner + patch.size) - inset_texels) / glm::dvec2(skin_size));
    }
    return polygons;
}

void swell_face(Polygon& face, double amount) {
    const Polygon before = face;
    const size_t count = face.corners.size();
    for (size_t i = 0; i < count; ++i) {
        const auto away_from = [&](size_t other) {
            return glm::normalize(before.corners[i].position - before.corners[other % count].position);
        };
        // At a right angle the three unit directions move the corner by `amount` along each axis,
        // so that neighbouring faces still meet. They are read from the copy, since corners
        // already moved would bend them, and need neighbours that lie apart.
        face.corners[i].position += amount * (before.normal() + away_from(i + 1) + away_from(i + count - 1));
    }
}

std::vector<Polygon> block_polygons(const Extent& extent) {
    std::vector<Polygon> polygons;
    for (const Face face : all_faces) {
        Polygon polygon = face_polygon(extent, face);
        if (polygon.normal() != Point(0)) {
            project_tile(polygon, face);
            polygons.push_back(polygon);
        }
    }
    return polygons;
}

Polygon free_polygon(std::span<const Point> points, Face seen_from) {
    Polygon polygon;
    polygon.face = seen_from;
    for (const Point point : points) {
        polygon.corners.push_back({point, {0, 0}});
    }
    if (glm::dot(polygon.normal(), axes_of(seen_from).normal) < 0) {
        // The first two corners stay the upper edge, for `map_corners`.
        std::swap(polygon.corners[0], polygon.corners[1]);
        // Corners 0, 1, 2, 3 become 1, 0, 3, 2: the same outline the other way round.
        std::reverse(polygon.corners.begin() + 2, polygon.corners.end());
    }
    project_tile(polygon, seen_from);
    return polygon;
}

std::vector<Polygon> lathe_polygons(std::span<const glm::dvec2> profile, int sides) {
    std::vector<Polygon> polygons;
    for (size_t step = 1; step < profile.size(); ++step) {
        for (int side = 0; side < sides; ++side) {
            polygons.push_back(lathe_facet(profile[step - 1], profile[step], side, sides));
        }
    }
    return polygons;
}

void map_corners(Polygon& polygon, glm::dvec2 upper_left, glm::dvec2 lower_right) {
    // A triangle gets the first three places, and corners past the fourth keep the coordinates
    // they had.
    for (size_t i = 0; i < std::min(polygon.corners.size(), std::size(square)); ++i) {
        polygon.corners[i].uv = glm::mix(upper_left, lower_right, square[i]);
    }
}

}  // namespace tessalune::media
