// tessalune-path-info: works out the ways from the beds and workplaces of every building of the village
// catalogue out through its front doors, and writes them to the file that the village generator ships, so
// that it searches nothing as it starts. Run it after changing a building; a test fails until it has been
// run.

#include <iostream>

#include <CLI/CLI.hpp>

#include "engine/core/files.h"
#include "mods/game.h"
#include "mods/mob_world_interaction/mob_world_interaction.h"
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

}  // namespace

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    std::string output = TESSALUNE_ROOT "/mods/tarrowfold/media/tarrowfold_path_info.data";
    CLI::App program("Writes the ways out of the village buildings for the village generator to ship.");
    program.add_option("file", output, "Where to write them");
    CLI11_PARSE(program, argc, argv);

    try {
        // Only what the program writes is for the reader; the searches' own notes stay quiet.
        Harness game(game_packages(), {}, [](LogLevel level, std::string_view line) {
            if (level >= LogLevel::warning) {
                std::cerr << line << '\n';
            }
        });
        auto& villages = game.package<tarrowfold::Tarrowfold>();
        auto& paths = game.package<mob_world_interaction::MobWorldInteraction>();
        const tarrowfold::PathInfo searched =
            tarrowfold::search_path_info(villages.BUILDINGS, paths, game->log, villages.village_log());
        for (const auto& [key, doors] : searched) {
            report_dead_ends(key, doors);
        }
        replace_file(output, tarrowfold::write_path_info(searched));
        std::cout << searched.size() << " buildings' ways out written to " << output << '\n';
        game->shut_down();
    } catch (const std::exception& fault) {
        std::cerr << fault.what() << '\n';
        return 1;
    }
    return 0;
}
