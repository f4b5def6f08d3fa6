// The dragons' flight and their actions: the two ways of flying, the fights in the air and on the ground,
// the fire sweeps, take-off and landing, and the strikes at close range.
#include <cmath>

#include "mods/ostervane/behaviors.h"
#include "mods/pollimar/angles.h"
#include "mods/pollimar/pathfinder.h"
#include "mods/pollimar/steering.h"

namespace tessalune::ostervane {
namespace {

using pollimar::angle_diff;
using pollimar::default_gravity;

// Drives a dragon's flight and its timed actions. Each action installs a closure with set_action;
// the closure keeps its own countdown, takes self.dtime off it step by step and returns true once
// the action is over. Flying actions steer through move_to, which looks up a mover by tag, so
// register_movement_methods has to run before an action uses fly_simple or fly_pathfind. Gravity
// is state that they share: the movers, hovering and take-off switch it off, while strikes, the
// standing sweep and landing switch it on. A slam that hits something also passes its direction to
// slam_terrain.
constexpr double steering_seconds = 0.25;
// In radians to each side of the target, so a full sweep covers a quarter turn.
constexpr double sweep_angle = pi / 4;
// The sweep closes in on its end by a share of the gap and would not quite arrive, so a gap this
// small, in radians, counts as done.
constexpr double sweep_done_within = 0.1;
constexpr double sweep_turn_beyond = 0.5, sweep_turn_rate = 4;
constexpr double sweep_reach_beyond = 10;
constexpr double alert_seconds = 15;
constexpr double slam_reach = 8, bite_reach = 2;
// Bounds the work of one path search, since fly_pathfind may search again on successive steps.
constexpr int path_open_nodes = 200;

/// A creature with no position left: removed, or unloaded within the step.
bool is_gone(const Draconic& self) {
    return self.is_removed();
}

void play(Draconic& self, std::string_view sound, double distance) {
    self.effects.play_sound({std::string(sound), 1.0}, {.object = self.id(), .max_hear_distance = distance});
}

/// What a close-range strike does to each object that it reaches.
enum class Strike { slam, repel, bite };

// Shared body of slam, repel and bite: stops the creature on the ground, plays the clip once and
// strikes a single time part-way through. Reach and timing are fixed when the action is installed,
// whereas damage, position and yaw are read at the moment of the strike.
void strike_action(Draconic& self, Strike kind) {
    const std::string_view animation = kind == Strike::slam    ? "slam"
                                       : kind == Strike::repel ? "repel"
                                                               : "bite";
    const double length = animation_length(self, animation);
    // Measured in time left, not time passed. With a clip of 2 seconds, a repel lands once less
    // than 1.4 seconds remain, so about 0.6 seconds in, and a slam or bite lands at about 1
    // second. A missing clip has length 0, so the strike and the end both fall in the first step.
    const double strike_at = length * (kind == Strike::repel ? 0.7 : 0.5);
    // A bite keeps its fixed reach whatever the creature's size; at scale 2 a slam or repel
    // reaches 16.
    const double radius = kind == Strike::bite ? bite_reach : slam_reach * self.scale();
    self.set_gravity(default_gravity);
    self.halt();
    if (kind == Strike::repel) {
        play(self, "ostervane_repel", 64);
    }
    self.set_action(
        [&self, kind, animation, strike_at, radius, remaining = length, struck = false]() mutable {
            // Reports the action as unfinished and touches nothing else, as the lines below need a
            // position.
            if (is_gone(self)) {
                return false;
            }
            self.animate(animation);
            remaining -= self.dtime;
            // The flag keeps the blow to one step, as the time left stays below the threshold
            // until the clip ends.
            if (remaining < strike_at && !struck) {
                struck = true;
                self.alert_timer = alert_seconds;
                // The circle of the blow is centred one body width ahead, while the push below is
                // measured from the creature's own position.
                const Vec3 center = self.position() + yaw_to_dir(self.yaw()) * self.width;
                const double damage = self.damage;
                std::optional<Vec3> first_direction;
                for (const ObjectRef& object : self.objects.in_radius(center, radius)) {
                    // Nor its riders, whose place is its own.
                    if (!object || object == self.ref() || rides_on(self, object)) {
                        continue;
                    }
                    const auto* mob = object.as<Mob>();
                    // Players count as living without a further test, other entities only if
                    // is_alive says so. Dropped items and the like are passed over, as are mobs
                    // marked as ignored.
                    const bool living =
                        object.as<Player>() || (object.as<Entity>() && pollimar::is_alive(object));
                    if (!living || (mob && mob->ignored())) {
                        continue;
                    }
                    const Vec3 u = direction(self.position(), object->position());
                    // Keeps the direction of the first object that passed the filters; later ones
                    // leave it unchanged.
                    first_direction = first_direction.value_or(u);
                    switch (kind) {
                    case Strike::slam:
                        // The push grows with damage, and its upward part is halved. At damage 10,
                        // a target straight ahead gets 10 along the ground.
                        object->add_velocity({u.x * damage, u.y * damage * 0.5, u.z * damage});
                        self.punch_target(object);
                        break;
                    case Strike::repel:
                        // A repel pushes harder than a slam but does not call punch_target, so it
                        // throws objects back without a punch.
                        object->add_velocity({u.x * damage * 1.5, u.y * damage * 2, u.z * damage * 1.5});
                        break;
                    case Strike::bite: self.punch_target(object); break;
                    }
                }
                if (kind == Strike::slam) {
                    // Without a living object in reach there is no direction, and the terrain is
                    // left alone; the sound plays either way.
                    if (first_direction) {
                        self.package.slam_terrain(self, *first_direction);
                    }
                    play(self, "ostervane_slam", 64);
                } else if (kind == Strike::bite) {
                    play(self, "ostervane_jungle_wyvern_bite", 16);
                }
            }
            if (remaining <= 0) {
                self.animate("stand");
                return true;
            }
            return false;
        });
}

// Breathes along a line that swings across the target, from a random side to the other. The offset
// is relative to the target's present bearing, so the sweep follows a target that moves. It ends
// when the time runs out or the swing is complete, whichever comes first.
void fire_sweep(Draconic& self, const ObjectRef& target, double time, bool hovering) {
    const bool rightward = self.random.one_in(2);
    const double start = rightward ? -sweep_angle : sweep_angle;
    self.set_action([&self, target, time, hovering, offset = start, end = -start]() mutable {
        // Cleared on each step, because move_head below aims the head along the sweep and not at
        // the target itself.
        self.head_target = {};
        // A standing sweep ends here, while a hovering one stays unfinished.
        if (is_gone(self)) {
            return !hovering;
        }
        if (!target || target->is_removed()) {
            return true;
        }
        const Vec3 pos = self.position();
        const Vec3 dir = direction(pos, target->position());
        const double dist = distance(pos, target->position());
        const double aim_yaw = dir_to_yaw(dir) + offset;
        // Eases towards the end: each step covers the share dtime of what is left. The gap starts
        // at pi / 2, about 1.57; with steps of 0.1 seconds it is about 1.41 after one step and
        // falls below 0.1 after some 2.7 seconds, so a longer time has no effect.
        offset += (end - offset) * self.dtime;
        // The body turns to the target, not to the swept aim, and only when the aim leaves its
        // heading by more than half a radian; within that, the head does the work alone.
        if (std::abs(angle_diff(self.yaw(), aim_yaw)) > sweep_turn_beyond) {
            self.turn_to(dir_to_yaw(dir), sweep_turn_rate);
        }
        // Only the heading sweeps; the height is that of the straight line to the target.
        const Vec3 aim = yaw_to_dir(aim_yaw).with_y(dir.y);
        self.move_head(aim_yaw, aim.y);
        if (hovering) {
            self.set_gravity(0);
            // Backs away and climbs slowly while it breathes.
            self.set_forward_velocity(-2);
            self.set_vertical_velocity(0.5);
            self.animate("hover_fire");
        } else {
            self.set_gravity(default_gravity);
            self.halt();
            self.animate("stand_fire");
        }
        if (self.kind.breath_attack) {
            // The end point lies beyond the target's distance, so that the fire passes through the
            // target instead of stopping at it.
            self.kind.breath_attack(self, pos + aim * (dist + sweep_reach_beyond));
        }
        time -= self.dtime;
        return time <= 0 || std::abs(end - offset) < sweep_done_within;
    });
}

}  // namespace

// Flight.

void Ostervane::register_movement_methods() {
    // Flies by a steering direction that is renewed at intervals and kept in between. Until the
    // first one is found it heads straight for the goal. Since the direction is kept, a changed
    // goal takes effect only at the next renewal.
    framework.register_movement_method<Draconic>(fly_simple, [](Draconic& self) -> pollimar::Mover {
        self.set_gravity(0);
        return [&self, timer = steering_seconds, steer = std::optional<Vec3>()](Vec3 goal,
                                                                                double speed_factor) mutable {
            if (is_gone(self)) {
                return false;
            }
            const Vec3 pos = self.position();
            // A wide creature arrives from further off: the goal counts as reached within one body
            // width.
            if (distance(pos, goal) < self.width) {
                self.halt();
                return true;
            }
            // The timer runs down, steering is computed on the step where it reaches zero, and the
            // step after that only resets it.
            if (timer > 0) {
                timer -= self.dtime;
                if (timer <= 0) {
                    const Vec3 found = pollimar::get_context_steering(self, goal, 4);
                    // A zero vector means that no way was found; the old direction stays, as a
                    // zero vector cannot be normalized.
                    if (found.length_squared() > 0) {
                        steer = found.normalized();
                    }
                }
            } else {
                timer = steering_seconds;
            }
            // The absolute value keeps a negative speed from turning into backward flight.
            const double speed = std::abs(self.speed) * speed_factor;
            const Vec3 dir = steer.value_or(direction(pos, goal));
            self.set_forward_velocity(speed);
            self.set_vertical_velocity(speed * dir.y);
            self.tilt_to(dir_to_yaw(dir), std::abs(self.turn_rate));
            return false;
        };
    });
    framework.register_movement_method<Draconic>(fly_pathfind, [](Draconic& self) -> pollimar::Mover {
        self.set_gravity(0);
        // Held by a shared pointer, so a copy of the mover goes on with the same path and timer.
        struct State {
            pollimar::Path path;
            // So short that steering is normally computed on the first step, which in turn lets
            // the path search begin.
            double timer = 0.01;
            std::optional<Vec3> steer;
        };
        return [&self, state = std::make_shared<State>()](Vec3 goal, double speed_factor) {
            if (is_gone(self)) {
                return false;
            }
            State& my = *state;
            const Vec3 pos = self.position();
            if (!my.path.empty()) {
                // While a path exists steering is not renewed; after the path is gone, a second
                // passes before it is.
                my.timer = 1;
            } else if (my.timer > 0) {
                my.timer -= self.dtime;
                if (my.timer <= 0) {
                    const Vec3 found = pollimar::get_context_steering(self, goal, 8);
                    if (found.length_squared() > 0) {
                        my.steer = found.normalized();
                    }
                }
            } else {
                my.timer = steering_seconds;
            }
            // Clamped, so a dragon 4 wide must still come within 1.5 of the goal and a tiny one
            // need only come within 0.5.
            if (distance(pos, goal) < std::clamp(self.width, 0.5, 1.5)) {
                self.halt();
                return true;
            }
            Vec3 dir = my.steer.value_or(direction(pos, goal));
            // A search waits for a first steering direction and runs again only when fewer than
            // two points are left. Until then a path is followed to the goal it was made for, even
            // if the goal has moved.
            if (my.steer && my.path.size() < 2) {
                my.path = pollimar::find_path(self, {.start = pos,
                                                     .goal = goal,
                                                     .width = self.width,
                                                     .height = self.height,
                                                     .max_open = path_open_nodes,
                                                     .fly = true});
            }
            if (my.path.size() >= 2) {
                // Heads for the second point, since the first is where the creature is or has just
                // been. The first is dropped once it is within a body width, which moves the aim
                // on by one point.
                dir = direction(pos, my.path[1]);
                if (distance(pos, my.path.front()) < self.width) {
                    my.path.erase(my.path.begin());
                }
            }
            const double speed = self.speed * speed_factor;
            self.tilt_to(dir_to_yaw(dir), self.turn_rate);
            self.set_forward_velocity(speed);
            self.set_vertical_velocity(speed * dir.y);
            return false;
        };
    });
}

// Fights.

void action_flight_fire(Draconic& self, const ObjectRef& target, double timeout) {
    // Circles near the target and breathes only while it is in sight. The goal is renewed when the
    // 4-second timer fires or the last one is reached, so the dragon keeps moving between bursts.
    self.set_action([&self, target, timeout, goal = std::optional<Vec3>()]() mutable {
        if (timeout <= 0) {
            return true;
        }
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            return true;
        }
        self.head_target = target;
        if (!goal || self.timer(4)) {
            goal = self.get_wander_pos_3d(6, 8, direction(self.stand_pos, seen->pos));
        }
        if (self.move_to(*goal, fly_simple, 0.5)) {
            goal.reset();
        }
        if (seen->line_of_sight) {
            if (self.kind.breath_attack) {
                self.kind.breath_attack(self, seen->pos);
            }
            self.animate("fly_fire");
        } else {
            self.animate("fly");
        }
        timeout -= self.dtime;
        return false;
    });
}

