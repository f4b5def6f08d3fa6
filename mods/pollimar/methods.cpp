/*
 * Turns a goal into a speed and a heading, run by run. Four factories each build a Mover, a
 * closure that keeps the state of one movement, such as a steering timer, the last chosen
 * direction or a path, and they are registered under the names of their methods. A mover tests for
 * arrival before it steers, and returns true once it has halted the creature. The actions are
 * closures handed to `set_action`, which run until they return true; `action_move` reaches the
 * movers through `move_to`. The closures hold the creature by reference, so they must not outlive
 * it.
 */
#include "mods/pollimar/methods.h"

#include "mods/pollimar/angles.h"
#include "mods/pollimar/pathfinder.h"
#include "mods/pollimar/pollimar.h"
#include "mods/pollimar/steering.h"

namespace tessalune::pollimar {
namespace {

constexpr double arrival_factor = 1.33;
/// The share of its speed that a creature keeps while it faces well away from where it wants to go.
constexpr double turning_speed_factor = 0.33;
/// A creature on a path ignores so many radians of error, so that it does not weave.
constexpr double path_yaw_tolerance = 0.1;
constexpr double context_steering_range = 3;
constexpr int a_star_max_open = 400;
constexpr int theta_star_max_open = 300;

// Keeps full speed within 45 degrees of the wanted heading, and at any angle while avoiding a
// wall. With a speed of 4 and a factor of 0.5 that is 2; at a gap of 1 radian it drops to 0.66. A
// tolerance of 0 turns on every call.
void approach(Creature& self, Vec3 dir, double speed_factor, bool is_avoiding, double yaw_tolerance) {
    const double goal_yaw = dir_to_yaw(dir);
    const double gap = std::abs(angle_diff(self.yaw(), goal_yaw));
    const double speed = std::abs(self.speed) * speed_factor;
    self.set_forward_velocity(gap < pi / 4 || is_avoiding ? speed : speed * turning_speed_factor);
    if (yaw_tolerance == 0 || gap > yaw_tolerance) {
        self.turn_to(goal_yaw, std::abs(self.turn_rate));
    }
}

/// Cuts off the part that lies behind: what remains leads ever farther from `pos`.
void trim_path(Path& path, Vec3 pos) {
    // The path must not be empty. This walks back from its end while the point before is no
    // farther away: distances of 2, 1, 3, 5 keep 1, 3, 5.
    auto first = path.end() - 1;
    while (first != path.begin() && distance(pos, *(first - 1)) <= distance(pos, *first)) {
        --first;
    }
    path.erase(path.begin(), first);
}

Mover avoid_obstacles(Creature& self) {
    return [&self, timer = SteeringTimer(), avoidance = std::optional<Vec3>()](Vec3 goal,
                                                                               double factor) mutable {
        self.set_gravity();
        if (halt_on_arrival(self, self.position(), goal)) {
            return true;
        }
        // Between due runs the last answer stands, even if it was that nothing is in the way.
        if (timer.is_due(self.dtime)) {
            avoidance = get_avoidance_dir(self);
        }
        approach(self, avoidance.value_or(goal - self.position()), factor, avoidance.has_value(), 0);
        return false;
    };
}

Mover steer_by_context(Creature& self) {
    self.set_gravity();
    return
        [&self, timer = SteeringTimer(), steering = std::optional<Vec3>()](Vec3 goal, double factor) mutable {
            // A tighter test than `halt_on_arrival`: a width of 1 gives 1 here and 1.33 there.
            if (distance(self.position(), goal) < std::clamp(self.width, 0.5, 1.0)) {
                self.halt();
                return true;
            }
            if (timer.is_due(self.dtime)) {
                steering = get_context_steering(self, goal, context_steering_range);
            }
            self.set_forward_velocity(std::abs(self.speed) * factor);
            self.turn_to(dir_to_yaw(steering.value_or(goal - self.position())), std::abs(self.turn_rate));
            return false;
        };
}

Mover follow_a_star(Creature& self) {
    return [&self, path = Path(), is_planning = false, trimmed = false](Vec3 goal, double factor) mutable {
        const Vec3 pos = self.position();
        if (halt_on_arrival(self, pos, goal)) {
            return true;
        }
        self.set_gravity();
        const std::optional<Vec3> avoidance = get_avoidance_dir(self);
        Vec3 dir = goal - pos;
        // Only the first wall is dodged this way; it also switches planning on for the rest of the
        // movement.
        if (avoidance && !std::exchange(is_planning, true)) {
            dir = *avoidance;
        }
        if (is_planning && path.size() < 2) {
            path = find_lvm_path(self, {pos, goal, self.width, self.height, a_star_max_open});
        }
        if (path.size() >= 2) {
            if (!std::exchange(trimmed, true)) {
                trim_path(path, pos);
            }
            // Trimming can leave a single point, and `path[1]` below needs two. The next run
            // searches again.
            if (path.size() < 2) {
                return false;
            }
            dir = path[1].center() - pos;
            if (distance(pos.rounded(), self.nodes.get_ground_level(path[0], 1)) < mover_box(self)) {
                path.erase(path.begin());
            }
        }
        approach(self, dir, factor, avoidance.has_value(), path_yaw_tolerance);
        return false;
    };
}

Mover follow_theta_star(Creature& self) {
    return [&self, path = Path()](Vec3 goal, double factor) mutable {
        const Vec3 pos = self.position().offset(0, 0.5, 0);
        if (halt_on_arrival(self, pos, goal)) {
            return true;
        }
        self.set_gravity();
        const std::optional<Vec3> avoidance = get_avoidance_dir(self);
        Vec3 dir = avoidance.value_or(goal - pos);
        if (avoidance && path.empty()) {
            path = find_theta_path(self, {pos, goal, self.width, self.height, theta_star_max_open});
        }
        // Heads for the second point while there is one, then for the last. Once that is erased
        // too, the creature makes straight for the goal until a wall starts a new search.
        if (!path.empty()) {
            dir = path[path.size() > 1 ? 1 : 0].center() - pos;
            if (distance(pos, path[0]) < mover_box(self)) {
                path.erase(path.begin());
            }
        }
        approach(self, dir, factor, avoidance.has_value(), path_yaw_tolerance);
        return false;
    };
}

}  // namespace

void register_walking_methods(Pollimar& framework) {
    framework.register_movement_method(obstacle_avoidance, avoid_obstacles);
    framework.register_movement_method(context_based_steering, steer_by_context);
    framework.register_movement_method(pathfind, follow_a_star);
    framework.register_movement_method(theta_pathfind, follow_theta_star);
}

double mover_box(const Creature& self) {
    return std::clamp(self.width, 0.5, 1.5);
}

bool halt_on_arrival(Creature& self, Vec3 pos, Vec3 goal) {
    const bool has_arrived = distance(pos, goal) < arrival_factor * mover_box(self);
    if (has_arrived) {
        self.halt();
    }
    return has_arrived;
}

bool SteeringTimer::is_due(double dtime) {
    // At 0.1 seconds a call the rest goes 0.15, 0.05, -0.05, so the third call is due; the fourth
    // only resets it to 0.25.
    seconds_left_ = seconds_left_ > 0 ? seconds_left_ - dtime : interval_seconds;
    return seconds_left_ <= 0;
}

void action_move(Creature& self, Vec3 goal, MoveOptions options) {
    self.set_action([&self, goal, options = std::move(options)]() mutable {
        options.timeout -= self.dtime;
        self.animate(options.animation);
        const bool is_safe = self.max_fall <= 0 || self.is_pos_safe(goal);
        // Timeout and safety come first, so that `move_to` is not run for a goal already given up.
        return options.timeout <= 0 || !is_safe || self.move_to(goal, options.method, options.speed_factor);
    });
}

void action_idle(Creature& self, double seconds, std::string animation) {
    self.set_action([&self, seconds, animation = std::move(animation)]() mutable {
        self.set_gravity();
        self.halt();
        self.animate(animation);
        // Subtracted after the halt, so even 0 seconds gives one run.
        seconds -= self.dtime;
        return seconds <= 0;
    });
}

void action_fallover(Creature& self) {
    self.set_action([&self, tilt = 0.0, sense = 0]() mutable {
        if (sense == 0) {
            self.animate("stand");
            sense = self.random.one_in(2) ? -1 : 1;
        }
        // Half a turn a second, so lying down takes half a second. The cap lets one long step add
        // a quarter turn at most.
        tilt += pi * std::min(self.dtime, 0.5);
        self.set_rotation({self.rotation().x, self.yaw(), sense * tilt});
        // The margin absorbs rounding; without it, five steps of 0.1 seconds might need a sixth.
        return tilt >= pi / 2 - 1e-9;
    });
}

Particles vanishing_smoke(int amount, Range<Vec3> pos, Range<Vec3> velocity) {
    return {
        .amount = amount,
        .time = 0.25,
        .pos = pos,
        .velocity = velocity,
        .acceleration = {{0, 2, 0}, {0, 3, 0}},
        .lifetime = {0.75, 1},
        .size = 4,
        .glow = 1,
        .texture = "pollimar_smoke_particle.png",
        .animation = TileAnimation{.aspect_w = 4, .aspect_h = 4, .length = 1},
    };
}

}  // namespace tessalune::pollimar
