// The villagers' jobs and their days: "default_basic", which any house may have, and the farmer
// "tarrowfold_npc:farmer", who tends the wheat and cotton of a farm or of the field beside a house.
//
// A basic villager gets up at seven and steps inside, goes out at ten, looks at whoever passes, sits on a
// bench after noon, walks out and about in the afternoon, goes indoors at dusk and to bed at ten at night. A
// farmer is up at six, out in the field from seven, digging ripe crops and setting new ones, home for lunch,
// back in the field, and home by the evening.
//
// Registered by the package's entry, after the villagers' core has loaded:
//
//     register_occupations(packages.get<keldrin::Keldrin>());
#pragma once

#include "mods/keldrin/keldrin.h"

namespace tessalune::tarrowfold_npc {

/// The farmer's job, in its place types and node names.
constexpr std::string_view farmer = "tarrowfold_npc:farmer";

/// The crops that a farmer walks through, and whose ripe ones it harvests: cotton 1 to 8, then wheat 1 to 8.
std::vector<std::string> farming_plants();

/// The name of the next stage of a plant: "farming:wheat_3" grows into "farming:wheat_4", and a ripe one, at
/// 8, is set anew as 1. A name without a stage number stays itself.
std::string next_growth_stage(std::string_view name);

/// The programs "schedules:default:wake_up", "tarrowfold_npc:farmer:walk_to_field",
/// "tarrowfold_npc:farmer:dig_and_replant" and "tarrowfold_npc:farmer:random_walk", then the occupations
/// "default_basic" and "tarrowfold_npc:farmer". At load, once.
void register_occupations(keldrin::Keldrin& keldrin);

}  // namespace tessalune::tarrowfold_npc
