// The parts of the package. The constructor runs each once, in this order.
#pragma once

#include "mods/gloamery/gloamery.h"

namespace tessalune::gloamery {

void register_nodes(Gloamery& gloamery);
void register_glass(Gloamery& gloamery);
void register_strata(Gloamery& gloamery);
void register_reinforced_blocks(Gloamery& gloamery);
void register_furniture(Gloamery& gloamery);
void register_aliases(Gloamery& gloamery);
void register_walls(Gloamery& gloamery);
void register_stone_stairs(Gloamery& gloamery);

}  // namespace tessalune::gloamery
