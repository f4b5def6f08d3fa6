// The parts of the base package that only register things. Its constructor calls each once.
#pragma once

#include "mods/default/default.h"

namespace tessalune::default_ {

void register_world_processes(Default& base);
void register_ground_nodes(Default& base);
void register_chests(Default& base);
void register_furnace(Default& base);
void register_torches(Default& base);
void register_tools(Default& base);
void register_burning_items(Default& base);

}  // namespace tessalune::default_
