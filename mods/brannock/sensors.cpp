// The body's probes and the low-level steps: fit, obstacles, surface and ceiling, sight, drops ahead,
// knockback, the punch and its cooldown, the path walk and the tilted turn.
#include <cmath>

#include "engine/physics/rays.h"
#include "engine/world/world.h"
#include "mods/brannock/hq_lq.h"

namespace tessalune::brannock {
namespace {

using gantrell::KitEntity;

/// A punch at full strength, whatever the time since the last.
constexpr double punch_interval = 0.1;
/// The share of its strength that knockback gives upward.
constexpr double knockback_lift = 0.2;
/// Without an animation of its name, a punch lasts this long.
constexpr double shortest_punch = 0.1;
/// A target this far off its heading, in radians, is turned to first.
constexpr double punch_aim = 0.1;
// Rate handed to `turn2yaw` while a punch has its target more than `punch_aim` off the heading.
constexpr double punch_turn_rate = 4;
// The first stands in when the conduct sets no `turn_rate`. The boost is added to either one near
// a waypoint, so the default goes from 8 to 10.
constexpr double path_turn_rate = 8, path_turn_boost = 2;
/// The share of the way to the new roll that a tilt takes at each step.
constexpr double roll_share = 0.1;

// Rounds the quotient down, so with a positive modulus the result runs from 0 up to the modulus,
// where `std::fmod` would keep the sign of the value: -1 with modulus 4 gives -1 + 4 = 3.
// `tilt_to_yaw` needs this to wrap angles below zero.
double floor_remainder(double value, double modulus) {
    return value - std::floor(value / modulus) * modulus;
}

// A null definition counts as open, so `sensor_ceil` counts on through such a node.
bool is_walkable(const NodeDef* def) {
    return def && def->walkable;
}

/// The points c - h + (i, j, k) not beyond c + h, x outermost, then y, then z, until `visit` is false.
template <class Visit>
void walk_grid(Vec3 center, Vec3 half, Visit visit) {
    const Vec3 low = center - half;
    const Vec3 high = center + half;
    // Steps are one node long from the low corner, so the high face is met just when the full
    // width is whole: about 0, a half of 1.5 gives -1.5, -0.5, 0.5 and 1.5, while 1.4 gives -1.4,
    // -0.4 and 0.6.
    for (int i = 0; low.x + i <= high.x; ++i) {
        for (int j = 0; low.y + j <= high.y; ++j) {
            for (int k = 0; low.z + k <= high.z; ++k) {
                if (!visit(low + Vec3{double(i), double(j), double(k)})) {
                    return;
                }
            }
        }
    }
}

/// Walkable, or air where air counts.
bool blocks(const World& world, Vec3 point, bool no_air) {
    const std::optional<Node> node = world.loaded_node(gantrell::get_node_pos(point));
    // A node that is not loaded blocks nothing, even with `no_air` set.
    if (!node) {
        return false;
    }
    return (node->def().known && node->def().walkable) || (no_air && node->name() == "air");
}

// Reads the +x edge alone, which is half the width just for a box centred on x.
double half_width(const Object& thing) {
    return get_hitbox(thing).max.x;
}

// The two edges are added by size, which gives the full z extent of a box that spans its origin:
// -0.4 to 0.4 makes 0.8.
double depth(const Object& thing) {
    const Box box = get_hitbox(thing);
    return std::abs(box.min.z) + std::abs(box.max.z);
}

/// The duration of the named animation, from its first entry.
double animation_seconds(const KitEntity& self, std::string_view name) {
    const auto entry = self.def.animation.find(name);
    // The speed test also keeps the division below from a zero or negative divisor.
    if (entry == self.def.animation.end() || entry->second.empty() || entry->second.front().speed <= 0) {
        return shortest_punch;
    }
    const gantrell::AnimationSpec& spec = entry->second.front();
    // Frames over frames per second: 10 to 40 at speed 30 lasts 1 second.
    return (spec.range.last - spec.range.first) / spec.speed;
}

}  // namespace

double lerp(double a, double b, double t) {
    if (std::abs(a - b) > pi) {
        return a < b ? b + 2 * pi : b - 2 * pi;
    }
    return a + (b - a) * t;
}

Box get_hitbox(const Object& thing) {
    return thing.properties->collision_box;
}

// `pos` is the middle of the body, not its feet. The box has one node to spare on each side of x
// and z but none on y, and the walk ends at the first blocking point.
bool can_fit(Behaving& self, Vec3 pos, bool no_air) {
    const double w = half_width(self) + 1;
    bool fits = true;
    walk_grid(pos, {w, self.height * 0.5, w}, [&](Vec3 point) {
        fits = !blocks(self.world, point, no_air);
        return fits;
    });
    return fits;
}

// The box is a cube here, as high as it is wide, unlike the one in `can_fit`, which follows the
// height. A tall body can therefore fail `can_fit` and still get an empty list. The points are
// grid samples, not node centres.
std::vector<Vec3> index_collisions(Behaving& self, Vec3 pos, bool no_air) {
    const double w = half_width(self) + 1;
    std::vector<Vec3> found;
    walk_grid(pos, {w, w, w}, [&](Vec3 point) {
        if (blocks(self.world, point, no_air)) {
            found.push_back(point);
        }
        return true;
    });
    return found;
}

std::optional<Vec3> find_closest_pos(const std::vector<Vec3>& list, Vec3 pos) {
    if (list.empty()) {
        return {};
    }
    Vec3 choice = list.front();
    for (std::size_t i = 1; i < list.size(); ++i) {
        // On equal distances the later entry wins: of 3, 2 and 2 the third is taken.
        if (!(distance(choice, pos) < distance(list[i], pos))) {
            choice = list[i];
        }
    }
    return choice;
}

// Probes a body-sized box ahead along the yaw. Without a set range the probe sits two body depths
// away: depth 0.8 puts it 1.6 ahead. No value means that the way is open.
std::optional<Avoidance> collision_avoidance(Behaving& self) {
    const Vec3 center = gantrell::get_stand_pos(self).offset(0, self.height * 0.5, 0);
    const double body = depth(self);
    const double range = self.conduct.obstacle_avoidance_range.value_or(body);
    const Vec3 ahead = center + yaw_to_dir(self.yaw()) * (body + range);
    if (can_fit(self, ahead)) {
        return {};
    }
    const std::optional<Vec3> obstacle = find_closest_pos(index_collisions(self, ahead), center);
    // The list can be empty after a failed fit, since the two walks cover boxes of different
    // height.
    if (!obstacle) {
        return {};
    }
    // The direction leads from the obstacle back to the body. The strength grows as the obstacle
    // nears: depth 2 and distance 1 give 3. It falls below zero beyond two depths, which
    // `avoidance_factor` evens out to 1.
    return Avoidance{direction(*obstacle, center), 2 * body - distance(center, *obstacle)};
}

// Counts upward from the body's own node, so that node is included: two nodes of the liquid with
// air above them give 2. Any node that differs from `isinliquid` ends the count, another liquid
// too.
int sensor_surface(Behaving& self, int range) {
    if (!self.isinliquid) {
        return 0;
    }
    Pos pos = gantrell::get_node_pos(self.position());
    int count = 0;
    while (gantrell::nodeatpos(self.world, pos.center()) == self.isinliquid && count <= range) {
        ++pos.y;
        ++count;
    }
    // Looks once more, to tell a surface that was met from a search that ran out of range.
    return gantrell::nodeatpos(self.world, pos.center()) != self.isinliquid ? count : range;
}

// A walkable node at the body's own position gives 0; an open one there and one more above it,
// then stone, give 2.
int sensor_ceil(Behaving& self, int range) {
    Pos pos = gantrell::get_node_pos(self.position());
    int count = 0;
    while (!is_walkable(gantrell::nodeatpos(self.world, pos.center())) && count <= range) {
        ++pos.y;
        ++count;
    }
    return is_walkable(gantrell::nodeatpos(self.world, pos.center())) ? count : range;
}

bool line_of_sight(const World& world, Vec3 from, Vec3 to) {
    bool clear = true;
    // The callback returns true to let the ray go on. Objects are passed over, and the first node
    // that is walkable or in the liquid group ends the ray, so water hides what lies behind it.
    cast_ray(world.map(), from, to, true, [&](const PointedThing& hit) {
        if (hit.type != PointedThing::Type::node) {
            return true;
        }
        const NodeDef* def = gantrell::nodeatpos(world, hit.under.center());
        clear = !(def && (def->walkable || def->group("liquid") != 0));
        return clear;
    });
    return clear;
}

// True means a drop: the line from the feet, half a node beyond the front of the box, meets
// neither ground nor liquid for `height` nodes. With an edge at 0.4 the line starts 0.9 ahead.
// Water within that height therefore counts as a floor.
bool fall_check(Behaving& self, std::optional<Vec3> pos, double height) {
    if (!(self.hp > 0) || height == 0) {
        return false;
    }
    const Box& box = self.def.properties.collision_box;
    const Vec3 ahead = yaw_to_dir(self.yaw()) * (box.max.x + 0.5);
    const Vec3 from = pos.value_or(self.position());
    const Vec3 start = {from.x + ahead.x, from.y + box.min.y, from.z + ahead.z};
    return line_of_sight(self.world, start, start.offset(0, -height, 0));
}

void knockback(Behaving& self, const ObjectRef& target) {
    if (!self.conduct.knockback || !gantrell::exists(target)) {
        return;
    }
    // A wider target is pushed less, but never with less than 1. A knockback of 3 on a half width
    // of 0.4 gives 2.6 along the ground and 0.52 upward.
    const double push = *self.conduct.knockback - half_width(*target);
    const double k = push > 1 ? push : 1;
    // Both heights are zeroed so that a target above or below still takes the whole push sideways.
    const Vec3 away = direction(gantrell::get_stand_pos(self).with_y(0), target->position().with_y(0));
    target->add_velocity({away.x * k, knockback_lift * k, away.z * k});
}

// Starts the cooldown when given a positive value and counts it down by one step in the same call:
// 1 at a step of 0.1 is stored as 0.9. Without a value it just counts down. A last step may leave
// a value slightly below zero, which the next call sets to 0.
void punch_timer(Behaving& self, std::optional<double> new_value) {
    if (new_value && *new_value > 0) {
        self.punch_timer = *new_value;
    }
    if (self.punch_timer > 0) {
        self.punch_timer -= self.dtime;
    } else {
        self.punch_timer = 0;
    }
    self.remember("punch_timer", self.punch_timer);
}

// Drops the fraction, 7.9 becoming 7, and gives 0 when no view range is set.
int view_nodes(const Behaving& self) {
    return static_cast<int>(self.view_range.value_or(0));
}

// The default is twice the half width rounded up: 0.4 gives 2 nodes, 1.2 gives 4.
double floor_clearance(const Behaving& self) {
    return self.conduct.floor_avoidance_range.value_or(2 * std::ceil(get_hitbox(self).max.x));
}

void set_lift(Behaving& self, double lift) {
    self.set_velocity(self.velocity().with_y(lift));
}

void lq_dumb_punch(Behaving& self, const ObjectRef& target, std::string animation) {
    // One punch for each run: it strikes on the first step and holds the pose for the rest.
    const double seconds_long = animation_seconds(self, animation);
    // The duration is worked out above because this capture moves `animation` away.
    self.queue_low([target, animation = std::move(animation), seconds = seconds_long,
                    struck = false](KitEntity& entity) mutable {
        auto& self = static_cast<Behaving&>(entity);
        if (!gantrell::exists(target)) {
            return true;
        }
        const double toward = dir_to_yaw(target->position() - self.position());
        // Turning does not hold back the blow; both happen in the same step.
        if (std::abs(toward - self.yaw()) > punch_aim) {
            self.kit.turn2yaw(self, toward, punch_turn_rate);
        }
        self.animate(animation);
        // `struck` is set as it is tested, so later steps skip the blow, its cooldown and the
        // knockback.
        if (!std::exchange(struck, true)) {
            target->punch(
                self, 1.0,
                {.full_punch_interval = punch_interval, .damage_groups = {{"fleshy", self.conduct.damage}}});
            punch_timer(self, self.conduct.punch_cooldown);
            knockback(self, target);
            // Set before `custom_punch` runs, so that the hook can read whom it struck.
            self.custom_punch_target = target;
            if (self.conduct.custom_punch) {
                self.conduct.custom_punch(self);
            }
        }
        seconds -= self.dtime;
        return seconds <= 0;
    });
}

void lq_follow_path(Behaving& self, Path path, double speed_factor, std::string animation) {
    // A second for each waypoint.
    const double seconds = path ? static_cast<double>(path->size()) : 0;
    self.queue_low([path = std::move(path), speed_factor, animation = std::move(animation),
                    failsafe = seconds](KitEntity& entity) mutable {
        auto& self = static_cast<Behaving&>(entity);
        if (!path || path->size() <= 1) {
            return true;
        }
        // Whole nodes, at least one: a half width of 0.4 gives 1, and 1.2 gives 2.
        const int width = std::max(1, static_cast<int>(std::ceil(half_width(self))));
        // A wider body aims further along the path, at index 1 for width 2. A path too short for
        // that falls back to its first point.
        const std::size_t aim = path->size() >= static_cast<std::size_t>(width) ? width - 1 : 0;
        // A copy, because the erase below shifts the path while the turn at the end still needs
        // this point.
        const Vec3 target = (*path)[aim];
        const Vec3 stand = gantrell::get_stand_pos(self);
        const double near = width + 0.5;
        if (distance(stand, path->back()) < near) {
            return true;
        }
        double speed = speed_factor;
        if (!self.isonground) {
            speed /= 2;
        }
        // Being near the point after the aim also counts, so a body that cut a corner does not
        // turn back. One waypoint goes from the front at each step.
        if (distance(stand, target) < near ||
            (aim + 1 < path->size() && distance(stand, (*path)[aim + 1]) < near)) {
            path->erase(path->begin());
            // The time allowance shrinks with the path: five waypoints start with 5 seconds, and
            // passing one after 0.4 leaves 3.6.
            failsafe -= 1;
        }
        double rate = self.conduct.turn_rate.value_or(path_turn_rate);
        if (distance(stand, target) < width + 2) {
            rate += path_turn_boost;
        }
        failsafe -= self.dtime;
        if (failsafe <= 0) {
            return true;
        }
        self.kit.turn2yaw(self, dir_to_yaw(target - stand), rate);
        gantrell::go_forward_horizontal(self, self.max_speed * speed);
        self.animate(animation);
        return false;
    });
}

gantrell::Turned tilt_to_yaw(Behaving& self, std::optional<double> target_yaw, double rate) {
    self.tyaw = target_yaw.value_or(0);
    const double y = self.yaw() + pi;
    // Both angles are shifted by pi, so that a wrapped yaw runs from 0 to a full turn and can be
    // compared directly.
    const double t = floor_remainder(target_yaw.value_or(0) + pi, 2 * pi);
    const double step = std::min(self.dtime * rate, floor_remainder(std::abs(t - y), 2 * pi));
    // More than half a turn apart, the shorter way crosses the seam, so the sense flips. From yaw
    // 3 to -3 the shifted values are 6.14 and 0.14; the turn goes up, and a step of 0.2 wraps to
    // 0.06, which is yaw -3.08.
    double sense = std::abs(t - y) > pi ? -1 : 1;
    if (!(t > y)) {
        sense = -sense;
    }
    const double turned = floor_remainder(y + step * sense, 2 * pi);
    const Vec3 rotation = self.rotation();
    // The y part of the cross product is the signed sine of the angle left to turn. It shrinks to
    // zero as the heading comes round, and the roll levels out with it.
    const double roll = lerp(rotation.z, cross(yaw_to_dir(y), yaw_to_dir(t)).y, roll_share);
    self.set_rotation({rotation.x, turned - pi, roll});
    return {turned == t, turned - pi};
}

}  // namespace tessalune::brannock
