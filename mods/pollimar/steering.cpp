/*
 * Finds blocked points ahead of a creature and turns them into directions to move in. One check
 * looks at a single slice just in front and returns the first obstacle it meets; the other
 * advances slice by slice and returns the worst point of the first slice that has one. Avoidance
 * uses the first check to push away from an obstacle. Steering weighs eight level directions by
 * how well they lead to the goal and adjusts those that are obstructed. Nothing is kept between
 * calls.
 */
#include "mods/pollimar/steering.h"

#include "mods/pollimar/creature.h"

namespace tessalune::pollimar {
namespace {

constexpr double probe_lift = 0.01;
/// How much wider than the creature the ranged probe is on each side, in nodes.
constexpr double probe_margin = 0.1;
constexpr double least_steering_range = 2;

// Gives the diagonals unit length, as 0.5 + 0.5 = 1, so that none outweighs an axis by length
// alone.
constexpr double diagonal = std::numbers::sqrt2 / 2;
constexpr Vec3 steer_directions[] = {
    {1, 0, 0},
    {diagonal, 0, diagonal},
    {0, 0, 1},
    {-1, 0, 0},
    {-diagonal, 0, -diagonal},
    {0, 0, -1},
    {diagonal, 0, -diagonal},
    {-diagonal, 0, diagonal},
};

bool blocks(const Creature& self, Vec3 point, bool water) {
    const NodeFacts facts = self.nodes.get_node_def(point);
    return facts.walkable || (water && facts.liquid);
}

Vec3 lateral_axis(double yaw) {
    return rotate_by_yaw({1, 0, 0}, yaw);
}

/// Looks up columns ahead of a creature and remembers the most dangerous blocked point.
struct RangedProbe {
    void scan_column(Vec3 foot) {
        const Samples heights(self.height + self.def.stepheight);
        bool has_step = false;
        // Blocked points up to the step height are steps, not obstacles. Once one is found, the
        // scan goes on above the body, since the creature needs that room when it stands on the
        // step: with height 2 and step height 1, up to 3.
        for (int index = 0; index <= heights.count && (has_step || heights[index] <= self.height); ++index) {
            const Vec3 point = foot.offset(0, heights[index], 0);
            if (!blocks(self, point, water)) {
                continue;
            }
            if (heights[index] <= self.def.stepheight) {
                has_step = true;
            } else if (const double danger = danger_at(point); danger > worst_danger) {
                worst_danger = danger;
                worst = point;
            }
        }
    }

    /// Greatest for what is level with the middle of the body and straight ahead.
    double danger_at(Vec3 point) const {
        // For height 2, a point 1 above the origin scores 1, one at 0 or 2 scores 0, and one at 3
        // scores -1, before the part for direction is added.
        const double half = self.height / 2;
        return (half - std::abs(origin.y + half - point.y)) / half + dot(heading, direction(origin, point));
    }

    // A probe is filled by position, so the order of these fields matters.
    const Creature& self;
    Vec3 origin, heading;
    bool water;
    double worst_danger = 0;
    std::optional<Vec3> worst;
};

/// For small creatures. What they could get over is reported above itself, and so matters less.
std::optional<Vec3> get_collision_single(const Creature& self, Vec3 point, bool water) {
    if (!blocks(self, point, water)) {
        return std::nullopt;
    }
    const Vec3 above = point.offset(0, 1, 0);
    // The point itself is returned only if the nodes above and below it are blocked as well.
    return blocks(self, above, water) && blocks(self, point.offset(0, -1, 0), water) ? point : above;
}

}  // namespace

std::optional<Vec3> get_collision(const Creature& self) {
    // No sample could lie above the step height, so nothing would count as an obstacle.
    if (self.height <= self.def.stepheight) {
        return std::nullopt;
    }
    const Vec3 center = self.position().offset(0, probe_lift, 0) + yaw_to_dir(self.yaw()) * (self.width + 1);
    const Vec3 lateral = lateral_axis(self.yaw());
    const Samples sides(self.width);
    const Samples heights(self.height);
    for (int side = -sides.count; side <= sides.count; ++side) {
        for (int index = 0; index <= heights.count; ++index) {
            const Vec3 point = (center + lateral * sides[side]).offset(0, heights[index], 0);
            if (heights[index] > self.def.stepheight && blocks(self, point, false)) {
                return point;
            }
        }
    }
    return std::nullopt;
}

std::optional<Vec3> get_collision_ranged(const Creature& self, std::optional<Vec3> dir, double range,
                                         bool water) {
    RangedProbe probe{self, self.position().offset(0, probe_lift, 0),
                      dir ? dir->normalized() : yaw_to_dir(self.yaw()), water};
    const Vec3 lateral = lateral_axis(dir_to_yaw(probe.heading));
    const Samples sides(self.width + probe_margin);
    Vec3 center = probe.origin + probe.heading * std::max(std::floor(sides.length), 0.5);
    // The center moves before each scan, so the first slice lies at least 1.5 nodes out; a range
    // of 4 allows five slices.
    for (int slice = 0; slice <= range && !probe.worst; ++slice) {
        center += probe.heading;
        for (int side = -sides.count; side <= sides.count; ++side) {
            probe.scan_column(center + lateral * sides[side]);
        }
    }
    return probe.worst;
}

std::optional<Vec3> get_avoidance_dir(const Creature& self) {
    const std::optional<Vec3> collision = get_collision(self);
    if (!collision) {
        return std::nullopt;
    }
    const Vec3 level_velocity = self.velocity().with_y(0);
    // A speed of 4 with a step delay of 0.5 gives 6; a slow or resting creature still gets 1.
    const double urgency = std::max(level_velocity.length() * (1 + self.step_delay.value_or(0)), 1.0);
    const Vec3 ahead = self.position() + level_velocity.normalized();
    const Vec3 repulsion = (ahead - *collision).with_y(0).normalized() * urgency;
    return direction(self.position(), ahead + repulsion);
}

Vec3 get_context_steering(const Creature& self, Vec3 goal, double range, bool water) {
    range = std::max(range, least_steering_range);
    const bool is_small = self.width <= 0.5 && self.height <= 1;
    const Vec3 origin = self.get_center_pos();
    const Vec3 to_goal = direction(self.position(), goal);
    Vec3 steering = {0, to_goal.y, 0};
    for (Vec3 way : steer_directions) {
        double worth = std::min(dot(to_goal, way), 1.0);
        if (worth <= 0) {
            continue;
        }
        const std::optional<Vec3> collision = is_small ? get_collision_single(self, origin + way, water)
                                                       : get_collision_ranged(self, way, range, water);
        if (collision) {
            const Vec3 to_collision = direction(origin, *collision);
            // With range 4, width 0.5 and an obstacle 2.5 away, danger is 0.5. If it lies straight
            // toward the goal, worth falls from 1 to -0.5, so this direction then pushes back.
            const double danger = (range - (distance(origin, *collision) - self.width)) / range;
            way.y = (1.5 * to_goal.y - to_collision.y) / 2;
            worth -= dot(to_collision, to_goal) + danger;
        }
        steering += way * worth;
    }
    return steering;
}

}  // namespace tessalune::pollimar
