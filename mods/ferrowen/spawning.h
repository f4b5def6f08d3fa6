// Where and how often animals appear by themselves.
#pragma once

#include <string_view>

namespace tessalune::ferrowen {

class Ferrowen;

/// The rules of every kind, and the song bird's nest.
void register_spawn_rules(Ferrowen& package);

/// The biome group of the animal's home, whether or not animals spawn; the cat, which has no rule, lives in
/// towns. Empty for what is no animal.
std::string_view habitat_of(std::string_view animal);

}  // namespace tessalune::ferrowen
