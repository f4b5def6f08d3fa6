#include "client/render/cloud_painter.h"

namespace tessalune::client {
namespace {

constexpr double cell_nodes = 24;
constexpr int radius_cells = 30;
constexpr NoiseParams cloud_noise = {
    .spread = {3.5, 3.5, 3.5}, .seed = 31, .octaves = 2, .persistence = 0.55};
/// Undersides are lit by the blue of the sky.
const glm::vec3 color_by_face[] = {{1, 1, 1},
                                   {0.87f, 0.9f, 0.96f},
                                   {0.97f, 0.975f, 0.99f},
                                   {0.97f, 0.975f, 0.99f},
                                   {0.93f, 0.945f, 0.98f},
                                   {0.94f, 0.955f, 0.98f}};

}  // namespace

CloudPainter::CloudPainter(Gpu& gpu) : gpu_(gpu), noise_(cloud_noise, 0) {
    for (const Pos cell : Area{{-radius_cells, 0, -radius_cells}, {radius_cells, 0, radius_cells}}) {
        if (cell.center().length() <= radius_cells) {
            cells_.push_back(cell);
        }
    }
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](Vec3 a, Vec3 b) { return a.length_squared() < b.length_squared(); });
}

void CloudPainter::draw(const View& view, const Atmosphere& atmosphere, const Clouds& clouds,
                        double seconds) {
    drift_ += Vec3{clouds.speed.x, 0, clouds.speed.y} * seconds;
    const Pos middle = ((view.eye - drift_).with_y(0) / cell_nodes).rounded();
    const Layout layout = {middle, std::clamp(clouds.density, 0.0, 1.0), std::max(clouds.thickness, 0.0)};
    if (std::exchange(layout_, layout) != layout) {
        rebuild();
    }
    const glm::vec3 sunset = glm::mix(glm::vec3(1), {1.12f, 1.02f, 1.05f}, atmosphere.twilight);
    // A low sun leaves the clouds' undersides in shade and lights them in its own colour, turned towards rose
    // so that the blue behind a thin cloud does not mix it to green.
    const float shaded = 1 - 0.5f * atmosphere.twilight;
    const glm::vec3 afterglow = glm::vec3(atmosphere.glow) * glm::vec3(1, 0.7f, 0.75f) * atmosphere.glow.a *
                                atmosphere.twilight * 0.6f;
    const glm::vec3 light = atmosphere.skylight * sunset * glm::mix(0.8f, 1.f, atmosphere.day) * shaded +
                            afterglow + glm::vec3(to_glm(clouds.ambient));
    // The nearest cells come first and write their depth, so that a cloud shows no faces through itself.
    mesh_.draw(gpu_, *gpu_.texture(""),
               {.state = {.blend = Blend::flat},
                .tint = to_glm(clouds.color) *
                        glm::vec4(glm::min(light * atmosphere.exposure, 1.f), atmosphere.heavens),
                .shift = view.relative((middle.center() * cell_nodes + drift_).with_y(clouds.height)),
                .fade_distance = (radius_cells - 1) * cell_nodes});
}

void CloudPainter::rebuild() {
    constexpr int reach = radius_cells + 1;
    const std::vector<float> noise = noise_.map_2d(
        {layout_.middle_cell.offset(-reach, 0, -reach), layout_.middle_cell.offset(reach, 0, reach)});
    // The noise is spread nearly as a logistic curve is, so the cover follows the density. It is a little
    // less, because seen from below the clouds' sides hide sky too.
    const double threshold = 0.1 + 0.31 * std::log((1 - layout_.density + 1e-6) / (layout_.density + 1e-6));
    const auto is_cloud = [&](Pos cell) {
        return cell.y == 0 && noise[cell.x + reach + (2 * reach + 1) * (cell.z + reach)] > threshold;
    };
    const glm::vec3 half_size = glm::vec3(cell_nodes, layout_.thickness, cell_nodes) / 2.f;
    mesh_.clear();
    for (const Pos cell : cells_) {
        for (int face = 0; face < face_count && is_cloud(cell); ++face) {
            if (!is_cloud(cell + face_directions[face])) {
                mesh_.add_side(face, to_glm((cell.center() * cell_nodes).with_y(half_size.y)), half_size,
                               {color_by_face[face], 1});
            }
        }
    }
}

}  // namespace tessalune::client
