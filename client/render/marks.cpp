/*
 * Places marks in coordinates relative to the eye and draws them through one shared mesh, cleared
 * and refilled for each draw. Outlines become twelve thin ribbons a box, cracks retrace the node's
 * own quads, and the tint is one quad across the view. Outlines and cracks are pulled slightly
 * towards the eye, so that they win the depth test against the surface they lie on.
 */
#include "client/render/marks.h"

namespace tessalune::client {
namespace {

constexpr std::string_view crack_strip = "crack_anylength.png";
const glm::vec4 outline_color = {0.03f, 0.03f, 0.05f, 0.7f};
/// Half the outline's width, at a distance of 1.
constexpr float outline_width = 0.0019f;
/// Marks are drawn at this share of their distance, which keeps them in place but before their surface.
constexpr float nearer = 0.995f;

}  // namespace

void Marks::draw_outline(const View& view, const std::vector<Box>& boxes) {
    mesh_.clear();
    for (const Box& box : boxes) {
        const glm::vec3 low = view.relative(box.min);
        const glm::vec3 high = view.relative(box.max);
        // Bits 1, 2 and 4 choose the high end of x, y and z: 5 is high x, low y, high z.
        const auto corner = [&](int bits) {
            return glm::mix(low, high, glm::vec3(bits & 1, bits >> 1 & 1, bits >> 2)) * nearer;
        };
        for (int bits = 0; bits < 8; ++bits) {
            for (const int axis_bit : {1, 2, 4}) {
                if ((bits & axis_bit) == 0) {
                    add_edge(view, corner(bits), corner(bits | axis_bit));
                }
            }
        }
    }
    mesh_.draw(gpu_, *gpu_.texture(""));
}

// A ribbon that faces the eye, because the core profile has no wide lines.
void Marks::add_edge(const View& view, glm::vec3 from, glm::vec3 to) {
    // Both ends are relative to the eye, so this stands across both the edge and the line of
    // sight. It vanishes when the edge points at the eye, and could not be normalized then.
    const glm::vec3 normal = glm::cross(from, to);
    if (glm::length(normal) < 1e-6f) {
        return;
    }
    const glm::vec3 side = glm::normalize(normal) * outline_width;
    // The width grows with depth to look alike near and far: 0.019 to each side at depth 10.
    // Without the absolute value, an end behind the eye would swap its sides and twist the ribbon.
    const glm::vec3 at_from = side * std::abs(glm::dot(from, view.forward));
    const glm::vec3 at_to = side * std::abs(glm::dot(to, view.forward));
    mesh_.add({from + at_from, from - at_from, to - at_to, to + at_to}, outline_color);
}

void Marks::draw_crack(const View& view, const Crack& crack) {
    const Picture strip = gpu_.texture(crack_strip)->picture();
    const int stages = frame_count(strip.width, strip.height, {});
    // With 5 stages, a progress of 0.5 gives 2.5 - 0.5 = 2, the middle one. The clamp catches both
    // ends, where rounding could step outside.
    const int stage = std::clamp(round_to_int(crack.progress * stages - 0.5), 0, stages - 1);
    const std::string image = fmt::format("{}^[verticalframe:{}:{}", crack_strip, stages, stage);

    const Pos block = block_of(crack.node);
    const Neighborhood nodes(BlockSnapshot(map_, block));
    const std::vector<Quad>& quads = shaper_.shape(Site(nodes, crack.node - block * block_size));
    // Each pass draws one run of quads that share a tile, because the mask depends on the tile.
    for (auto quad = quads.begin(); quad != quads.end();) {
        const TileLook& tile = *quad->tile;
        mesh_.clear();
        for (; quad != quads.end() && quad->tile == &tile; ++quad) {
            std::array<glm::vec3, 4> corners = quad->corners;
            for (glm::vec3& corner : corners) {
                corner = (corner + view.relative(crack.node)) * nearer;
            }
            mesh_.add(corners, {0.35f, 0.35f, 0.35f, 1}, quad->uvs);
        }
        // Glass cracks all over, but there are no cracks in the air between a plant's leaves.
        const bool masked =
            tile.has_holes && (tile.two_sided || !looks_.cover(map_.voxel(crack.node).id).cube);
        mesh_.draw(gpu_, *gpu_.texture(masked ? fmt::format("{}^[mask:({}^[colorize:#fff)", image, tile.image)
                                              : image));
    }
}

void Marks::draw_tint(const View& view, glm::vec4 color) {
    constexpr float beyond_any_edge = 30;
    mesh_.clear();
    // At a distance of 1, reaching 30 to each side covers 88 degrees off the gaze.
    mesh_.add_around(view.forward, view.right * beyond_any_edge, view.up * beyond_any_edge, glm::vec4(1));
    mesh_.draw(gpu_, *gpu_.texture(""),
               {.state = {.blend = Blend::flat, .cull_back = false, .depth_test = false}, .tint = color});
}

}  // namespace tessalune::client
