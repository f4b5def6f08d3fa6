// The base package's woods, stones, metals, ice and glass, as stairs and slabs.
#pragma once

#include "mods/stairs/stairs.h"

namespace tessalune::stairs {

void register_materials(Stairs& stairs);

}  // namespace tessalune::stairs
