// The kit's library of behaviours. A walker crosses the land one node cell at a time, choosing among the
// eight horizontal neighbours of the cell it stands in:
//
//     4 3 2       +z
//     5 . 1        |
//     6 7 8        +--- +x
//
// The `lq_` functions append one motor step to the low-level queue; the `hq_` functions queue a high-level
// behaviour that plans such steps whenever the low-level queue has run dry. A behaviour queued to interrupt
// its parent runs at the parent's priority + 1, one that replaces a finishing parent at its own.
#pragma once

#include <optional>
#include <string>

#include "engine/content/object_ref.h"
#include "engine/core/geometry.h"

namespace tessalune {
class World;
}

namespace tessalune::gantrell {

class KitEntity;

// Movement.

/// The velocity becomes the direction of its yaw times the speed; the vertical speed stays.
void go_forward_horizontal(KitEntity& self, double speed);
/// True when within `distance` of the target on x and on z; else turns toward it, goes forward, and is
/// false.
bool drive_to_pos(KitEntity& self, Vec3 target, double speed, double turn_rate = 6, double distance = 0.2);

// Waypoints.

/// 1 to 8; 1 for a vertical or zero direction. Less than 30 degrees off an axis gives that axis.
int dir2neighbor(Vec3 direction);
/// Positive toward higher indices, wrapping around; 4 gives the opposite cell.
int neighbor_shift(int neighbor, int shift);
/// The cell's offset on x and z.
Vec3 neighbor_offset(int neighbor);

struct Reachable {
    /// The surface's height above the feet.
    double height = 0;
    /// On the surface.
    Vec3 pos;
    bool liquid = false;
};
/// Within `jump_height` up or down, no corner cut, headroom for its height.
std::optional<Reachable> is_neighbor_node_reachable(KitEntity& self, int neighbor);

struct Waypoint {
    double height = 0;
    Vec3 pos;
    /// Whether it lies on the straight line to the goal rather than at the cell's centre.
    bool straight = false;
};
/// Never the waypoint before the last one; when stuck, shortens the history and tries the other side first
/// the next time.
std::optional<Waypoint> get_next_waypoint(KitEntity& self, Vec3 goal);
/// Without a history.
std::optional<Waypoint> get_next_waypoint_fast(KitEntity& self, Vec3 goal);
/// Queues the steps to the next waypoint; false when stuck.
bool goto_next_waypoint(KitEntity& self, Vec3 goal);

// Low-level steps.

void lq_turn2pos(KitEntity& self, Vec3 pos);
void lq_idle(KitEntity& self, double seconds, std::string animation = "stand");
/// Walks on the ground at `max_speed` times the factor until the destination lies behind, for at most 3 s.
void lq_dumbwalk(KitEntity& self, Vec3 destination, double speed_factor = 1);
/// Jumps up so high along its facing and ends on landing.
void lq_dumbjump(KitEntity& self, double height, std::string animation = "stand");
void lq_jumpout(KitEntity& self);
void lq_freejump(KitEntity& self);
/// Leaps at the target and strikes it with `attack` if its reach meets the target's box in the air.
void lq_jumpattack(KitEntity& self, double height, const ObjectRef& target);
/// A quarter roll about z over ten steps.
void lq_fallover(KitEntity& self);
/// Walks or jumps into the cell, then idles for a whole number of seconds from half the idle time up.
void dumbstep(KitEntity& self, double height, Vec3 pos, double speed_factor = 1, double idle_seconds = 6);

// High-level behaviours.

/// Steps at random into reachable cells, pausing between. Never finishes.
void hq_roam(KitEntity& self, double priority);
/// At priority 0, keeps within 3 of the target while it exists.
void hq_follow0(KitEntity& self, const ObjectRef& target);
void hq_follow(KitEntity& self, double priority, const ObjectRef& target);
/// Finishes within 3 of the goal.
void hq_goto(KitEntity& self, double priority, Vec3 goal);
/// Waits up to 6 s or until the threat is within 8, says "scared", and flees until it is 1.1 view ranges
/// away.
void hq_runfrom(KitEntity& self, double priority, const ObjectRef& threat);
void hq_hunt(KitEntity& self, double priority, const ObjectRef& target);
/// Says "warn" now and then; hunts a target that comes within 4 or stays for 12 s, and remembers its
/// name as "hate".
void hq_warn(KitEntity& self, double priority, const ObjectRef& target);
/// At priority 100: falls over, stops thinking, and is removed after 5 s.
void hq_die(KitEntity& self);
void hq_attack(KitEntity& self, double priority, const ObjectRef& target);
/// Looks for land around it, ring by ring, and swims to it; dies when none lies within its view range.
void hq_liquid_recovery(KitEntity& self, double priority);
/// Swims toward the goal, jumping out where the shore rises, and finishes on the ground.
void hq_swimto(KitEntity& self, double priority, Vec3 goal);
/// Swims about its starting place, turning from obstacles, the surface and the floor.
void hq_aqua_roam(KitEntity& self, double priority, double speed);
void hq_aqua_turn(KitEntity& self, double priority, double target_yaw, double speed);
void hq_aqua_attack(KitEntity& self, double priority, const ObjectRef& target, double speed);

/// Whether it stands in liquid at least two nodes deep.
bool is_in_deep(const World& world, const ObjectRef& thing);

}  // namespace tessalune::gantrell
