// tessalune-plans draws the village buildings from their sources, checks their ways out and sets them out
// for the window. See docs/media.md.
#include <fstream>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "tools/plans/buildings.h"
#include "tools/plans/plans.h"

namespace {

namespace fs = std::filesystem;
using namespace tessalune;

constexpr std::string_view usage = R"(usage: tessalune-plans sheet OUT.png [PATTERN...]
         Plans of every layer of each building whose name has a PATTERN, or of all. Further pages are OUT-2.png.
       tessalune-plans survey [PATTERN...]
         Each bed's and workplace's way out through the front door, and what stands in the way.
       tessalune-plans scene OUT.jsonl [PATTERN...]
         Requests for tessalune-drive that set the buildings out on a floor, and where to look at them from.
)";

/// The game's content, in a world of its own that is gone with it.
struct Game {
    Game()
        : server({.folder = folder.path(),
                  .packages = game_packages(),
                  .seed = 1,
                  .terrain = "none",
                  .log = [](LogLevel, std::string_view) {}}) {}

    // The folder must be declared before the server: members are built in this order, and the
    // server needs its path. They are destroyed in reverse, so the server is gone before its
    // folder is.
    const TemporaryFolder folder;
    const Server server;
};

void draw_sheets(const fs::path& target, const std::vector<plans::Building>& buildings) {
    const Game game;
    plans::Looks looks(game.server.content, media_folder());
    media::Sheet sheet;
    for (const plans::Building& building : buildings) {
        Schematic shown = building.schematic;
        // Cells refer to names by index, so changing the list renames each cell that uses the
        // name. It is done on a copy, which leaves the building itself as its source has it.
        for (std::string& name : shown.names) {
            name = plans::as_placed(name);
        }
        plans::add_plans(sheet, building.row.scm, shown, looks);
    }
    fs::path path = target;
    int number = 1;
    for (const media::Image& page : sheet.pages()) {
        replace_file(path, page.to_png());
        fmt::print("{}\n", path.string());
        // The number goes on the target's own stem, not on the last path's, so the pages are
        // OUT.png, OUT-2.png and OUT-3.png rather than OUT-2-3.png.
        path.replace_filename(fmt::format("{}-{}.png", target.stem().string(), ++number));
    }
}

// Goes on after a faulty building so that one run shows the faults of them all; the result is true
// only if none had any.
bool print_surveys(const std::vector<plans::Building>& buildings) {
    const Game game;
    bool all_well = true;
    for (const plans::Building& building : buildings) {
        const plans::Survey survey =
            plans::survey(building.schematic, game.server.content, building.front(), building.ground_layer());
        const std::vector<std::string> faults = survey.faults();
        fmt::print("{}: {} beds, {} workplaces{}\n", building.row.scm, survey.beds.size(),
                   survey.workplaces.size(), faults.empty() ? "" : ":");
        for (const std::string& fault : faults) {
            fmt::print("  {}\n", fault);
        }
        all_well &= faults.empty();
    }
    return all_well;
}

}  // namespace

// The exit status is 0 when all went well, 1 for an exception or for a survey that found faults,
// and 2 for wrong usage.
int main(int count, char** values) try {
    const std::vector<std::string> arguments(values + 1, values + count);
    const std::string command = arguments.empty() ? "" : arguments[0];
    const bool has_target = command == "sheet" || command == "scene";
    // This check comes before the target is read below, since sheet and scene need a second
    // argument; survey does without one.
    if ((!has_target && command != "survey") || (has_target && arguments.size() < 2)) {
        fmt::print(stderr, "{}", usage);
        return 2;
    }
    const fs::path target = has_target ? fs::absolute(arguments[1]) : fs::path();
    // Patterns start after the target if the command has one: "sheet OUT.png inn" and "survey inn"
    // both leave just "inn".
    const std::vector<std::string> patterns(arguments.begin() + (has_target ? 2 : 1), arguments.end());
    const std::vector<plans::Building> buildings = plans::catalogue_buildings(TESSALUNE_ROOT, patterns);
    // Stops before the target is touched, so a mistyped pattern does not replace an earlier sheet
    // or scene with an empty one.
    if (buildings.empty()) {
        throw std::runtime_error("nothing matches");
    }
    if (command == "sheet") {
        draw_sheets(target, buildings);
    } else if (command == "survey") {
        return print_surveys(buildings) ? 0 : 1;
    } else {
        const plans::Scene scene = plans::scene(buildings);
        std::string text;
        for (const std::string& request : scene.requests) {
            text += request + "\n";
        }
        replace_file(target, text);
        // The viewpoint is no request and stays out of the file; it is printed in the form of
        // command-line arguments.
        fmt::print("--at {},{},{} --look 270,35\n", scene.viewpoint.x, scene.viewpoint.y, scene.viewpoint.z);
    }
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
