// What a building of the catalogue holds for its inhabitants: its beds and workplaces, a place to stand
// beside each bed, its front doors, and the ways from each bed out through a front door. The ways come from
// the path info that ships with the package; a building it does not cover is searched as it is added.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "mods/tarrowfold/building.h"
#include "mods/tarrowfold/village_log.h"

namespace tessalune::mob_world_interaction {
class MobWorldInteraction;
}

namespace tessalune::tarrowfold {

/// Where builders put it, an inhabitant stands at work.
constexpr std::string_view workplace_marker = "tarrowfold:mob_workplace_marker";
/// Added to a building's key for the ways out from its workplaces.
constexpr std::string_view workplace_key_suffix = "|WORKPLACE";
/// A building's key is cut from its file name and is no longer than this.
constexpr std::size_t short_file_name_end = 256;

/// From position `file_name_offset` (from 1: where the package's folder name begins) to character 256.
std::string short_file_name(std::string_view full_file_name, int file_name_offset);

/// Every cell of the building that holds the node, from 1, z slowest, then y, then x; each with its param2
/// as its facing. Only the plain search is known: asked to check for standing room, it finds nothing.
std::vector<BuildingPosition> analyze_building_for_mobs_search_nodes(
    const village_records::BuildingRecord& record, std::string_view name, bool standing_check = false);

/// The line that the analysis logs for a building at the timing level: what it found of beds and workplaces.
std::string analysis_summary(const PathInfo& path_info, const std::string& key,
                             std::string_view building_type);

struct BuildingAnalysis {
    /// Filled with what is searched.
    PathInfo& path_info;
    /// Without it, nothing is searched and only what the path info holds is known.
    mob_world_interaction::MobWorldInteraction* paths;
    const Log& log;
    const VillageLog& village_log;
    int file_name_offset = 1;

    /// Searches the ways out that the path info lacks, and gives the building its key and entrances.
    Building& update_paths(std::string_view full_file_name, Building& building,
                           std::string_view building_type = {}) const;
    /// The same, then the lists of beds, places to stand, front doors and workplaces.
    Building& analyze(Building& building, std::string_view full_file_name,
                      std::string_view building_type = {}) const;
};

}  // namespace tessalune::tarrowfold
