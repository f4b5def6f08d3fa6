// The framework's own movement methods, all for walking, and its actions.
//
// A movement method is registered as a function that makes the Mover for one movement:
//
//     framework.register_movement_method(hop, [](Creature& self) -> Mover {
//         return [&self](Vec3 goal, double speed_factor) { ... };
//     });
//
// An action is any function that calls `self.set_action`.
#pragma once

#include <string>

#include "engine/scene/effects.h"
#include "mods/pollimar/utility.h"

namespace tessalune::pollimar {

class Pollimar;

/// Straight for the goal, and away from a wall that is just ahead.
constexpr MovementMethod obstacle_avoidance{"pollimar:obstacle_avoidance"};
/// Weighs eight directions by what lies along them.
constexpr MovementMethod context_based_steering{"pollimar:context_based_steering"};
/// These two plan a path once they meet a wall.
constexpr MovementMethod pathfind{"pollimar:pathfind"};
constexpr MovementMethod theta_pathfind{"pollimar:theta_pathfind"};

void register_walking_methods(Pollimar& framework);

/// The creature's width, kept between 0.5 and 1.5.
double mover_box(const Creature& self);
/// If the point is within 1.33 times that of the goal, halts the creature and says so.
bool halt_on_arrival(Creature& self, Vec3 pos, Vec3 goal);

/// Comes due about four times a second, the first time after a quarter of one.
class SteeringTimer {
public:
    bool is_due(double dtime);

private:
    static constexpr double interval_seconds = 0.25;
    double seconds_left_ = interval_seconds;
};

struct MoveOptions {
    /// Seconds.
    double timeout = 4;
    MovementMethod method = obstacle_avoidance;
    double speed_factor = 0.5;
    std::string animation = "walk";
};

/// Done on arrival, at the timeout, or when the goal is unsafe.
void action_move(Creature& self, Vec3 goal, MoveOptions options = {});
inline void action_walk(Creature& self, Vec3 goal, MoveOptions options = {}) {
    action_move(self, goal, std::move(options));
}
void action_idle(Creature& self, double seconds, std::string animation = "stand");
/// Rolls the creature onto one side.
void action_fallover(Creature& self);
/// The puff of smoke in which a dead creature vanishes: `amount` particles from within `pos`, rising from
/// `velocity`.
Particles vanishing_smoke(int amount, Range<Vec3> pos, Range<Vec3> velocity);

}  // namespace tessalune::pollimar
