// The ways out of the catalogue's buildings, worked out ahead and shipped with the package as
// "tarrowfold_path_info.data", so that start-up searches nothing. `tessalune-path-info` writes it anew;
// a test fails while it differs from what the buildings give.
//
// Its form: a table from each building's key to its front doors, each a list of paths, each a list of
// entries of three to five numbers.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "mods/tarrowfold/building.h"

namespace tessalune::mob_world_interaction {
class MobWorldInteraction;
}

namespace tessalune::tarrowfold {

class VillageLog;

constexpr std::string_view path_info_file = "tarrowfold_path_info.data";
/// Far more than the paths of a few hundred buildings.
constexpr std::size_t path_info_size_limit = 1 << 24;

/// Throws Error for a text that is no table. A building whose entry is damaged is left out, and so is
/// searched when it is added.
PathInfo read_path_info(std::string_view text, const Log& log);
std::string write_path_info(const PathInfo& path_info);

/// The ways out of every building that has beds or workplaces, searched afresh.
PathInfo search_path_info(const Buildings& buildings, mob_world_interaction::MobWorldInteraction& paths,
                          const Log& log, const VillageLog& village_log);

}  // namespace tessalune::tarrowfold
