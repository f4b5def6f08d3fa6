// The sky behind everything: its dome or box, the stars, the sun and the moon.
#pragma once

#include "client/render/flat_mesh.h"

namespace tessalune::client {

class SkyPainter {
public:
    explicit SkyPainter(Gpu& gpu);

    /// Comes after the solid land, so that only the pixels which that left free cost anything.
    void draw(const View& view, const Atmosphere& atmosphere, const SkyState& state);

private:
    void draw_box(const Sky& sky, const Atmosphere& atmosphere);
    void draw_stars(const View& view, const Atmosphere& atmosphere, const Stars& stars);
    void draw_sunrise(const Atmosphere& atmosphere, const Sun& sun);
    void draw_disc(const Atmosphere& atmosphere, glm::vec3 direction, const std::string& image, double size);

    Gpu& gpu_;
    FlatMesh dome_, scratch_;
};

}  // namespace tessalune::client
