// The land as creatures see it. To them a thin node, such as a layer of snow, is no obstacle; the definitions
// that other packages read stay as they are.
#pragma once

#include <array>
#include <vector>

#include "engine/map/map.h"

namespace tessalune::pollimar {

/// The steps to the eight nodes around one, at its height.
constexpr std::array<Pos, 8> compass_steps = {
    {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {-1, 0, 1}, {-1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}}};

/// The node that holds a point. Halves round upwards, so what rests on a node is in the one above it.
Pos snap(Vec3 point);

/// The height of a walkable node's first fixed box above the node's base; 1 for every other shape.
double get_node_height_from_def(const NodeDef& def);

/// Cuts a length into `count` equal steps of at most one node. Index 0 is its start, and `count` its end.
struct Samples {
    explicit Samples(double length) : count(static_cast<int>(std::ceil(length))), length(length) {}
    double operator[](int index) const { return count == 0 ? 0 : index * length / count; }

    int count;
    double length;
};

struct NodeFacts {
    bool walkable = false;
    /// In the groups of these names.
    bool liquid = false, igniter = false;
    bool liquid_source = false;
};

struct RaySight {
    bool clear = true;
    /// To the first walkable node, or to the ray's end.
    double distance = 0;
    Vec3 point;
};

/// For use once start-up is complete.
class NodeQueries {
public:
    explicit NodeQueries(const Map& map) : map_(map) {}

    NodeFacts get_node_def(ContentId id) const { return id < facts_.size() ? facts_[id] : learn_up_to(id); }
    NodeFacts get_node_def(Pos pos) const { return get_node_def(map_.voxel(pos).id); }
    NodeFacts get_node_def(Vec3 point) const { return get_node_def(point.rounded()); }
    bool is_walkable(Pos pos) const { return get_node_def(pos).walkable; }
    bool is_walkable(Vec3 point) const { return get_node_def(point).walkable; }
    bool is_on_ground(Pos pos) const { return is_walkable(pos.below()); }

    /// A place to stand within `range` above or below; failing that, the last one tried.
    Pos get_ground_level(Vec3 pos, int range = 2) const;
    /// Whether a box of that half-width and height fits with its base at `pos`.
    bool is_pos_moveable(Vec3 pos, double width, double height) const;
    /// By the nodes' shapes. Liquids never stop the ray.
    RaySight fast_ray_sight(Vec3 from, Vec3 to) const;

private:
    NodeFacts learn_up_to(ContentId id) const;

    const Map& map_;
    /// By id. Filled on demand, because other packages may edit definitions to the very end of start-up.
    mutable std::vector<NodeFacts> facts_;
};

}  // namespace tessalune::pollimar
