// A drifting layer of block-shaped clouds.
#pragma once

#include "client/render/flat_mesh.h"
#include "engine/core/noise.h"

namespace tessalune::client {

class CloudPainter {
public:
    explicit CloudPainter(Gpu& gpu);

    void draw(const View& view, const Atmosphere& atmosphere, const Clouds& clouds, double seconds);

private:
    /// All that the mesh depends on.
    struct Layout {
        Pos middle_cell;
        double density = -1, thickness = 0;

        bool operator==(const Layout&) const = default;
    };

    void rebuild();

    Gpu& gpu_;
    Noise noise_;
    /// The cells around the middle one, the nearest first.
    std::vector<Pos> cells_;
    FlatMesh mesh_;
    Layout layout_;
    Vec3 drift_;
};

}  // namespace tessalune::client
