// Flocking: keep the flock's heading, keep apart from the nearest, keep together. Nothing here moves a
// creature. Its flock is kept in its `movement_data`, and so is forgotten when it halts.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/content/object_ref.h"
#include "engine/core/geometry.h"

namespace tessalune::pollimar {

class Creature;

/// Others of its kind within half its tracking range; one may be listed twice. Good until it halts.
std::span<const ObjectRef> get_boid_cached(Creature& self);
/// A unit vector; nothing for a flock of fewer than two.
std::optional<Vec3> get_boid_dir(Creature& self);

/// Those of its kind within the radius, itself included. The list becomes the flock of every one of them.
std::vector<ObjectRef> get_boid_members(const Creature& self, double radius = 4);

struct BoidAngle {
    double yaw = 0;
    /// A vertical speed.
    double lift = 0;
};
/// Nothing unless at least three of the other members are on the move.
std::optional<BoidAngle> get_boid_angle(const Creature& self, std::span<const ObjectRef> members);

}  // namespace tessalune::pollimar
