// Flight: take-off, endless flight and soaring about a centre, landing, following food and a single step
// toward a waypoint. A flier steers by yaw with its body rolled into the turn, and climbs or sinks by a
// lift that sets its pitch, its vertical speed and its vertical acceleration.
#include <cmath>

#include "mods/brannock/hq_lq.h"

namespace tessalune::brannock {
namespace {

using gantrell::KitEntity;

// Used when the conduct sets no floor_avoidance_range. The climb runs while the sensed floor is
// less than this, so a reading of exactly 16 already ends it.
constexpr double takeoff_floor_range = 16;
// Defaults for when the conduct sets no turn_rate. Take-off and endless flight add the obstacle's
// share to the rate, while following and waypoint steps multiply by avoidance_factor.
constexpr double takeoff_turn_rate = 4, flight_turn_rate = 4, follow_turn_rate = 2, waypoint_turn_rate = 6;
/// How strongly an obstacle's magnitude turns a flier.
constexpr double avoidance_turn = 3.33;
/// The pitch, in radians, for each unit of lift, and the share of the way to it taken at each step.
constexpr double pitch_per_lift = pi * 0.01, pitch_share = 0.2;
/// Vertical speed for each radian of pitch.
constexpr double climb_per_pitch = 10;
/// How far off the centre, on x and on z, a flier that strayed aims on its way back.
constexpr double return_scatter = 5;
/// Chance in ten of a new heading at each second.
constexpr int heading_change_in_ten = 2;
/// A soaring flier has reached its heading within this many radians.
constexpr double heading_reached = 0.2;
// The landing pitch moves 5% of the way to the sink value and is then scaled by 0.31. With a sink
// of -2 it goes from 0 to -0.1 * 0.31 = -0.031 and settles near -0.044.
constexpr double land_pitch_share = 0.05, land_pitch_damping = 0.31;
constexpr double follow_lift_step = 0.2;
constexpr double follow_sink_acceleration = 0.1;

// Half the active range times 16, so an active_block_range of 4 gives 32. Beyond this distance
// from the centre a flier is turned back.
double roam_radius(const Behaving& self) {
    return self.kit.active_block_range * 16 * 0.5;
}

/// A whole number from -m to m.
double whole_lift(Behaving& self, double m) {
    // Both bounds round toward zero, so the result never exceeds m in size: 2.7 gives -2 to 2, and
    // 0.5 gives only 0. The sign of m does not matter.
    const int low = static_cast<int>(std::ceil(-std::abs(m)));
    const int high = static_cast<int>(std::floor(std::abs(m)));
    return low > high ? 0 : self.random.integer(low, high);
}

/// A random point about the centre, for a flier that strayed.
Vec3 scattered(Behaving& self, Vec3 center) {
    // Height is left at the centre's own, so the way back also leads up or down to that level.
    // Each call draws a new point.
    return center.offset(self.random.real(-return_scatter, return_scatter), 0,
                         self.random.real(-return_scatter, return_scatter));
}

/// The turn factor from an obstacle: its magnitude when at least 1, else 1.
double avoidance_factor(const std::optional<Avoidance>& avoid) {
    return avoid && avoid->magnitude >= 1 ? avoid->magnitude : 1;
}

// What one step asks of flight_step. The animation is only a view, so its text must outlive the
// call; the callers here pass literals.
struct FlightStep {
    double lift = 0;
    double yaw = 0;
    double turn_rate = 0;
    std::string_view animation;
    double speed = 0;
};

/// Pitch toward the lift, the tilted turn, the climb from the old pitch, the lift's acceleration, then
/// the animation and the forward speed. `rotation` is as the step found it.
void flight_step(Behaving& self, Vec3 rotation, const FlightStep& step) {
    // Yaw and roll come from this fresh reading, while the pitch is blended from the rotation the
    // caller read earlier.
    const Vec3 now = self.rotation();
    // A lift of 2 aims at a pitch of 0.063; starting from 0, one step reaches a fifth of that,
    // about 0.013.
    self.set_rotation({lerp(rotation.x, step.lift * pitch_per_lift, pitch_share), now.y, now.z});
    // The line above writes the old yaw and roll back, so the turn has to follow it.
    tilt_to_yaw(self, step.yaw, step.turn_rate);
    // The climb uses the pitch from the start of the step, so a changed lift reaches the vertical
    // speed one step later. A pitch of 0.05 climbs at 0.5.
    set_lift(self, climb_per_pitch * rotation.x);
    Vec3 acceleration = self.acceleration();
    // Lift is added to whatever acceleration is already set. A caller that wants this step's lift
    // alone must clear it first, as hq_fly_continuously does.
    acceleration.y += step.lift;
    self.set_acceleration(acceleration);
    self.animate(step.animation);
    gantrell::go_forward_horizontal(self, step.speed);
}

// A lift of exactly 0 counts as soaring.
std::string_view lift_animation(double lift) {
    return lift > 0 ? "fly" : "soar";
}

// Climbs until the floor is far enough below, then queues the lasting flight at the same priority
// and finishes. That flight takes its own centre when it is queued, so it circles the place where
// the climb ended, not the take-off point.
void queue_takeoff(Behaving& self, double priority, double lift_force, bool soar) {
    const Vec3 center = self.position();
    self.queue_high(
        [center, priority, lift_force, soar](KitEntity& entity) {
            // This self comes from the entity passed in and hides the outer one, which is not
            // captured. The queued function outlives the call that made it.
            auto& self = static_cast<Behaving&>(entity);
            double yaw = dir_to_yaw(center - gantrell::get_stand_pos(self));
            const std::optional<Avoidance> avoid = collision_avoidance(self);
            const int floor = self.sensor_floor(view_nodes(self), true);
            if (floor < self.conduct.floor_avoidance_range.value_or(takeoff_floor_range)) {
                double intensity = 0;
                if (avoid) {
                    // An obstacle replaces the heading and also speeds up the turn: a magnitude of
                    // 0.5 adds 1.665, which makes the default rate of 4 into 5.665.
                    yaw = dir_to_yaw(avoid->direction);
                    intensity = std::abs(avoid->magnitude * avoidance_turn);
                }
                flight_step(self, self.rotation(),
                            {.lift = self.max_speed * 0.5 * lift_force,
                             .yaw = yaw,
                             .turn_rate = self.conduct.turn_rate.value_or(takeoff_turn_rate) + intensity,
                             .animation = "fly",
                             .speed = self.max_speed});
                return false;
            }
            if (soar) {
                hq_fly_and_soar(self, priority);
            } else {
                hq_fly_continuously(self, priority, 1);
            }
            return true;
        },
        priority);
}

}  // namespace

void hq_takeoff_and_fly_continuously(Behaving& self, double priority, double lift_force) {
    queue_takeoff(self, priority, lift_force, false);
}

void hq_takeoff_and_soar(Behaving& self, double priority, double lift_force) {
    queue_takeoff(self, priority, lift_force, true);
}

// Flies until something outside removes it, since it never returns true. Yaw and lift live in the
// mutable lambda and carry over between steps. Within a step the later choices overwrite the
// earlier: the timed heading gives way to an obstacle, and the timed lift to the ceiling and then
// the floor.
void hq_fly_continuously(Behaving& self, double priority, double speed_factor) {
    self.queue_high(
        [center = self.position(), speed_factor, yaw = 0.0, lift = 0.0,
         first = true](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            if (std::exchange(first, false)) {
                self.animate("fly");
            }
            const Vec3 stand = gantrell::get_stand_pos(self);
            const Vec3 rotation = self.rotation();
            const std::optional<Avoidance> avoid = collision_avoidance(self);
            const int range = view_nodes(self);
            const int ceiling = sensor_ceil(self, range);
            const int floor = self.sensor_floor(range, true);
            // The largest lift is half the speed: a max_speed of 4 at factor 1 gives 2, so the
            // drawn lifts run from -2 to 2.
            const double most = self.max_speed / 2 * speed_factor;

            if (self.timer(1)) {
                if (distance(stand, center) > roam_radius(self)) {
                    yaw = dir_to_yaw(scattered(self, center) - stand);
                } else if (self.random.integer(1, 10) > 10 - heading_change_in_ten) {
                    // The turn is added to the last wanted heading, not to the present one, and is
                    // at most a quarter turn either way.
                    yaw += self.random.real(-pi / 2, pi / 2);
                }
            }
            if (avoid) {
                // This overwrites the kept heading, so the flier holds its evasive course after
                // the obstacle is gone, until a new heading is chosen.
                yaw = dir_to_yaw(avoid->direction);
            }
            // The timer is asked first, so it is polled at every step whatever the clearance. When
            // it fires in a tight space, the old lift stays until its next turn.
            if (self.timer(6) && floor > self.height + 1 && ceiling > self.height + 1) {
                lift = whole_lift(self, most);
            }
            // The view range must be set here. With a range of 16 the flier is forced down once
            // the ceiling is 4 or nearer.
            if (ceiling <= std::abs(*self.view_range) / 4) {
                lift = -most;
            }
            // The floor wins over the ceiling.
            if (floor <= floor_clearance(self) || self.isinliquid) {
                lift = most;
            }
            // Clears the lift that the previous step added; without this the lifts would pile up
            // in flight_step.
            self.set_acceleration({});
            const double intensity = avoid ? std::abs(avoid->magnitude * avoidance_turn) : 0;
            flight_step(self, rotation,
                        {.lift = lift,
                         .yaw = yaw,
                         .turn_rate = self.conduct.turn_rate.value_or(flight_turn_rate) + intensity,
                         .animation = lift_animation(lift),
                         .speed = self.max_speed * speed_factor});
            return false;
        },
        priority);
}

// Unlike hq_fly_continuously, it picks a new heading only once the last one is reached, allows
// lift up to the full speed, and lets the ceiling have the last word. It too runs until it is
// removed from outside.
void hq_fly_and_soar(Behaving& self, double priority, double speed_factor) {
    self.queue_high(
        [center = self.position(), speed_factor, yaw = 0.0, lift = 0.0](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            const Vec3 stand = gantrell::get_stand_pos(self);
            const double present = self.yaw();
            const Vec3 rotation = self.rotation();
            const std::optional<Avoidance> avoid = collision_avoidance(self);
            const int range = view_nodes(self);
            const int ceiling = sensor_ceil(self, range);
            const int floor = self.sensor_floor(range, true);
            const double most = self.max_speed * speed_factor;

            if (self.timer(1)) {
                if (distance(stand, center) > roam_radius(self)) {
                    // The way back, as a unit: a flier far above its centre sinks at most 1 a second.
                    const Vec3 back = direction(stand, scattered(self, center));
                    yaw = dir_to_yaw(back);
                    // The limit matters only when most is below 1: with most at 0.6, a back.y of
                    // -0.9 becomes -0.6.
                    lift = clamp(back.y, -most, most);
                } else if (std::abs(yaw - present) < heading_reached) {
                    yaw += self.random.real(-pi / 2, pi / 2);
                    if (floor > self.height + 1 && ceiling > self.height + 1) {
                        lift = whole_lift(self, most);
                    }
                }
            }
            if (avoid) {
                yaw = dir_to_yaw(avoid->direction);
            }
            if (floor <= floor_clearance(self)) {
                lift = most;
            }
            // The ceiling wins over the floor.
            if (ceiling <= std::abs(*self.view_range) / 4) {
                lift = -most;
            }
            // The conduct's turn_rate plays no part here. The rate is 1 in free air and rises with
            // an obstacle's magnitude.
            flight_step(self, rotation,
                        {.lift = lift,
                         .yaw = yaw,
                         .turn_rate = avoidance_factor(avoid),
                         .animation = lift_animation(lift),
                         .speed = self.max_speed * speed_factor});
            return false;
        },
        priority);
}

// Sinks at half the maximum speed until the floor is within the body height plus 1, then hands
// over to roaming. With a target it steers there on the way down; without one it keeps drifting
// and faces its drift.
void hq_land_and_roam(Behaving& self, double priority, std::optional<Vec3> target) {
    self.queue_high(
        [priority, target, first = true](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            if (std::exchange(first, false)) {
                self.animate("fly");
            }
            const Vec3 rotation = self.rotation();
            const int floor = self.sensor_floor(view_nodes(self), true);
            // Removes the lift left by an earlier flight, which would otherwise work against the
            // sink speed.
            self.set_acceleration({});
            const double sink = -self.max_speed / 2;
            const double pitch = (rotation.x + (sink - rotation.x) * land_pitch_share) * land_pitch_damping;
            self.set_rotation({pitch, rotation.y, rotation.z});

            bool landed = false;
            if (target) {
                // Nearness to the target only stops the driving. Landing is judged by the floor
                // alone, so high ground on the way ends the flight short of the target.
                if (distance(self.position(), *target) > self.height + 1) {
                    tilt_to_yaw(self, dir_to_yaw(*target - self.position()));
                    set_lift(self, sink);
                    gantrell::go_forward_horizontal(self, self.max_speed);
                }
                landed = floor <= self.height + 1;
            } else if (floor > self.height + 1) {
                self.kit.turn2yaw(self, dir_to_yaw(self.velocity()), gantrell::default_turn_rate);
                set_lift(self, sink);
            } else {
                // Levels pitch and roll but keeps the heading, so the flier stands upright on the
                // ground.
                self.set_rotation({0, self.yaw(), 0});
                landed = true;
            }
            if (!landed) {
                return false;
            }
            self.animate("land");
            gantrell::hq_roam(self, priority + 1);
            return true;
        },
        priority);
}

// The loop and its end belong to hq_follow_holding_by; this supplies only the step, which runs
// while the player holds the food and the low queue is empty.
void hq_aerial_follow_holding(Behaving& self, double priority, const ObjectRef& player) {
    hq_follow_holding_by(self, priority, player, [player](Behaving& self) {
        self.animate(self.def.animation.contains("fast") ? "fast" : "fly");
        // The loop checks for this status to notice that the player has stopped holding the food.
        self.set_status("following");
        const Vec3 stand = gantrell::get_stand_pos(self);
        const std::optional<Avoidance> avoid = collision_avoidance(self);
        const int range = view_nodes(self);
        const int ceiling = sensor_ceil(self, range);
        const int floor = self.sensor_floor(range, true);
        const Vec3 toward = direction(stand, player->position());
        // The direction is a unit vector, so lift starts between -1 and 1 and is worked out afresh
        // at each step. Near the floor -0.1 becomes 0.1 and the flier rises, but -0.9 becomes only
        // -0.7 and it still sinks. In a low passage both corrections apply and cancel out.
        double lift = toward.y;
        if (floor <= floor_clearance(self) && lift < 1) {
            lift += follow_lift_step;
        }
        if (ceiling <= std::abs(*self.view_range) / 4 && lift > -1) {
            lift -= follow_lift_step;
        }
        const double yaw = dir_to_yaw(avoid ? avoid->direction : toward);
        self.set_acceleration({0, lift < 0 ? follow_sink_acceleration : 0, 0});
        self.kit.turn2yaw(self, yaw,
                          self.conduct.turn_rate.value_or(follow_turn_rate) * avoidance_factor(avoid));
        set_lift(self, lift);
        gantrell::go_forward_horizontal(self, self.max_speed);
    });
}

// Meant to be called at each step. True means arrival; false means either still under way or not
// airborne, and the caller cannot tell these apart from the result.
bool fly_to_next_waypoint(Behaving& self, Vec3 waypoint, double speed_factor) {
    self.animate("fly");
    const Vec3 stand = gantrell::get_stand_pos(self);
    const std::optional<Avoidance> avoid = collision_avoidance(self);
    // On the ground or in a liquid only the animation is set, so the flier must have taken off
    // before.
    if (self.isonground || self.isinliquid) {
        return false;
    }
    const Vec3 toward = direction(stand, waypoint);
    const double yaw = dir_to_yaw(avoid ? avoid->direction : waypoint - stand);
    if (distance(stand, waypoint) < self.def.properties.collision_box.max.x) {
        return true;
    }
    tilt_to_yaw(self, yaw, self.conduct.turn_rate.value_or(waypoint_turn_rate) * avoidance_factor(avoid));
    // The factor scales only the forward speed. With a max_speed of 4 and a toward.y of 0.5 the
    // climb is 2 whatever the factor.
    set_lift(self, toward.y * self.max_speed);
    gantrell::go_forward_horizontal(self, self.max_speed * speed_factor);
    return false;
}

}  // namespace tessalune::brannock
