// tessalune-path-info: works out the ways from the beds and workplaces of every building of the village
// catalogue out through its front doors, and writes them to the file that the village generator ships, so
// that it searches nothing as it starts. Run it after changing a building; a test fails until it has been
// run.

#include <iostream>

#include <CLI/CLI.hpp>

#include "engine/core/files.h"
#include "mods/game.h"
#include "mods/mob_world_interaction/mob_world_interaction.h"
#include "mods/plandrel/plandrel.h"
#include "mods/tarrowfold/catalogue.h"
#include "mods/tarrowfold/path_info_file.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/harness/harness.h"

namespace {

using namespace tessalune;

/// The beds and workplaces of one building that lead nowhere, by their numbers from 1.
void report_dead_ends(const std::string& key, const std::vector<tarrowfold::DoorPaths>& doors) {
    if (doors.empty() || doors.front().empty()) {
        std::cout << key << ": no way out at all\n";
        return;
    }
    const tarrowfold::DoorPaths& first = doors.front();
    for (std::size_t place = 0; place + 1 < first.size(); ++place) {
        if (first[place].empty()) {
            std::cout << key << ": place " << place + 1 << " has no way out\n";
        }
    }
}

/// The catalogue's buildings as the schematic package reads them, for a survey before the village generator
/// takes them into its catalogue itself.
tarrowfold::Buildings catalogue_as_read(plandrel::Plandrel& schematics) {
    tarrowfold::Buildings buildings;
    int number = 0;
    for (const tarrowfold::CatalogueRow& row : tarrowfold::catalogue_rows()) {
        const std::shared_ptr<village_records::BuildingRecord> record = schematics.reader.analyze_file(
            (media_folder() / row.scm).string(),
            {.building_data = {.scm = row.scm, .orients = row.orients, .axis = row.axis, .yoff = row.yoff},
             .no_build_chest_entry = true});
        if (!record) {
            std::cout << row.scm << ": cannot be read\n";
            continue;
        }
        tarrowfold::Building& building = buildings[++number];
        building.data = *record;
        building.short_file_name = "tarrowfold/schems/" + row.scm;
    }
    return buildings;
}

}  // namespace

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    std::string output = TESSALUNE_ROOT "/mods/tarrowfold/media/tarrowfold_path_info.data";
    bool survey = false;
    CLI::App program("Writes the ways out of the village buildings for the village generator to ship.");
    program.add_option("file", output, "Where to write them");
    program.add_flag("--survey", survey,
                     "Only tell which beds and workplaces of the baked buildings lead nowhere");
    CLI11_PARSE(program, argc, argv);

    try {
        // Writing, only what the program writes is for the reader; a survey shows the searches' own notes.
        HarnessOptions options;
        if (survey) {
            options.settings.emplace_back("log_level=info");
        }
        Harness game(game_packages(), options, [survey](LogLevel level, std::string_view line) {
            if (survey || level >= LogLevel::warning) {
                std::cerr << line << '\n';
            }
        });
        auto& villages = game.package<tarrowfold::Tarrowfold>();
        auto& paths = game.package<mob_world_interaction::MobWorldInteraction>();
        const tarrowfold::PathInfo searched = tarrowfold::search_path_info(
            survey ? catalogue_as_read(game.package<plandrel::Plandrel>()) : villages.BUILDINGS, paths,
            game->log, villages.village_log());
        for (const auto& [key, doors] : searched) {
            report_dead_ends(key, doors);
        }
        if (survey) {
            std::cout << searched.size() << " sets of ways out surveyed\n";
        } else {
            replace_file(output, tarrowfold::write_path_info(searched));
            std::cout << searched.size() << " buildings' ways out written to " << output << '\n';
        }
        game->shut_down();
    } catch (const std::exception& fault) {
        std::cerr << fault.what() << '\n';
        return 1;
    }
    return 0;
}
