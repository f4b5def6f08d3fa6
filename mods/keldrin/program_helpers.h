// Small answers that the villagers' programs share: the direction from one point to another, a free random
// direction, whether a door stands open, what a position argument means, and whether a villager moves.
//
// A position argument takes one of three forms:
//
//     {x, y, z}                      // the position itself
//     "bed_primary"                  // the villager's places whose type contains the text: its own, else
//                                    // the first
//     {place_type = "sit_primary", place_category = "sittable", index = 1, use_access_node = false,
//      try_alternative_if_used = false, mark_target_as_used = false}
//
// A record with all of x, y and z is a position, whatever else it holds.
#pragma once

#include <optional>

#include "engine/core/random.h"
#include "mods/keldrin/places.h"
#include "mods/keldrin/program_constants.h"

namespace tessalune::keldrin {

/// The direction number of a move, from the signs of its unit vector's x and z rounded half away from zero:
/// nothing for equal positions, and for a move mostly up or down.
std::optional<int> get_direction(Vec3 start_pos, Vec3 end_pos);

/// Whether the villager's body moves at all, falling included.
bool is_moving(const VillagerRecord& self);

/// The node that holds a point, halves going up: feet on a floor stand in the node above it, at any height.
Pos standing_node(Vec3 pos);
/// The yaw from 0 up to 2 pi that faces from one point toward another; 0 where they coincide.
double yaw_between(Vec3 from, Vec3 to);

/// A resolved position argument: the position, and where it is used from when that was asked for.
struct ResolvedPos {
    Vec3 pos;
    std::optional<Vec3> access_node;
};

class ProgramHelpers {
public:
    ProgramHelpers(const World& world, Random& random, Places& places, const KeldrinLog& log)
        : world_(world), random_(random), places_(places), log_(log) {}

    /// A direction from `dir_start` to `dir_end` whose step of `speed` nodes leads where feet and head are
    /// free; -1 after 8 draws without one. A drawn direction that failed before gives way to the next higher
    /// one that did not.
    int random_dir(Vec3 start_pos, double speed, int dir_start, int dir_end);

    /// `node_ops::doors::state`: OPEN, or CLOSED when a door's facing neighbour is free, a gate's name holds
    /// "_close", or a half door bars the way the villager goes (`npc_dir`).
    int get_openable_node_state(Node node, Pos pos, int npc_dir) const;

    /// Nothing for a form of none of the three, a place that the villager lacks or an index past them, and
    /// for a place in use that has no free alternative. A place request may mark its place used and makes it
    /// the villager's "calculated_target_pos".
    std::optional<ResolvedPos> get_pos_argument(VillagerRecord& self, const Value& pos, bool use_access_node);

private:
    const World& world_;
    Random& random_;
    Places& places_;
    const KeldrinLog& log_;
};

}  // namespace tessalune::keldrin
