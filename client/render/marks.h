// What is drawn on top of the land: the outline of what is pointed at, the cracks of digging, and the tint of
// the node that holds the eye.
#pragma once

#include "client/meshing/node_shape.h"
#include "client/render/flat_mesh.h"

namespace tessalune::client {

class Marks {
public:
    Marks(Gpu& gpu, const Map& map, const NodeLooks& looks)
        : gpu_(gpu), map_(map), looks_(looks), shaper_(looks) {}

    void draw_outline(const View& view, const std::vector<Box>& boxes);
    void draw_crack(const View& view, const Crack& crack);
    void draw_tint(const View& view, glm::vec4 color);

private:
    void add_edge(const View& view, glm::vec3 from, glm::vec3 to);

    Gpu& gpu_;
    const Map& map_;
    const NodeLooks& looks_;
    NodeShaper shaper_;
    FlatMesh mesh_;
};

}  // namespace tessalune::client
