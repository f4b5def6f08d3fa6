// The mob layer's library of behaviours for walking, flying and swimming creatures, built on the kit's
// queues. The `hq_` functions queue a high-level behaviour with a priority; the `lq_` functions append a
// step to the low-level queue; the rest probe the land around the body or move it for one step.
//
// A creature that these drive is a `Behaving`: a kit entity with the tuning of its kind (`Conduct`) and
// the few things that only the layer knows (its floor sensor, its food, the land it may climb out on).
// Where a value is a radius or a range, w is the current box's half-width (its max x) and D its depth.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mods/gantrell/gantrell.h"

namespace tessalune::brannock {

class Behaving;

/// The tuning of a kind that the behaviours read. Designated initialisers follow the order of the fields.
struct Conduct {
    /// Fleshy damage of one punch or bite.
    double damage = 0;
    /// Push strength; without it, no knockback.
    std::optional<double> knockback;
    /// Seconds between punches of a hunt.
    double punch_cooldown = 0;
    /// Called after each punch or bite, with the punched thing in `custom_punch_target`.
    std::function<void(Behaving& self)> custom_punch;
    /// Nodes beyond the body that the obstacle probe looks; the body's depth without it.
    std::optional<double> obstacle_avoidance_range;
    /// Radians a second; each behaviour has its own default.
    std::optional<double> turn_rate;
    /// Clearance kept above the floor: 16 for a take-off, 2 ceil(w) for the rest.
    std::optional<double> floor_avoidance_range;
    /// Clearance kept below a liquid's surface by the swimmers.
    double surface_avoidance_range = 0;
    /// Nodes ahead that a hunt or a bite reaches.
    std::optional<double> reach;
    /// The deepest step down a walker takes; the kit's `jump_height` without it.
    std::optional<double> max_fall;
    /// Liquid cells count as ground for the walkers.
    bool ignore_liquidflag = false;
};

/// A kit entity that the library can drive. The layer's creature is one; the tests make small ones.
class Behaving : public gantrell::KitEntity {
public:
    Behaving(gantrell::Gantrell& kit, const gantrell::KitDef& def, const Conduct& conduct)
        : KitEntity(kit, def), conduct(conduct) {}

    /// Whole nodes down from the node at its position to the floor, at most `range`; with `water`, a
    /// liquid is floor too.
    virtual int sensor_floor(int range, bool water) const = 0;
    /// Whether the player wields what it follows; false for a player who has left.
    virtual bool follow_holding(const ObjectRef& player) const = 0;
    /// The nodes that count as land to climb out on.
    virtual NodeSet walkable_nodes() const = 0;
    /// The reach as it stands now, which growth may scale.
    virtual std::optional<double> strike_reach() const { return conduct.reach; }
    /// "following", "fleeing", "hunting" or empty; remembered.
    virtual void set_status(std::string value) { remember("status", std::move(value)); }
    std::string status_text() const { return recall("status").text_or(""); }

    /// `max_fall`, else `jump_height`.
    double fall_height() const { return conduct.max_fall.value_or(jump_height); }

