// tessalune-path-info: works out the ways from the beds and workplaces of every building of the village
// catalogue out through its front doors, and writes them to the file that the village generator ships, so
// that it searches nothing as it starts. Run it after changing a building; a test fails until it has been
// run.

#include <iostream>

#include <CLI/CLI.hpp>

#include "engine/core/files.h"
#include "mods/game.h"
#include "mods/tarrowfold/path_info_file.h"
#include "tools/path_info/catalogue_paths.h"

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tessalune;

    std::string output = TESSALUNE_ROOT "/mods/tarrowfold/media/tarrowfold_path_info.data";
    bool survey = false;
    CLI::App program("Writes the ways out of the village buildings for the village generator to ship.");
    program.add_option("file", output, "Where to write them");
    program.add_flag("--survey", survey, "Write nothing; show the searches' own notes on standard error");
    CLI11_PARSE(program, argc, argv);

    try {
        const TemporaryFolder world;
        ServerOptions options{.folder = world.path(),
                              .packages = game_packages(),
                              .seed = 1,
                              .terrain = "none",
                              .threads = 0,
                              .log = [survey](LogLevel level, std::string_view line) {
                                  if (survey || level >= LogLevel::warning) {
                                      std::cerr << line << '\n';
                                  }
                              }};
        if (survey) {
            options.settings.emplace_back("log_level=info");
        }
        Server server(std::move(options));
        const tarrowfold::PathInfo searched = path_info::search_catalogue(server);
        for (const std::string& line : path_info::dead_ends(searched)) {
            std::cout << line << '\n';
        }
        if (survey) {
            std::cout << searched.size() << " sets of ways out surveyed\n";
        } else {
            replace_file(output, tarrowfold::write_path_info(searched));
            std::cout << searched.size() << " sets of ways out written to " << output << '\n';
        }
        server.shut_down();
    } catch (const std::exception& fault) {
        std::cerr << fault.what() << '\n';
        return 1;
    }
    return 0;
}
