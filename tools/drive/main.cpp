// tessalune-drive: runs the whole game without a window, for another program to play. See docs/driver.md.

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "mods/game.h"
#include "tools/drive/driver.h"

// What can still escape here, such as running out of memory, may end the program.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    using namespace tessalune;

    HarnessOptions options;
    std::string folder;
    std::string seed = "1";
    CLI::App program("Plays Tessalune without a window: one JSON request a line in, one answer a line out.");
    program.add_option("--world", folder, "The world's folder; without it, a temporary one");
    program.add_option("--seed", seed, "Fixes the terrain and every random draw");
    program.add_option("--terrain", options.terrain, "none (all air) or a map generator: v7, v6, flat");
    program.add_flag("--multiplayer", options.multiplayer, "Count as a server's world");
    program.add_option("--set", options.settings, "KEY=VALUE")->allow_extra_args(false);
    CLI11_PARSE(program, argc, argv);
    options.seed = parse_seed(seed);
    if (!folder.empty()) {
        options.folder = folder;
    }

    // Standard output is the protocol alone. Whatever else would write there, a package or a library,
    // writes to standard error instead.
    std::FILE* const answers = fdopen(dup(STDOUT_FILENO), "w");
    if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "standard output cannot be set apart for the answers\n";
        return 1;
    }
    try {
        Harness game(game_packages(), options, Log::terminal());
        for (std::string line; std::getline(std::cin, line);) {
            if (!trim(line).empty()) {
                std::fputs((drive::answer(game, line) + '\n').c_str(), answers);
                std::fflush(answers);
            }
        }
        game->shut_down();
    } catch (const std::exception& fault) {
        std::cerr << fault.what() << '\n';
        return 1;
    }
}
