// What the dragons and the wyvern do, step by step: their flight, their strikes and their queries about a
// target. Each action installs itself with `set_action` and runs until it reports that it is done; the
// utilities (utilities.cpp) and the riding (riding.cpp) are built from them.
#pragma once

#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {

/// Straight for the goal, steering round what lies ahead about four times a second.
constexpr pollimar::MovementMethod fly_simple{"ostervane:fly_simple"};
/// Along a path through the air, once it has one.
constexpr pollimar::MovementMethod fly_pathfind{"ostervane:fly_pathfind"};

/// Seconds that the named animation lasts; 0 if the creature has none of that name.
double animation_length(const Draconic& self, std::string_view name);

/// Nothing without the target; true unless it stands in fire or liquid or has ground within 8 below.
std::optional<bool> is_target_flying(const Draconic& self, const ObjectRef& target);
/// Both creatures with one owner.
bool shared_owner(const ObjectRef& a, const ObjectRef& b);
/// The heeded entities in the box of that half-size around the target.
std::vector<ObjectRef> get_target_group(const Objects& objects, const ObjectRef& target, double radius = 8);
/// Room above the creature to rise.
bool can_takeoff(const Draconic& self, Vec3 pos);
/// Whether the object is one of the creature's riders, or rides on it.
bool rides_on(const Draconic& self, const ObjectRef& object);
/// The hatching eggs, which take no damage and so are never worth a fight.
bool is_egg(const ObjectRef& object);

// The actions.

void action_flight_fire(Draconic& self, const ObjectRef& target, double timeout = 12);
void action_flight_attack(Draconic& self, const ObjectRef& target, double timeout = 12);
void action_pursue(Draconic& self, const ObjectRef& target, double timeout = 4,
                   pollimar::MovementMethod method = pollimar::obstacle_avoidance, double speed_factor = 0.5,
                   std::string animation = "walk");
void action_fly(Draconic& self, Vec3 pos, double timeout, pollimar::MovementMethod method,
                double speed_factor, std::string animation = "fly");
void action_hover(Draconic& self, double time = 3);
void action_idle_fire(Draconic& self, const ObjectRef& target, double time);
void action_hover_fire(Draconic& self, const ObjectRef& target, double time);
void action_takeoff(Draconic& self, double height = 4);
void action_land(Draconic& self);
void action_slam(Draconic& self);
void action_repel(Draconic& self);
void action_punch(Draconic& self);

}  // namespace tessalune::ostervane
