/*
 * Reads the catalogue's buildings from their schematic files, runs the way-out search over them
 * and words what it finds amiss. search_catalogue hands each building from read_catalogue to a
 * single BuildingAnalysis, which gathers its results in one PathInfo under the buildings' keys.
 * dead_ends works on such a PathInfo alone and needs no server.
 */
#include "tools/path_info/catalogue_paths.h"

#include <fmt/core.h>

#include "engine/core/files.h"
#include "mods/mob_world_interaction/mob_world_interaction.h"
#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/catalogue.h"
#include "mods/tarrowfold/path_info_file.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::path_info {

std::vector<std::pair<std::string, tarrowfold::Building>> read_catalogue(Server& server) {
    auto& schematics = server.packages.get<plandrel::Plandrel>();
    const auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
    std::vector<std::pair<std::string, tarrowfold::Building>> buildings;
    for (const tarrowfold::CatalogueRow& row : tarrowfold::catalogue_rows()) {
        const auto record = schematics.reader.analyze_file(
            (media_folder() / row.scm).string(),
            {.building_data = {.scm = row.scm, .orients = row.orients, .axis = row.axis, .yoff = row.yoff},
             .no_build_chest_entry = true});
        // One unreadable schematic ends the whole read, so the caller never gets a list that
        // silently lacks a building.
        if (!record) {
            throw Error("the village building {} cannot be read", row.scm);
        }
        // The key is cut from the path below modpath, not from the media folder that the file was
        // just read from, because file_name_offset belongs to the package's own paths.
        const std::string full_name = villages.modpath + "/schems/" + row.scm;
        buildings.emplace_back(tarrowfold::short_file_name(full_name, villages.file_name_offset),
                               tarrowfold::Building{.data = *record});
    }
    return buildings;
}

tarrowfold::PathInfo search_catalogue(Server& server) {
    auto& villages = server.packages.get<tarrowfold::Tarrowfold>();
    tarrowfold::PathInfo searched;
    const tarrowfold::BuildingAnalysis search{
        searched, &server.packages.get<mob_world_interaction::MobWorldInteraction>(), server.log,
        villages.village_log()};
    for (auto& [key, building] : read_catalogue(server)) {
        search.update_paths(key, building);
    }
    return searched;
}

std::vector<std::string> dead_ends(const tarrowfold::PathInfo& path_info) {
    std::vector<std::string> lines;
    for (const auto& [key, doors] : path_info) {
        if (doors.empty() || doors.front().empty()) {
            lines.push_back(key + ": no way out at all");
            continue;
        }
        const tarrowfold::DoorPaths& first = doors.front();
        // Only the first door's list is looked at, and its last entry is not a place: with four
        // entries, places 1 to 3 are checked.
        for (std::size_t place = 0; place + 1 < first.size(); ++place) {
            if (first[place].empty()) {
                lines.push_back(fmt::format("{}: place {} has no way out", key, place + 1));
            }
        }
    }
    return lines;
}

}  // namespace tessalune::path_info
