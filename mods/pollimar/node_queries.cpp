/*
 * Boils node definitions down to a few facts about what blocks, floats or burns a creature, and
 * caches them by id. The walkable fact already leaves out low nodes, and the searches for ground,
 * room and sight rest on it, so a change to it moves them together.
 */
#include "mods/pollimar/node_queries.h"

#include "engine/physics/rays.h"

namespace tessalune::pollimar {
namespace {

/// Creatures take no notice of a node that is lower than this.
constexpr double least_obstacle_height = 0.26;
/// The room that a box needs on every side, in nodes.
constexpr double clearance = 0.2;

// An unknown node counts as walkable, and so blocks. A box whose top is at -0.25 has a height of
// 0.25, below 0.26, and is no obstacle.
NodeFacts facts_of(const NodeDef& def) {
    return {
        .walkable = !def.known || (def.walkable && get_node_height_from_def(def) >= least_obstacle_height),
        .liquid = def.group("liquid") > 0,
        .igniter = def.group("igniter") > 0,
        .liquid_source = def.drawtype == DrawType::liquid};
}

}  // namespace

Pos snap(Vec3 point) {
    return Vec3{std::floor(point.x + 0.5), std::floor(point.y + 0.5), std::floor(point.z + 0.5)}.rounded();
}

double get_node_height_from_def(const NodeDef& def) {
    const NodeBox& shape = def.node_box;
    const bool has_fixed_box =
        def.drawtype == DrawType::nodebox && shape.type == NodeBox::Type::fixed && !shape.fixed.empty();
    return def.walkable && has_fixed_box ? 0.5 + shape.fixed.front().max.y : 1;
}

NodeFacts NodeQueries::learn_up_to(ContentId id) const {
    // The id is the index, so gaps are filled too: with 3 facts held, asking for id 5 learns 3, 4
    // and 5.
    while (facts_.size() <= id) {
        facts_.push_back(facts_of(map_.content().node(static_cast<ContentId>(facts_.size()))));
    }
    return facts_[id];
}

Pos NodeQueries::get_ground_level(Vec3 pos, int range) const {
    Pos level = snap(pos);
    for (int climbed = 0; climbed < range && is_walkable(level); ++climbed) {
        level = level.above();
    }
    for (int descended = 0; descended < range && !is_on_ground(level); ++descended) {
        level = level.below();
    }
    return level;
}

bool NodeQueries::is_pos_moveable(Vec3 pos, double width, double height) const {
    const double edge = width + clearance;
    // A width of 0.5 gives an edge of 0.7 and a last of 1, so the upright rays stand at -0.7 and
    // 0.3 on both axes.
    const int last = static_cast<int>(2 * edge);
    for (int x = 0; x <= last; ++x) {
        for (int z = 0; z <= last; ++z) {
            const Vec3 foot = pos.offset(x - edge, 0, z - edge);
            if (!fast_ray_sight(foot, foot.offset(0, height, 0)).clear) {
                return false;
            }
        }
    }
    return true;
}

RaySight NodeQueries::fast_ray_sight(Vec3 from, Vec3 to) const {
    RaySight sight{.point = to};
    cast_ray(map_, from, to, false, [this, &sight](const PointedThing& hit) {
        if (is_walkable(hit.under)) {
            sight = {.clear = false, .point = hit.point};
        }
        // False ends the cast; a thin node leaves it true and the ray goes on.
        return sight.clear;
    });
    sight.distance = distance(from, sight.point);
    return sight;
}

}  // namespace tessalune::pollimar
