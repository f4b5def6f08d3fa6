// The ways out of the village catalogue's buildings, as the front-door search finds them in the buildings
// that the schematic package reads: what the village generator ships, so that it searches nothing as it
// starts.
#pragma once

#include <string>
#include <vector>

#include "engine/server/server.h"
#include "mods/tarrowfold/building.h"

namespace tessalune::path_info {

/// The catalogue's buildings by their keys, read as the catalogue reads them, unturned.
std::vector<std::pair<std::string, tarrowfold::Building>> read_catalogue(Server& server);

/// The ways out of every catalogue building that has beds or workplaces.
tarrowfold::PathInfo search_catalogue(Server& server);

/// One line for each bed or workplace that leads nowhere, by its number from 1.
std::vector<std::string> dead_ends(const tarrowfold::PathInfo& path_info);

}  // namespace tessalune::path_info
