// Probes that look at the nodes in front of a creature, and the directions that follow from what they meet.
// With `water`, liquids are obstacles too.
#pragma once

#include <optional>

#include "engine/core/geometry.h"

namespace tessalune::pollimar {

class Creature;

/// A blocked point one node beyond its box and above its step height.
std::optional<Vec3> get_collision(const Creature& self);
/// The most threatening such point in the nearest of `range + 1` slices along a direction; by default ahead.
std::optional<Vec3> get_collision_ranged(const Creature& self, std::optional<Vec3> dir = {}, double range = 4,
                                         bool water = false);
/// Away from what `get_collision` meets; the faster the creature, the more sharply.
std::optional<Vec3> get_avoidance_dir(const Creature& self);
/// Towards the goal and away from obstacles. Not normalised.
Vec3 get_context_steering(const Creature& self, Vec3 goal, double range = 8, bool water = false);

}  // namespace tessalune::pollimar