    const Conduct& conduct;
    /// Seconds of punch cooldown left; remembered as "punch_timer".
    double punch_timer = 0;
    /// The yaw that it was last asked to turn to.
    double tyaw = 0;
    /// What it punched or bit last.
    ObjectRef custom_punch_target;
};

// Numbers.

constexpr double clamp(double x, double low, double high) {
    return x < low ? low : x > high ? high : x;
}
/// Between two angles; across the half turn it jumps to b shifted by a whole turn toward a.
double lerp(double a, double b, double t);

// The body and its probes.

/// The collision box as its properties stand, growth included.
Box get_hitbox(const Object& thing);
/// Whether the body fits at the position: no walkable node (nor, with `no_air`, air) in the grid of
/// points around it, w + 1 across and half its height up and down.
bool can_fit(Behaving& self, Vec3 pos, bool no_air = false);
/// The points of the grid w + 1 in each direction around the position that lie in walkable nodes (or
/// air), x outermost, then y, then z.
std::vector<Vec3> index_collisions(Behaving& self, Vec3 pos, bool no_air = false);
/// The entry nearest to the position, the later of equals; nothing only for an empty list.
std::optional<Vec3> find_closest_pos(const std::vector<Vec3>& list, Vec3 pos);

struct Avoidance {
    /// From the nearest obstacle to the body's centre.
    Vec3 direction;
    /// How hard to turn: 2 D less the obstacle's distance.
    double magnitude = 0;
};
/// Where to steer when the body would not fit a little ahead; nothing when the way is clear.
std::optional<Avoidance> collision_avoidance(Behaving& self);
/// Nodes up through its own liquid to the surface, at most range + 1; 0 out of liquid.
int sensor_surface(Behaving& self, int range);
/// Nodes up to the first walkable node; `range` when none is that near.
int sensor_ceil(Behaving& self, int range);
/// Whether the ray between the points meets no walkable or liquid node. Objects never block it.
bool line_of_sight(const World& world, Vec3 from, Vec3 to);
/// Whether the ground just ahead lies deeper than the height below the position (its own by default).
bool fall_check(Behaving& self, std::optional<Vec3> pos, double height);
/// Pushes the target away by `knockback`, less the target's half-width.
void knockback(Behaving& self, const ObjectRef& target);
/// Counts the cooldown down by one step, after setting it to a new value above 0.
void punch_timer(Behaving& self, std::optional<double> new_value = {});
/// The view range in whole nodes, as far as the probes of a flight or a swim look.
int view_nodes(const Behaving& self);
/// `floor_avoidance_range`, else 2 ceil(w): what fliers and swimmers keep below them, but at a take-off.
double floor_clearance(const Behaving& self);
/// Sets the vertical speed and keeps the horizontal.
void set_lift(Behaving& self, double lift);

// Low-level steps.

/// Turns to the target, plays the animation and punches once, then holds the pose for the animation's
/// length (0.1 s without one).
void lq_dumb_punch(Behaving& self, const ObjectRef& target, std::string animation = "punch");
/// A list of positions that a walk shrinks as it passes them, and that its caller may read.
using Path = std::shared_ptr<std::vector<Vec3>>;
/// Walks along the path, for at most a second a waypoint.
void lq_follow_path(Behaving& self, Path path, double speed_factor = 1, std::string animation = "walk");
/// A turn step like the kit's that also rolls the body into the turn.
gantrell::Turned tilt_to_yaw(Behaving& self, std::optional<double> target_yaw = {}, double rate = 6);

// Flight. The creature needs `max_speed` and `view_range`.

/// Climbs, circling the take-off point, until the floor is `floor_avoidance_range` (16) below, then flies
/// about for ever.
void hq_takeoff_and_fly_continuously(Behaving& self, double priority, double lift_force = 1);
inline void hq_takeoff(Behaving& self, double priority, double lift_force = 1) {
    hq_takeoff_and_fly_continuously(self, priority, lift_force);
}
/// The same, then soars.
void hq_takeoff_and_soar(Behaving& self, double priority, double lift_force = 1);
/// Flies about its starting place, clear of floor, ceiling and obstacles. Never finishes.
void hq_fly_continuously(Behaving& self, double priority, double speed_factor = 1);
inline void hq_aerial_roam(Behaving& self, double priority, double speed_factor = 1) {
    hq_fly_continuously(self, priority, speed_factor);
}
/// Glides about its starting place, changing heading once it has reached the last. Never finishes.
void hq_fly_and_soar(Behaving& self, double priority, double speed_factor = 1);
/// Sinks, toward the position if one is given, and on the ground roams with the kit's walk.
void hq_land_and_roam(Behaving& self, double priority, std::optional<Vec3> target = {});
inline void hq_land(Behaving& self, double priority, std::optional<Vec3> target = {}) {
    hq_land_and_roam(self, priority, target);
}
/// Flies after the player while it holds the food; nothing is queued when it does not.
void hq_aerial_follow_holding(Behaving& self, double priority, const ObjectRef& player);
/// One step of flight toward the waypoint; true on arrival. On the ground or in liquid it only animates.
bool fly_to_next_waypoint(Behaving& self, Vec3 waypoint, double speed_factor = 0.75);

// Swimming. The creature needs `max_speed`, `view_range` and `surface_avoidance_range`, and for the
// attack `reach` and `damage`.

/// Swims about its starting place between floor and surface until it leaves the liquid.
void hq_aqua_roam(Behaving& self, double priority, double speed_factor);
/// Swims to random points nearby and rests at each, until it leaves the liquid.
void hq_swim_and_idle(Behaving& self, double priority, double speed_factor);
/// Swims at the target, bites once and turns away; ends if the target is out of the liquid.
void hq_aqua_attack(Behaving& self, double priority, const ObjectRef& target);
/// Waits until the pursuer comes within 8 or 6 s pass, warns, and swims across its path until it is 1.5
/// view ranges away.
void hq_swimfrom(Behaving& self, double priority, const ObjectRef& pursuer, double speed);
/// Swims after the player while it holds the food; nothing is queued when it does not.
void hq_aqua_follow_holding(Behaving& self, double priority, const ObjectRef& player);
/// One step of swimming toward the waypoint; true on arrival. Out of liquid it only animates.
bool swim_to_next_waypoint(Behaving& self, Vec3 waypoint, double speed_factor = 0.75);

struct Heading {
    double yaw = 0;
    /// The ground height found, where the probe met land under liquid.
    std::optional<double> height;
};
/// The first heading, of the yaw and turns of 1, 2 and 3 radians to either side, whose point `range`
/// ahead is deep liquid or shallows; else back the way it came.
Heading aqua_radar_dumb(const World& world, Vec3 pos, double yaw, double range);

// Walking. The creature needs `max_speed`, `view_range` and a fall height, and for the hunt `reach` and
// `damage`. Unlike the kit's walkers these step up and down as far as the fall height and never jump.

/// The cell's ground within the fall height, no corner cut, with headroom; nothing if it cannot go there.
std::optional<gantrell::Reachable> is_neighbor_node_reachable(Behaving& self, int neighbor);
/// Never the waypoint before the last; when stuck, shortens the history and tries the other side first
/// next time.
std::optional<gantrell::Waypoint> get_next_waypoint(Behaving& self, Vec3 target);
/// Queues the walk to the next waypoint; false when stuck.
bool goto_next_waypoint(Behaving& self, Vec3 target, double speed_factor = 1);
/// Walks straight to the destination, for at most 2 s.
void lq_dumbwalk(Behaving& self, Vec3 destination, double speed_factor = 1, std::string animation = "walk");
/// Turns, walks, and rests a whole number of seconds from half the idle time up.
void dumbstep(Behaving& self, Vec3 destination, double speed_factor, double idle_seconds = 6);
/// Steps at random into cells it can walk to without falling. Never finishes.
void hq_roam(Behaving& self, double priority);
/// Walks after the player while it holds the food, waiting within `stop` of it.
void hq_follow_holding(Behaving& self, double priority, const ObjectRef& player, double stop = 2.5);
/// What the three ways of following food share: while the player holds it, `step` runs whenever the low-level
/// queue is empty; once a follower's player holds it no more, or is gone, the status is cleared, `at_end`
/// runs and the behaviour ends. Nothing is queued when the player does not hold it now.
void hq_follow_holding_by(Behaving& self, double priority, const ObjectRef& player,
                          std::function<void(Behaving&)> step, std::function<void(Behaving&)> at_end = {});
/// Waits up to 6 s or until the threat is within 8, says "scared", and runs until 1.1 view ranges away.
void hq_runfrom(Behaving& self, double priority, const ObjectRef& threat);
/// Looks for the nearest land within its view range and jumps out onto it.
void hq_liquid_recovery(Behaving& self, double priority, std::string animation = "walk");
/// Walks at the target and punches it whenever the cooldown allows; true when refused for want of a line
/// of sight.
bool hq_hunt(Behaving& self, double priority, const ObjectRef& target);

}  // namespace tessalune::brannock