// Alternates between closing in for a punch and drifting to nearby points while the cooldown runs.
// It gives up when the target is lost or more than 32 away.
void action_flight_attack(Draconic& self, const ObjectRef& target, double timeout) {
    const double strike_length = animation_length(self, "fly_punch");
    self.set_action([&self, target, timeout, strike_length, cooldown = 0.0, striking = 0.0,
                     goal = std::optional<Vec3>(), full = timeout]() mutable {
        if (timeout <= 0) {
            return true;
        }
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            return true;
        }
        const double d = distance(self.stand_pos, seen->pos);
        if (d > 32) {
            return true;
        }
        if (striking > 0) {
            self.animate("fly_punch");
            striking -= self.dtime;
        } else {
            self.animate("fly");
        }
        if (cooldown > 0) {
            if (!goal) {
                goal = self.get_wander_pos_3d(3, 6, std::nullopt, 1);
            }
            cooldown -= self.dtime;
        } else {
            // Dropping the wander goal is what sends the dragon back to the target, as a set goal
            // takes precedence below.
            goal.reset();
            cooldown = 0;
        }
        if (goal) {
            if (self.move_to(*goal, fly_simple, 0.25)) {
                // move_to stands first so that the approach advances on each step; with the
                // distance test first, a far target would stop the flight.
                goal.reset();
            }
        } else if (self.move_to(seen->pos, fly_simple, 0.5) && d < self.width + 4) {
            self.punch_target(target);
            // A third of the whole timeout: with 12 seconds, 4 pass between a hit and the next
            // approach.
            cooldown = full / 3;
            striking = strike_length;
        }
        timeout -= self.dtime;
        return false;
    });
}

