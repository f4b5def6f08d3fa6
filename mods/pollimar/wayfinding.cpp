// Where a creature might go next, without planning a path.
#include "mods/pollimar/creature.h"

namespace tessalune::pollimar {
namespace {

// A creature narrower than this still looks 0.6 ahead with its first step: with a width of 0.3 the
// stride is 0.6, with a width of 1.2 it is 1.2.
constexpr double least_wander_stride = 0.6;

/// From -1 to 1 in tenths.
double random_tenths(Random& random) {
    return random.integer(-10, 10) * 0.1;
}

/// The eight places around `center`, nearest to the goal first.
std::array<Vec3, 8> neighbors_towards(Vec3 center, double spacing, Vec3 goal) {
    std::array<Vec3, 8> neighbors;
    std::ranges::transform(compass_steps, neighbors.begin(),
                           [&](Pos step) { return center + step.center() * spacing; });
    // The sort is stable, so places equally far from the goal keep the order of `compass_steps`
    // and a tie comes out the same way on every call.
    std::ranges::stable_sort(neighbors, {}, [&](Vec3 neighbor) { return distance(neighbor, goal); });
    return neighbors;
}

}  // namespace

Vec3 Creature::get_wander_pos(int min_range, int max_range, std::optional<Vec3> dir) {
    const int probes = random.integer(min_range, max_range);
    const Vec3 random_dir = {random_tenths(random), 0, random_tenths(random)};
    return wander(probes, random_dir.normalized(), dir, true);
}

Vec3 Creature::get_wander_pos_3d(int min_range, int max_range, std::optional<Vec3> dir,
                                 std::optional<double> vert_bias) {
    const int probes = random.integer(min_range, max_range);
    // The bias takes the place of the random height before the vector is normalized, so the
    // sideways parts still scale it: {1, 1, 0} becomes about {0.71, 0.71, 0}.
    const Vec3 random_dir = {random_tenths(random), vert_bias ? *vert_bias : random_tenths(random),
                             random_tenths(random)};
    return wander(probes, random_dir.normalized(), dir, false);
}

Vec3 Creature::wander_start() const {
    const Vec3 start = snap(position());
    if (!nodes.is_walkable(start)) {
        return start;
    }
    // A small creature that presses against a fence is inside the fence's node.
    return nodes.get_ground_level(start + direction(start, position()) * 1.5, 1);
}

Vec3 Creature::wander(int probes, Vec3 random_dir, std::optional<Vec3> dir, bool keep_to_ground) const {
    const Vec3 start = wander_start();
    const double stride = std::max(width, least_wander_stride);
    // Without a given direction, a blocked first stride is turned by quarter turns about the
    // vertical axis: (x, z) = (1, 0) becomes (0, -1), then (-1, 0), then (0, 1). The third turn is
    // taken without another check.
    for (int turns = 0; turns < 3 && !dir && nodes.is_walkable(start + random_dir * stride); ++turns) {
        random_dir = {random_dir.z, random_dir.y, -random_dir.x};
    }
    Vec3 reached = start + random_dir * stride;
    for (int probe = 1; probe <= probes; ++probe) {
        // The offset grows with the probe and starts from the last place reached, so level probes
        // of 1, 2 and 3 end 1 + 2 + 3 = 6 direction lengths past the first stride.
        Vec3 next = reached + dir.value_or(random_dir) * probe;
        // Walkers are also brought to ground level where nothing is underfoot; with
        // `keep_to_ground` false only a blocked place is adjusted. The cast drops the fraction, so
        // a step height of 1.1 counts as 1.
        if (nodes.is_walkable(next) || (keep_to_ground && !nodes.is_on_ground(next.rounded()))) {
            next = nodes.get_ground_level(next, static_cast<int>(def.stepheight));
        }
        // Still blocked after the adjustment: the walk ends and the last open place stands.
        if (nodes.is_walkable(next)) {
            break;
        }
        reached = next;
    }
    return reached;
}

bool Creature::is_pos_safe(Vec3 pos, bool ignore_liquid) const {
    const Pos node = snap(pos);
    const NodeFacts facts = nodes.get_node_def(node);
    if (facts.igniter) {
        return false;
    }
    if (!ignore_liquid && (facts.liquid_source || nodes.get_node_def(node.below()).liquid_source)) {
        return false;
    }
    // With a `max_fall` of 3, a floor three nodes down is accepted and one four down is not. A
    // `max_fall` of 0 skips the loop and turns the drop check off.
    for (int depth = 1; depth <= max_fall; ++depth) {
        if (nodes.is_walkable(node.below(depth))) {
            return true;
        }
    }
    return max_fall == 0;
}

std::optional<Vec3> Creature::get_next_move(Vec3 goal) {
    const Vec3 from = {std::floor(position().x), position().y + 0.02, std::floor(position().z)};
    auto& last_move = movement_data.last_move;
    // The answer is kept by start node, so the rays and fit checks below run again only once the
    // creature has come to another node.
    if (last_move && last_move->from == snap(from)) {
        return last_move->move;
    }
    for (const Vec3 next : neighbors_towards(from, 1, goal)) {
        // The goal itself needs no clear ray, but the body must fit there, either level or half a
        // node higher, and `is_pos_safe` must still agree.
        const bool usable = (next == goal || nodes.fast_ray_sight(from, next).clear) &&
                            (nodes.is_pos_moveable(next, width, height) ||
                             nodes.is_pos_moveable(next.offset(0, 0.5, 0), width, height)) &&
                            is_pos_safe(next);
        if (usable) {
            last_move = {snap(from), next.offset(0, 0.1, 0)};
            return last_move->move;
        }
    }
    return std::nullopt;
}

std::optional<Vec3> Creature::get_next_move_3d(Vec3 goal) {
    constexpr double lift = 0.6;
    const Vec3 from = position().offset(0, 0.5, 0);
    auto& last_move = movement_data.last_move;
    if (last_move && last_move->from == snap(from)) {
        return last_move->move;
    }
    for (const Vec3 next : neighbors_towards(from, 2 * width, goal)) {
        const bool usable = next == goal || (nodes.fast_ray_sight(from, next).clear &&
                                             nodes.is_pos_moveable(next.offset(0, lift, 0), width, height));
        if (usable) {
            last_move = {snap(from), next};
            // The climb towards the goal is held to one node either way: a goal 3 above `from`
            // gives 2.4, cut to 1.
            return next.offset(0, std::clamp(goal.y - from.y - lift, -1.0, 1.0), 0);
        }
    }
    return std::nullopt;
}

double Creature::sensor_floor(double range) const {
    return nodes.fast_ray_sight(position(), position().offset(0, -range, 0)).distance;
}

double Creature::sensor_ceil(double range) const {
    // The ray starts at the top of the body, so the distance is headroom and not height above the
    // feet.
    const Vec3 top = position().offset(0, height, 0);
    return nodes.fast_ray_sight(top, top.offset(0, range, 0)).distance;
}

}  // namespace tessalune::pollimar
