// Where and how often animals appear by themselves.
#pragma once

namespace tessalune::ferrowen {

class Ferrowen;

/// The rules of every kind, and the song bird's nest.
void register_spawn_rules(Ferrowen& package);

}  // namespace tessalune::ferrowen