// Chases the place where the target was last seen and ends on reaching it, even if the target has
// gone elsewhere. The first goal is set without a line of sight.
void action_pursue(Draconic& self, const ObjectRef& target, double timeout, pollimar::MovementMethod method,
                   double speed_factor, std::string animation) {
    self.set_action([&self, target, timeout, method, speed_factor, animation = std::move(animation),
                     goal = std::optional<Vec3>()]() mutable {
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            return true;
        }
        self.head_target = target;
        if (is_gone(self)) {
            return false;
        }
        timeout -= self.dtime;
        if (timeout <= 0) {
            return true;
        }
        // Small moves of up to 3 do not change the goal; a target out of sight leaves it where it
        // was.
        if (!goal || (seen->line_of_sight && distance(*goal, seen->pos) > 3)) {
            goal = seen->pos;
        }
        if (self.move_to(*goal, method, speed_factor)) {
            self.halt();
            return true;
        }
        self.animate(animation);
        return false;
    });
}

void action_fly(Draconic& self, Vec3 pos, double timeout, pollimar::MovementMethod method,
                double speed_factor, std::string animation) {
    self.set_action([&self, pos, timeout, method, speed_factor, animation = std::move(animation)]() mutable {
        timeout -= self.dtime;
        // The timeout is tested first, so the step on which it runs out makes no further move.
        if (timeout <= 0 || self.move_to(pos, method, speed_factor)) {
            return true;
        }
        self.animate(animation);
        return false;
    });
}

