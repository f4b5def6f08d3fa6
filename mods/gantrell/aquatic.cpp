// The swimmers' behaviours, which steer by a small probe ahead: roam, turn and attack.
#include <cmath>
#include <numbers>

#include "mods/gantrell/gantrell.h"

namespace tessalune::gantrell {
namespace {

constexpr double pi = std::numbers::pi;
/// A probe point on the floor is good where the second node above the floor is liquid.
constexpr double floor_clearance = 1.99;
/// Radians off the heading that the probe tries, in turn.
constexpr int probe_turns = 3;
constexpr double roam_turn_rate = 3, attack_turn_rate = 3;
/// How far a roamer strays from its start, in map blocks of the active range, and how far off the start
/// it aims on its way back.
constexpr double stray_share = 0.5, homing_scatter = 5;
constexpr double nodes_per_block = 16;
constexpr double surface_lift = 1, depth_change = 0.5;

struct Heading {
    double yaw = 0;
    /// The floor's height, where the probe met one.
    std::optional<double> floor;
};

bool is_loaded_liquid(const World& world, Vec3 pos) {
    const NodeDef* def = nodeatpos(world, pos);
    return def && is_liquid(*def);
}

/// Whether a swimmer can go there: liquid with more liquid above or below, or a floor with liquid two
/// nodes over it.
std::optional<Heading> probe_point(const World& world, Vec3 point, double yaw) {
    const NodeDef* def = nodeatpos(world, point);
    if (!def) {
        return {};
    }
    if (is_liquid(*def)) {
        if (is_loaded_liquid(world, point.offset(0, 1, 0)) ||
            is_loaded_liquid(world, point.offset(0, -1, 0))) {
            return Heading{yaw};
        }
        return {};
    }
    const std::optional<TerrainHeight> floor = get_terrain_height(world, point);
    if (floor && is_loaded_liquid(world, point.with_y(floor->height + floor_clearance))) {
        return Heading{yaw, floor->height};
    }
    return {};
}

Heading aqua_radar_dumb(const World& world, Vec3 pos, double yaw, double range, bool reverse) {
    if (auto ahead = probe_point(world, pos_translate2d(pos, yaw, range), yaw)) {
        return *ahead;
    }
    for (int step = 1; step <= probe_turns; ++step) {
        const int turn = reverse ? probe_turns + 1 - step : step;
        for (const double candidate : {yaw + turn, yaw - turn}) {
            if (auto other = probe_point(world, pos_translate2d(pos, candidate, range), candidate)) {
                return *other;
            }
        }
    }
    return {yaw + pi};
}

/// Probes anew once the cell ahead changes; gives the new heading when it queued a turn to it.
std::optional<double> avoid_obstacles(KitEntity& self, double priority, double speed, double range,
                                      bool reverse, Pos& last_cell) {
    const Vec3 stand = get_stand_pos(self);
    const double yaw = self.yaw();
    const Pos cell = get_node_pos(pos_translate2d(stand, yaw, range));
    if (cell == last_cell) {
        return {};
    }
    last_cell = cell;
    const Heading heading = aqua_radar_dumb(self.world, stand, yaw, range, reverse);
    if (heading.floor && *heading.floor > stand.y) {
        self.add_velocity({0, surface_lift, 0});
    }
    if (heading.yaw != yaw) {
        hq_aqua_turn(self, priority + 1, heading.yaw, speed);
        return heading.yaw;
    }
    return {};
}

}  // namespace

bool is_in_deep(const World& world, const ObjectRef& thing) {
    if (!exists(thing)) {
        return false;
    }
    const Vec3 stand = get_stand_pos(*thing);
    const NodeDef* here = nodeatpos(world, stand);
    const NodeDef* above = nodeatpos(world, stand.offset(0, 1, 0));
    const NodeDef* below = nodeatpos(world, stand.offset(0, -1, 0));
    return here && above && below && is_liquid(*here) && (is_liquid(*above) || is_liquid(*below));
}

void hq_aqua_roam(KitEntity& self, double priority, double speed) {
    self.queue_high(
        [priority, speed, center = self.position(), target_yaw = 0.0, last_cell = Pos{},
         first = true](KitEntity& self) mutable {
            if (std::exchange(first, false)) {
                self.animate("def");
            }
            if (const auto heading = avoid_obstacles(self, priority, speed, speed, true, last_cell)) {
                // Kept after the turn, so that it does not turn back into what it avoided.
                target_yaw = *heading;
                return false;
            }
            if (self.timer(1)) {
                const Vec3 stand = get_stand_pos(self);
                if (distance(stand, center) > self.kit.active_block_range * nodes_per_block * stray_share) {
                    const Vec3 aim = center.offset(self.random.real(-homing_scatter, homing_scatter), 0,
                                                   self.random.real(-homing_scatter, homing_scatter));
                    target_yaw = dir_to_yaw(aim - stand);
                } else if (self.random.integer(1, 10) >= 9) {
                    target_yaw += self.random.real(-pi / 2, pi / 2);
                }
            }
            self.kit.turn2yaw(self, target_yaw, roam_turn_rate);
            go_forward_horizontal(self, speed);
            return false;
        },
        priority);
}

void hq_aqua_turn(KitEntity& self, double priority, double target_yaw, double speed) {
    self.queue_high(
        [target_yaw, speed](KitEntity& self) {
            const bool reached = self.kit.turn2yaw(self, target_yaw, default_turn_rate).reached;
            go_forward_horizontal(self, speed);
            return reached;
        },
        priority);
}

void hq_aqua_attack(KitEntity& self, double priority, const ObjectRef& target, double speed) {
    const Box box = target ? target->properties->collision_box : Box{};
    self.queue_high(
        [priority, target, speed, box, last_cell = Pos{}, first = true](KitEntity& self) mutable {
            if (!is_alive(target)) {
                return true;
            }
            if (std::exchange(first, false)) {
                self.animate("fast");
                self.make_sound("attack");
            }
            if (avoid_obstacles(self, priority, speed, speed * 0.5, false, last_cell)) {
                return false;
            }
            const Vec3 stand = get_stand_pos(self);
            const Vec3 there = target->position();
            const double yaw = self.kit.turn2yaw(self, dir_to_yaw(there - stand), attack_turn_rate).yaw;
            if (self.timer(1)) {
                if (!is_in_deep(self.world, target)) {
                    return true;
                }
                if (there.y > stand.y + depth_change) {
                    self.add_velocity({0, depth_change, 0});
                } else if (there.y < stand.y - depth_change) {
                    self.add_velocity({0, -depth_change, 0});
                }
            }
            const std::optional<Attack>& attack = self.def.attack;
            if (attack && is_pos_in_box(pos_translate2d(stand, yaw, attack->range), there, box)) {
                target->punch(self, 1, attack->tool);
                hq_aqua_turn(self, priority, yaw - pi, speed);
                return true;
            }
            go_forward_horizontal(self, speed);
            return false;
        },
        priority);
}

}  // namespace tessalune::gantrell
