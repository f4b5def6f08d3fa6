// The subjects that the package registers as it loads, one file each.
#pragma once

#include "mods/farming/farming.h"

namespace tessalune::farming {

void register_farmland(Farming& farming);
void register_straw(Farming& farming);
void register_wild_seeds(Farming& farming);
void register_hoes(Farming& farming);

}  // namespace tessalune::farming
