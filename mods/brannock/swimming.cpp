// Swimming: roaming a liquid, swimming between points with rests, biting, fleeing a pursuer, following
// food and a single step toward a waypoint. A swimmer steers by yaw and keeps between floor and surface
// with a lift that sets its vertical speed.
#include <cmath>

#include "engine/world/world.h"
#include "mods/brannock/hq_lq.h"

namespace tessalune::brannock {
namespace {

using gantrell::KitEntity;

// Used when the conduct sets no `turn_rate`, and multiplied by the strength of any avoidance.
constexpr double swim_turn_rate = 2;
// Added or taken at each call and not scaled by the step time, so shorter steps change the lift
// faster.
constexpr double depth_lift_step = 0.2;
constexpr double sink_acceleration = 0.1;
/// How far off the centre, on x and on z, a swimmer that strayed aims on its way back.
constexpr double return_scatter = 5;
// Draws of 9 and 10 out of ten change the heading, at most once a second.
constexpr int heading_change_in_ten = 2;
/// Seconds of unbroken avoidance after which a roam centres itself where it is.
constexpr double recentre_seconds = 6;
/// A lift larger than this is calmed to `calm_lift` at each second.
constexpr double steep_lift = 0.5, calm_lift = 0.1, dive_lift = 0.5;
/// How far a swimmer picks its next point, on x and z and (in whole nodes) on y.
constexpr double point_spread = 5;
constexpr int point_rise = 5;
// A swimmer that has a pursuer waits this long before it flees, or less if the pursuer comes
// within the distance.
constexpr double alert_seconds = 6, alarm_distance = 8;
// Flight ends at `flee_share` times the view range: a range of 10 gives 15. `flee_rise` is added
// to the vertical speed on each step that heads for higher ground.
constexpr double flee_share = 1.5, radar_range = 3, flee_rise = 0.1;
/// The shallows: land under liquid whose surface lies within this of the ground.
constexpr double shallow_depth = 1.99;

// Never below 1, so a distant obstacle does not slow the turn: 0.6 gives 1, and 2.5 gives 2.5.
double avoidance_factor(const std::optional<Avoidance>& avoid) {
    return avoid && avoid->magnitude >= 1 ? avoid->magnitude : 1;
}

struct Depths {
    /// Nodes up to the surface and down to the floor.
    int surface = 0, floor = 0;
};

// Both probes look no further than the view range, which is 0 when none is set.
Depths read_depths(Behaving& self) {
    const int range = view_nodes(self);
    return {sensor_surface(self, range), self.sensor_floor(range, false)};
}

/// Up off the floor, down from the surface.
void depth_rules(const Behaving& self, const Depths& depths, double& lift) {
    // The limit is tested before the step is added, so a lift of 0.9 can still become 1.1. In
    // water so shallow that both rules apply, the two steps cancel out: 0 goes to 0.2 and back.
    if (depths.floor <= floor_clearance(self) && lift < 1) {
        lift += depth_lift_step;
    }
    if (depths.surface <= self.conduct.surface_avoidance_range && lift > -1) {
        lift -= depth_lift_step;
    }
}

/// A slight rise holds a sinking swimmer.
void lift_acceleration(Behaving& self, double lift) {
    self.set_acceleration({0, lift < 0 ? sink_acceleration : 0, 0});
}

void swim_turn(Behaving& self, double yaw, const std::optional<Avoidance>& avoid) {
    self.kit.turn2yaw(self, yaw, self.conduct.turn_rate.value_or(swim_turn_rate) * avoidance_factor(avoid));
}

/// The whole steering step: depth, obstacle, acceleration, turn, then lift and forward speed.
void swim_steer(Behaving& self, const Depths& depths, const std::optional<Avoidance>& avoid, double& lift,
                double& yaw, double speed) {
    // Comes first, because the acceleration depends on the sign of the finished lift. `lift` and
    // `yaw` are changed in place, so the caller sees both the depth correction and the heading
    // away from an obstacle.
    depth_rules(self, depths, lift);
    if (avoid) {
        yaw = dir_to_yaw(avoid->direction);
    }
    lift_acceleration(self, lift);
    swim_turn(self, yaw, avoid);
    set_lift(self, lift);
    gantrell::go_forward_horizontal(self, speed);
}

bool is_liquid_at(const World& world, Vec3 pos) {
    const NodeDef* def = gantrell::nodeatpos(world, pos);
    return def && gantrell::is_liquid(*def);
}

/// Deep liquid, or land under liquid; nothing where it is neither or not loaded.
std::optional<Heading> radar_probe(const World& world, Vec3 point, double yaw) {
    const NodeDef* def = gantrell::nodeatpos(world, point);
    if (!def) {
        return {};
    }
    if (gantrell::is_liquid(*def)) {
        // One layer of liquid is not enough; there has to be more of it just above or below.
        if (is_liquid_at(world, point.offset(0, 1, 0)) || is_liquid_at(world, point.offset(0, -1, 0))) {
            return Heading{yaw};
        }
        return {};
    }
    const std::optional<gantrell::TerrainHeight> ground = gantrell::get_terrain_height(world, point, 3);
    // Ground at height 4 is accepted when there is liquid at 5.99. The height goes into the
    // heading, which lets `hq_swimfrom` rise toward it.
    if (ground && is_liquid_at(world, {point.x, ground->height + shallow_depth, point.z})) {
        return Heading{yaw, ground->height};
    }
    return {};
}

}  // namespace

// Probes straight ahead first, then 1, 2 and 3 radians to each side, the positive side before the
// negative, and takes the first that will do. If all seven fail it turns back without probing
// there. The yaw returned is not wrapped: 3 with a turn of 3 gives 6.
Heading aqua_radar_dumb(const World& world, Vec3 pos, double yaw, double range) {
    if (auto ahead = radar_probe(world, gantrell::pos_translate2d(pos, yaw, range), yaw)) {
        return *ahead;
    }
    for (int turn = 1; turn <= 3; ++turn) {
        for (const double side : {yaw + turn, yaw - turn}) {
            if (auto found = radar_probe(world, gantrell::pos_translate2d(pos, side, range), side)) {
                return *found;
            }
        }
    }
    return {yaw + pi};
}

void hq_aqua_roam(Behaving& self, double priority, double speed_factor) {
    // The captured values live from step to step. `center` is the place where the roam was queued,
    // and `yaw` starts at 0 whatever way the swimmer then faces.
    self.queue_high(
        [center = self.position(), speed_factor, yaw = 0.0, lift = 0.0,
         reset = recentre_seconds](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            if (!self.isinliquid) {
                return true;
            }
            if (self.anim != "swim") {
                self.animate("swim");
            }
            const Vec3 pos = self.position();
            const std::optional<Avoidance> avoid = collision_avoidance(self);
            const Depths depths = read_depths(self);
            // Runs before the timed changes below, so a lift that they set is used unaltered in
            // this step.
            depth_rules(self, depths, lift);

            if (self.timer(1)) {
                // Half of the active range in nodes: 3 blocks give 3 * 16 * 0.5 = 24.
                if (distance(pos, center) > self.kit.active_block_range * 16 * 0.5) {
                    const Vec3 back = center.offset(self.random.real(-return_scatter, return_scatter), 0,
                                                    self.random.real(-return_scatter, return_scatter));
                    yaw = dir_to_yaw(back - pos);
                } else if (self.random.integer(1, 10) > 10 - heading_change_in_ten) {
                    yaw += self.random.real(-pi / 2, pi / 2);
                }
                // Ends a dive or a climb within about a second. The calm lift is a slight rise,
                // whichever way the swimmer was going.
                if (depths.floor > self.height && std::abs(lift) > steep_lift) {
                    lift = calm_lift;
                }
            }
            // Tested before the countdown, so the centre moves on the step after the time runs
            // out. It then follows the swimmer until a step without an obstacle restores the full
            // time.
            if (reset <= 0) {
                center = pos;
            }
            if (avoid) {
                // `yaw` is kept, so the swimmer holds this heading after the obstacle is gone,
                // until something else changes it.
                yaw = dir_to_yaw(avoid->direction);
                reset -= self.dtime;
            } else {
                reset = recentre_seconds;
            }
            // Drawn anew at each step, which makes the dives and climbs irregular.
            const int period = self.random.integer(3, 6);
            // A new dive or climb needs room both above and below.
            if (self.timer(period) && depths.floor > floor_clearance(self) &&
                depths.surface > self.conduct.surface_avoidance_range) {
                lift = self.random.one_in(2) ? -dive_lift : dive_lift;
            }
            lift_acceleration(self, lift);
            swim_turn(self, yaw, avoid);
            set_lift(self, lift);
            gantrell::go_forward_horizontal(self, self.max_speed * speed_factor);
            return false;
        },
        priority);
}

void hq_swim_and_idle(Behaving& self, double priority, double speed_factor) {
    // `next` starts at the swimmer's own place, which counts as reached, so the run opens with a
    // rest unless a new point is drawn first.
    self.queue_high(
        [speed_factor, next = self.position()](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            if (!self.isinliquid) {
                return true;
            }
            const Vec3 pos = self.position();
            const auto draw = [&] {
                next = pos.offset(self.random.real(-point_spread, point_spread),
                                  self.random.integer(-point_rise, point_rise),
                                  self.random.real(-point_spread, point_spread));
            };
            if (self.timer(self.random.integer(3, 4))) {
                draw();
            }
            // The point has to lie in the same liquid as the swimmer. It is redrawn once here, and
            // the new one is not tested until the next step.
            if (gantrell::nodeatpos(self.world, next) != self.isinliquid) {
                draw();
            }
            // A rest queued below sits in the low queue, and steering waits until that is empty.
            // The draws above go on meanwhile.
            if (!self.is_queue_empty_low()) {
                return false;
            }
            if (distance(pos, next) > get_hitbox(self).max.x) {
                const Vec3 toward = direction(pos, next);
                const std::optional<Avoidance> avoid = collision_avoidance(self);
                const double yaw = dir_to_yaw(avoid ? avoid->direction : toward);
                const double factor = avoid ? avoid->magnitude : 1;
                self.kit.turn2yaw(self, yaw, self.conduct.turn_rate.value_or(swim_turn_rate) * factor);
                // `toward` has length 1, so its y is the vertical share of the speed: 0.5 at a top
                // speed of 4 rises at 2. `speed_factor` applies to the forward speed alone.
                set_lift(self, toward.y * self.max_speed);
                gantrell::go_forward_horizontal(self, self.max_speed * speed_factor);
                self.animate("swim");
            } else {
                gantrell::lq_idle(self, self.random.integer(1, 2), "swim_idle");
            }
            return false;
        },
        priority);
}

// Chases the target, strikes once and turns away, which ends the run. Another blow needs another
// call.
void hq_aqua_attack(Behaving& self, double priority, const ObjectRef& target) {
    self.queue_high(
        [priority, target, first = true](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            // Air counts as an obstacle here, so a target that leaves the water, or is too near
            // the surface or a wall for this body, is given up.
            if (!self.isinliquid || !gantrell::is_alive(target) || !can_fit(self, target->position(), true)) {
                return true;
            }
            if (std::exchange(first, false)) {
                self.animate("swim");
            }
            const Vec3 pos = self.position();
            const Vec3 there = target->position();
            // Read before any turn of this step, as the retreat after the blow is measured from
            // it.
            const double heading = self.yaw();
            const std::optional<Avoidance> avoid = collision_avoidance(self);
            const Depths depths = read_depths(self);
            const Vec3 toward = direction(pos, there);
            // Taken afresh from the target at each step, so the depth rules shift it by one step
            // at most and nothing builds up, unlike in `hq_aqua_roam`.
            double lift = toward.y;
            depth_rules(self, depths, lift);
            const double yaw = dir_to_yaw(avoid ? avoid->direction : toward);
            lift_acceleration(self, lift);

            // The reach is measured to the edge of the target: 1 with a half width of 0.3 strikes
            // within 1.3. Without a set reach the target's half width alone counts.
            if (distance(pos, there) <
                self.strike_reach().value_or(0) + std::abs(get_hitbox(*target).max.x)) {
                target->punch(
                    self, 1.0,
                    {.full_punch_interval = 0.1, .damage_groups = {{"fleshy", self.conduct.damage}}});
                self.animate(self.def.animation.contains("punch_swim") ? "punch_swim" : "punch");
                knockback(self, target);
                self.custom_punch_target = target;
                if (self.conduct.custom_punch) {
                    self.conduct.custom_punch(self);
                }
                // Away the way it came.
                gantrell::hq_aqua_turn(self, priority, heading - pi, self.max_speed);
                return true;
            }
            swim_turn(self, yaw, avoid);
            set_lift(self, lift);
            gantrell::go_forward_horizontal(self, self.max_speed);
            return false;
        },
        priority);
}

void hq_swimfrom(Behaving& self, double priority, const ObjectRef& pursuer, double speed) {
    self.queue_high(
        [priority, pursuer, speed, delay = alert_seconds, warned = false](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            if (!gantrell::is_alive(pursuer) || !self.isinliquid) {
                return true;
            }
            // The first phase: the swimmer does not steer until the delay runs out or the pursuer
            // comes near. `warned` then stays set, so the sound plays once and the flight begins
            // on the next step.
            if (!warned) {
                delay -= self.dtime;
                if (delay <= 0 || distance(self.position(), pursuer->position()) < alarm_distance) {
                    self.make_sound("scared");
                    warned = true;
                }
                return false;
            }
            const Vec3 stand = gantrell::get_stand_pos(self);
            const Vec3 there = pursuer->position();
            // Across the pursuer's path rather than straight away.
            const double across = dir_to_yaw(there - stand) - pi / 2;
            // Without a view range the limit is 0, so the run ends on the first step after the
            // alarm.
            if (distance(stand, there) / flee_share >= self.view_range.value_or(0)) {
                return true;
            }
            const Heading heading = aqua_radar_dumb(self.world, stand, across, radar_range);
            // A height is present just when the radar chose land under liquid, and the swimmer
            // rises if that land is higher than where it stands.
            if (heading.height && *heading.height > stand.y) {
                self.add_velocity({0, flee_rise, 0});
            }
            // Queued one priority above this run, which stays in place and picks a new heading
            // when it next gets a step.
            gantrell::hq_aqua_turn(self, priority + 1, heading.yaw, speed);
            return false;
        },
        priority);
}

void hq_aqua_follow_holding(Behaving& self, double priority, const ObjectRef& player) {
    // `hq_follow_holding_by` gets the steering as a callback. Lift and yaw are worked out anew
    // from the player's place at each call, so no correction carries over.
    hq_follow_holding_by(self, priority, player, [player](Behaving& self) {
        self.animate(self.def.animation.contains("fast") ? "fast" : "swim");
        self.set_status("following");
        const Vec3 stand = gantrell::get_stand_pos(self);
        const std::optional<Avoidance> avoid = collision_avoidance(self);
        const Depths depths = read_depths(self);
        const Vec3 toward = direction(stand, player->position());
        double lift = toward.y;
        double yaw = dir_to_yaw(toward);
        swim_steer(self, depths, avoid, lift, yaw, self.max_speed);
    });
}

// True means that the waypoint was reached. False covers both a swimmer still on its way and one
// that is aground or out of the liquid, which is not steered at all, so a caller cannot tell these
// apart by the result.
bool swim_to_next_waypoint(Behaving& self, Vec3 waypoint, double speed_factor) {
    self.animate("swim");
    const Vec3 stand = gantrell::get_stand_pos(self);
    const std::optional<Avoidance> avoid = collision_avoidance(self);
    if (self.isonground || !self.isinliquid) {
        return false;
    }
    const Vec3 toward = direction(stand, waypoint);
    const double yaw = dir_to_yaw(avoid ? avoid->direction : waypoint - stand);
    // Reached means closer than the half width of the box in the definition, so a wider swimmer
    // arrives sooner.
    if (distance(stand, waypoint) < self.def.properties.collision_box.max.x) {
        return true;
    }
    swim_turn(self, yaw, avoid);
    // An obstacle changes the yaw alone; the lift keeps pointing at the waypoint.
    set_lift(self, toward.y * self.max_speed);
    gantrell::go_forward_horizontal(self, self.max_speed * speed_factor);
    return false;
}

}  // namespace tessalune::brannock
