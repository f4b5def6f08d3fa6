// The animals' movement methods, actions and utilities.
//
// Flying and swimming animals move by the methods below; walkers by those of the framework. An action runs
// one method toward a goal each step. A utility, chosen by the animal's utility stack, installs actions
// while it is idle:
//
//     scored<Animal>(wander, [](Animal&) { return 0.1; }, 0.25),
//     package.global_utils.basic_flee,
#pragma once

#include <optional>
#include <string>

#include "mods/ferrowen/animal.h"
#include "mods/pollimar/methods.h"

namespace tessalune::ferrowen {

class Ferrowen;

/// Whether it has no action: a utility gives it the next one only then.
inline bool is_idle(const Animal& self) {
    return self.get_action() == nullptr;
}

// Movement methods.

/// Straight for the goal, lifted off the ground.
constexpr pollimar::MovementMethod fly_simple{"ferrowen:fly_simple"};
/// Steers around what lies ahead, four times a second.
constexpr pollimar::MovementMethod fly_obstacle_avoidance{"ferrowen:fly_obstacle_avoidance"};
constexpr pollimar::MovementMethod swim_simple{"ferrowen:swim_simple"};
constexpr pollimar::MovementMethod swim_obstacle_avoidance{"ferrowen:swim_obstacle_avoidance"};

// Utilities, in the order of registration. Those of the horse are its own.

constexpr pollimar::Utility<> die{"ferrowen:die"};
constexpr pollimar::Utility<> swim_to_land{"ferrowen:swim_to_land"};
constexpr pollimar::Utility<> wander{"ferrowen:wander"};
constexpr pollimar::Utility<> wander_group{"ferrowen:wander_group"};
constexpr pollimar::Utility<> wander_skittish{"ferrowen:wander_skittish"};
constexpr pollimar::Utility<> aerial_wander{"ferrowen:aerial_wander"};
constexpr pollimar::Utility<> fly_to_roost{"ferrowen:fly_to_roost"};
constexpr pollimar::Utility<> fly_to_land{"ferrowen:fly_to_land"};
constexpr pollimar::Utility<> aquatic_wander_school{"ferrowen:aquatic_wander_school"};
constexpr pollimar::Utility<> aquatic_wander{"ferrowen:aquatic_wander"};
constexpr pollimar::Utility<> eat_turf{"ferrowen:eat_turf"};
/// The prey's node.
constexpr pollimar::Utility<Vec3> eat_bug{"ferrowen:eat_bug"};
/// Where to, and for how many seconds.
constexpr pollimar::Utility<Vec3, std::optional<double>> run_to_pos{"ferrowen:run_to_pos"};
/// The player, and whether it follows whatever the player holds.
constexpr pollimar::Utility<ObjectRef, bool> follow_player{"ferrowen:follow_player"};
constexpr pollimar::Utility<ObjectRef> flee_from_target{"ferrowen:flee_from_target"};
constexpr pollimar::Utility<ObjectRef> flee_from_target_defend{"ferrowen:flee_from_target_defend"};
constexpr pollimar::Utility<ObjectRef> attack_target{"ferrowen:attack_target"};
constexpr pollimar::Utility<ObjectRef> glide_attack_target{"ferrowen:glide_attack_target"};
constexpr pollimar::Utility<> breed{"ferrowen:breed"};
/// The dropped item.
constexpr pollimar::Utility<ObjectRef> fly_to_food{"ferrowen:fly_to_food"};
constexpr pollimar::Utility<ObjectRef> walk_to_food{"ferrowen:walk_to_food"};
constexpr pollimar::Utility<> eat_crop{"ferrowen:eat_crop"};
constexpr pollimar::Utility<> steal_from_chest{"ferrowen:steal_from_chest"};
constexpr pollimar::Utility<> stay{"ferrowen:stay"};
constexpr pollimar::Utility<> destroy_nearby_vessel{"ferrowen:destroy_nearby_vessel"};
constexpr pollimar::Utility<ObjectRef> play_with_player{"ferrowen:play_with_player"};
constexpr pollimar::Utility<ObjectRef> bother_player{"ferrowen:bother_player"};
constexpr pollimar::Utility<> flop{"ferrowen:flop"};

// Actions.

struct PursueOptions {
    double timeout = 4;
    pollimar::MovementMethod method = pollimar::obstacle_avoidance;
    double speed_factor = 0.5;
    std::string animation = "walk";
};

/// After a target, until the timeout, arrival, or an unsafe goal.
void action_pursue(Animal& self, const ObjectRef& target, PursueOptions options = {});
/// The same in the air, speeding up while it sinks.
void action_pursue_glide(Animal& self, const ObjectRef& target,
                         PursueOptions options = {.method = fly_obstacle_avoidance});
/// Swoops, strikes, climbs away and swoops again.
void action_flight_attack(Animal& self, const ObjectRef& target, double timeout = 12);
/// Toward the goal, along with its flock.
void action_move_flock(Animal& self, Vec3 goal, pollimar::MoveOptions options = {},
                       bool boid_steering = false);
/// Toward the goal, as its flock is heading.
void action_move_boid(Animal& self, Vec3 goal, pollimar::MoveOptions options = {}, bool water = false);
/// Hangs in water for so many seconds.
void action_float(Animal& self, double seconds, std::string animation);
/// Hangs from the node above, if there is one; else forgets its home.
void action_cling(Animal& self, double seconds);
/// A lunge and one blow.
void action_punch(Animal& self, const ObjectRef& target);
/// A blow all around, once, in the second half of the animation "punch_aoe".
void action_punch_aoe(Animal& self, const ObjectRef& target);

// Wander actions for `AnimalDef::wander_action`.

/// Alone: the framework's move.
void wander_alone(Animal& self, Vec3 goal, pollimar::MoveOptions options, bool water);
/// With the flock: `action_move_boid`.
void wander_with_flock(Animal& self, Vec3 goal, pollimar::MoveOptions options, bool water);

// Shared operations.

/// Away from a wall just ahead, or nothing.
std::optional<Vec3> get_avoidance_dir(const Animal& self);
/// Crumbs of the node.
void add_break_particle(const Animal& self, Pos pos);
/// Crumbs of the item or node at its mouth.
void add_eat_particle(const Animal& self, const std::string& item);
/// Of the living others of its kind that it knows to be near.
std::vector<Vec3> get_group_positions(Animal& self);

/// Registers the methods, then the utilities, then the shared stack entries.
void register_behaviors(Ferrowen& package);
void register_movement_methods(Ferrowen& package);
void register_world_utilities(Ferrowen& package);
void register_social_utilities(Ferrowen& package);
/// Gives farming's plants the group `crop` once start-up completes.
void register_crop_group(Ferrowen& package);

}  // namespace tessalune::ferrowen
