/*
 * Draws posed polygons into a picture with a depth buffer, so they may come in any order. Corners
 * are turned into the camera's view, scaled and moved to the middle of the picture. Each polygon
 * is then split into triangles, which are filled pixel by pixel with texels darkened by the way
 * the polygon faces.
 */
#include "tools/media/models/portrait.h"

#include <algorithm>
#include <limits>

namespace tessalune::media {
namespace {

constexpr Color black{0, 0, 0, 255};
constexpr int least_opacity = 128;

// Positive when the corners run clockwise in the picture, where y grows downward: (0, 0), (10, 0),
// (0, 10) gives 100.
double doubled_area(glm::dvec2 first, glm::dvec2 second, glm::dvec2 third) {
    return (second.x - first.x) * (third.y - first.y) - (second.y - first.y) * (third.x - first.x);
}

// The squares of a unit normal add up to 1, so this blends by direction: straight up gives 0,
// straight down 0.4, along x 0.2 and along z 0.08.
double shadow_on(Point normal) {
    return 1 - glm::dot(normal * normal, Point(0.8, normal.y > 0 ? 1 : 0.6, 0.92));
}

Color sample(const Image& texture, glm::dvec2 uv) {
    return texture.at(std::clamp(int(uv.x * texture.width()), 0, texture.width() - 1),
                      std::clamp(int(uv.y * texture.height()), 0, texture.height() - 1));
}

struct Canvas {
    Image& picture;
    std::vector<double> depths;

    // The corners are in picture pixels, with z growing away from the eye.
    void fill_triangle(const std::array<Corner, 3>& corners, const Image& texture, double shadow) {
        const glm::dmat3 places(corners[0].position, corners[1].position, corners[2].position);
        const glm::dmat3x2 uvs(corners[0].uv, corners[1].uv, corners[2].uv);
        const double area = doubled_area(places[0], places[1], places[2]);
        // Drops triangles seen from behind, whose area is negative, and those seen edge-on, before
        // anything is divided by the area.
        if (area < 1e-6) {
            return;
        }
        const glm::ivec2 low = glm::min(glm::min(places[0], places[1]), places[2]);
        const glm::ivec2 high = glm::max(glm::max(places[0], places[1]), places[2]);
        for (int y = std::max(low.y, 0); y <= std::min(high.y, picture.height() - 1); ++y) {
            for (int x = std::max(low.x, 0); x <= std::min(high.x, picture.width() - 1); ++x) {
                const glm::dvec2 at(x + 0.5, y + 0.5);
                const Point weights =
                    Point(doubled_area(at, places[1], places[2]), doubled_area(at, places[2], places[0]),
                          doubled_area(at, places[0], places[1])) /
                    area;
                const double depth = (places * weights).z;
                double& nearest = depths[y * picture.width() + x];
                // The tolerance keeps a pixel on the edge between two triangles from being missed
                // by both.
                if (glm::any(glm::lessThan(weights, Point(-1e-9))) || depth >= nearest) {
                    continue;
                }
                // A texel too faint to draw leaves the depth alone as well, so that what lies
                // behind shows through the hole.
                if (Color color = sample(texture, uvs * weights); color.a >= least_opacity) {
                    color.a = 255;
                    picture.at(x, y) = mix(color, black, shadow);
                    nearest = depth;
                }
            }
        }
    }
};

}  // namespace

void draw_portrait(Image& picture, std::span<const Polygon> polygons, std::span<const Image> textures,
                   const Camera& camera) {
    const glm::dquat into_view = glm::inverse(rotation_from_degrees({camera.above, camera.around + 180, 0}));
    const Point middle(picture.width() / 2.0, picture.height() / 2.0, 0);
    const auto project = [&](const Corner& corner) {
        const Point seen = into_view * (corner.position - camera.centre) * camera.zoom;
        return Corner{middle + seen * Point(1, -1, 1), corner.uv};
    };
    Canvas canvas{
        picture, std::vector(size_t(picture.width()) * picture.height(), std::numeric_limits<double>::max())};
    for (const Polygon& polygon : polygons) {
        const std::vector<Corner>& corners = polygon.corners;
        // A fan from corner 0, which needs a convex polygon: four corners give 0-1-2 and 0-2-3.
        for (size_t i = 2; i < corners.size(); ++i) {
            canvas.fill_triangle({project(corners[0]), project(corners[i - 1]), project(corners[i])},
                                 textures[polygon.material], shadow_on(polygon.normal()));
        }
    }
}

}  // namespace tessalune::media
