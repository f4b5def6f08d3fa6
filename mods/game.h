// The game, for whoever starts a server.
#pragma once

#include <vector>

#include "engine/server/packages.h"

namespace tessalune {

/// Every package, in the load order of mods/CMakeLists.txt.
std::vector<PackageEntry> game_packages();

}  // namespace tessalune
