// The faces of one node where it stands, for every draw type. The land, items and dig cracks are all made of
// these.
#pragma once

#include <vector>

#include "client/meshing/neighborhood.h"
#include "client/meshing/node_looks.h"

namespace tessalune::client {

/// Where a liquid's open surface lies, above its node's centre.
float liquid_height(const NodeDef& def, int param2);

class NodeShaper {
public:
    explicit NodeShaper(const NodeLooks& looks) : looks_(looks) {}

    /// Leaves out what the neighbours hide. Good until the next call.
    const std::vector<Quad>& shape(Site site);

private:
    NodeCover cover_at(Pos step) const { return looks_.cover(site_->at(step).id); }
    int param2() const { return site_->voxel().param2; }

    // Solid shapes.
    /// Null if a neighbour hides it.
    Quad* add_side(const Box& box, int face, const TileLook& tile);
    void add_box(const Box& box, int facing);
    void add_node_boxes();
    void add_fence();
    void add_framed_side(int face);
    void add_mesh();

    // Pictures without thickness, in flat_shapes.cpp.
    /// `foot` is the middle of the lower edge, and `across` the whole way from the left edge to the right.
    Quad& add_picture(const TileLook& tile, glm::vec3 foot, glm::vec3 across, glm::vec3 up);
    void add_plant(const TileLook& tile, float base, float height);
    void add_torch();
    void add_sign();
    void add_fire();
    void add_rail();
    bool has_rail_at(Pos step) const;
    int support_face() const;

    // Liquids, in liquid_shape.cpp.
    struct LiquidCorner {
        float height;
        bool waves;
    };
    LiquidCorner liquid_corner(int towards_x, int towards_z) const;
    void add_liquid();

    const NodeLooks& looks_;
    const Site* site_ = nullptr;
    const NodeLook* look_ = nullptr;
    NodeCover cover_;
    std::vector<Box> boxes_;
    std::vector<Quad> quads_;
};

}  // namespace tessalune::client
