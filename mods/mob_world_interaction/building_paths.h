// The ways out of a building, as the front-door search finds them in the building's own coordinates: from
// each bed or workplace through a front door, and from that door on to the ground in front of the building.
#pragma once

#include <vector>

#include "mods/village_records/plot_transform.h"

namespace tessalune::mob_world_interaction {

using village_records::BuildingPosition;

/// The fourth value of a path's first entry: it is the bed or workplace, not a step.
constexpr int inside_marker = 2;

/// From a bed or workplace through a front door. Its first entry is the place itself (with `inside_marker`
/// and, as `param2`, the facing of its node); each step after it has 1 as its facing where it passes a door,
/// else 0. Empty where no way out was found.
using BuildingPath = std::vector<BuildingPosition>;
/// The paths through one front door: one for each bed or workplace, and last the way on outside.
using DoorPaths = std::vector<BuildingPath>;

}  // namespace tessalune::mob_world_interaction
