// What the village's people say and like, registered into the villagers' core at load. The order of the
// registrations is fixed, since villagers save their lines by key: the lines of `register_dialogues`, then
// the gift items, then (after the occupations) the lines of the later phases.
#pragma once

#include "mods/keldrin/keldrin.h"

namespace tessalune::tarrowfold_npc {

/// The flag of the villager whom a player helped with her debt to the miller.
constexpr std::string_view received_money_help = "received_money_help";

/// Nine lines of a first meeting, keys 4 to 12.
void register_dialogues(keldrin::Keldrin& keldrin);
/// The items that villagers like and dislike, each with a hint and a response: keys 13 to 100.
void register_gift_items(keldrin::Keldrin& keldrin);
/// What villagers say once a relationship has grown past the first phase, and the line of a villager that
/// finds nothing else to say. After every other line.
void register_later_lines(keldrin::Keldrin& keldrin);

}  // namespace tessalune::tarrowfold_npc
