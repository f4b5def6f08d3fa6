#include "engine/physics/rays.h"

#include <limits>

#include "engine/physics/collision.h"

namespace tessalune {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

/// Calls `visit(cell, share)` with the share of the line at which it leaves the cell; infinity for the last.
/// The walk ends with the first cell beyond the world's edge.
template <class Visit>
void walk_cells(Vec3 from, Vec3 to, Visit visit) {
    const Vec3 line = to - from;
    if (!line.is_finite()) {
        return;
    }
    const Pos last = to.rounded();
    for (Pos cell = from.rounded();;) {
        int exit_axis = 0;
        double exit_share = infinity;
        for (int axis = 0; axis < 3; ++axis) {
            const double border = cell[axis] + std::copysign(0.5, line[axis]);
            const double share = cell[axis] == last[axis] ? infinity : (border - from[axis]) / line[axis];
            if (share < exit_share) {
                exit_share = share;
                exit_axis = axis;
            }
        }
        if (!is_inside_world(cell)) {
            exit_share = infinity;
        }
        if (!visit(cell, exit_share) || exit_share == infinity) {
            return;
        }
        cell[exit_axis] += line[exit_axis] > 0 ? 1 : -1;
    }
}

/// The cells around `cell` that were not around `previous`, the neighbour from which the line came.
Area newly_near(Pos cell, std::optional<Pos> previous) {
    const Area near = Area::around(cell, 1);
    return previous ? near.intersection(Area::around(cell + (cell - *previous) * 2, 1)) : near;
}

struct NodeHit {
    Pos node;
    BoxHit hit;
};

std::optional<BoxHit> nearest_hit(const std::vector<Box>& boxes, Vec3 from, Vec3 to) {
    std::optional<BoxHit> nearest;
    for (const Box& box : boxes) {
        const std::optional<BoxHit> hit = intersect_box(box, from, to);
        if (hit && (!nearest || hit->share < nearest->share)) {
            nearest = hit;
        }
    }
    return nearest;
}

}  // namespace

std::optional<BoxHit> intersect_box(const Box& box, Vec3 from, Vec3 to) {
    const Vec3 line = to - from;
    if (!line.is_finite()) {
        return std::nullopt;
    }
    BoxHit hit;
    double exit_share = infinity;
    for (int axis = 0; axis < 3; ++axis) {
        if (line[axis] == 0) {
            // A line along the seam between two boxes meets just one of them.
            if (from[axis] < box.min[axis] || from[axis] >= box.max[axis]) {
                return std::nullopt;
            }
            continue;
        }
        const double at_min = (box.min[axis] - from[axis]) / line[axis];
        const double at_max = (box.max[axis] - from[axis]) / line[axis];
        exit_share = std::min(exit_share, std::max(at_min, at_max));
        if (const double entry_share = std::min(at_min, at_max); entry_share >= hit.share) {
            hit = {entry_share, {}};
            hit.normal[axis] = line[axis] > 0 ? -1 : 1;
        }
    }
    return exit_share > 0 && hit.share <= std::min(exit_share, 1.0) ? std::optional(hit) : std::nullopt;
}

// A box may reach a node beyond its own, so the cells around the line are tried too, and a hit waits until
// the walk has passed it and nothing nearer can turn up.
void cast_ray(const Map& map, Vec3 from, Vec3 to, bool liquids,
              const std::function<bool(const PointedThing&)>& visit) {
    std::vector<NodeHit> waiting;
    std::vector<Box> boxes;
    const auto try_node = [&](Pos pos) {
        const NodeDef& def = map.node(pos).def();
        if (!def.pointable && !(liquids && def.is_liquid())) {
            return;
        }
        boxes.clear();
        append_selection_boxes(boxes, map, pos);
        if (const std::optional<BoxHit> hit = nearest_hit(boxes, from, to)) {
            const auto is_farther = [&](const NodeHit& other) { return other.hit.share > hit->share; };
            waiting.insert(std::partition_point(waiting.begin(), waiting.end(), is_farther), {pos, *hit});
        }
    };

    std::optional<Pos> previous;
    walk_cells(from, to, [&](Pos cell, double exit_share) {
        for (const Pos pos : newly_near(cell, std::exchange(previous, cell))) {
            try_node(pos);
        }
        for (; !waiting.empty() && waiting.back().hit.share <= exit_share; waiting.pop_back()) {
            const auto [node, hit] = waiting.back();
            if (!visit({PointedThing::Type::node, node, node + hit.normal, lerp(from, to, hit.share)})) {
                return false;
            }
        }
        return true;
    });
}

PointedThing first_node_on_ray(const Map& map, Vec3 from, Vec3 to, bool liquids) {
    PointedThing first;
    cast_ray(map, from, to, liquids, [&](const PointedThing& pointed) {
        first = pointed;
        return false;
    });
    return first;
}

std::optional<Pos> first_obstruction(const Map& map, Vec3 from, Vec3 to) {
    std::optional<Pos> obstruction;
    walk_cells(from, to, [&](Pos cell, double) {
        if (map.voxel(cell).id != air_id) {
            obstruction = cell;
        }
        return !obstruction;
    });
    return obstruction;
}

}  // namespace tessalune
