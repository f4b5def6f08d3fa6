// The doors, trapdoors and gates that are made of the base package's materials.
#pragma once

#include "mods/doors/doors.h"

namespace tessalune::doors {

void register_catalogue(Doors& doors);

}  // namespace tessalune::doors