// Holds the creature still by resetting its velocity on each step. Gravity remains off when the
// action ends, so whatever follows has to restore it if the creature is to come down.
void action_hover(Draconic& self, double time) {
    self.set_action([&self, time]() mutable {
        self.set_gravity(0);
        self.set_forward_velocity(0);
        self.set_vertical_velocity(0);
        self.animate("hover");
        time -= self.dtime;
        return time <= 0;
    });
}

void action_idle_fire(Draconic& self, const ObjectRef& target, double time) {
    fire_sweep(self, target, time, false);
}

void action_hover_fire(Draconic& self, const ObjectRef& target, double time) {
    fire_sweep(self, target, time, true);
}

// Stays down for the first half of the clip and rises in the second. Without a clip the length is
// 0, and it ends in the first step before gravity is switched off.
void action_takeoff(Draconic& self, double height) {
    const double length = animation_length(self, "takeoff");
    self.set_action([&self, height, length, remaining = length, start = std::optional<double>()]() mutable {
        if (is_gone(self)) {
            return false;
        }
        remaining -= self.dtime;
        if (remaining <= 0) {
            self.animate("hover");
            self.set_vertical_velocity(0);
            return true;
        }
        if (!start) {
            start = self.position().y;
            self.animate("takeoff");
        }
        // Height is measured from where the first step began. With a clip of 2 seconds and height
        // 4, the creature rises at 8 once less than 1 second remains, until it is 4 up.
        if (self.position().y - *start < height && remaining < length * 0.5) {
            self.set_forward_velocity(0);
            self.set_vertical_velocity(length * height);
            self.set_gravity(0);
        }
        return false;
    });
}

// Switches gravity on once and lets it bring the creature down; the action ends after half the
// clip, whether or not the ground has been reached.
void action_land(Draconic& self) {
    self.set_action([&self, remaining = animation_length(self, "land") / 2, first = true]() mutable {
        if (std::exchange(first, false)) {
            self.set_gravity(default_gravity);
            self.set_yaw(self.yaw());
            self.animate("land");
        }
        remaining -= self.dtime;
        return remaining <= 0;
    });
}

void action_slam(Draconic& self) {
    strike_action(self, Strike::slam);
}

void action_repel(Draconic& self) {
    strike_action(self, Strike::repel);
}

void action_punch(Draconic& self) {
    strike_action(self, Strike::bite);
}

// What a slam breaks.

void Ostervane::slam_terrain(Draconic& self, Vec3 dir) {
    if (!terrain_destruction) {
        return;
    }
    for (const Collision& collision : self.moveresult.collisions) {
        if (collision.type != Collision::Type::node) {
            continue;
        }
        const Pos pos = collision.node;
        // Spares the ground underfoot unless the blow points downward. For a dragon at height 10
        // with a level target, a node at 10 stays and one at 11 may break; with a target below,
        // both may.
        if (pos.y - self.position().y < 1 && dir.y >= 0) {
            continue;
        }
        // Neither what is protected nor what is not loaded: the slam leaves both as they are.
        if (!world.is_loaded(pos) || world.is_protected(pos, "")) {
            continue;
        }
        const NodeDef& node = world.node(pos).def();
        if (node.group("cracky") == 1 || node.group("unbreakable") >= 1 || node.id == air_id) {
            continue;
        }
        // About one node in six goes through dig_node; the others are simply removed.
        if (random.one_in(6)) {
            actions.dig_node(pos);
        } else {
            world.remove_node(pos);
        }
    }
}

}  // namespace tessalune::ostervane
