// tessalune-map: draws the land of a seed as a PNG picture, from above or in section.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "tools/harness/harness.h"
#include "tools/map/chart.h"

namespace tessalune::map_tool {
namespace {

// The values here are also the defaults that the help shows. With `spawns` at 0 no starts are
// checked.
struct Options {
    std::string file = "map.png";
    std::string terrain = "v7";
    std::uint64_t seed = 1;
    int x = 0;
    int z = 0;
    int size = 2000;
    bool section = false;
    bool census = false;
    int spawns = 0;
};

// The lowest and highest y of a section, both included, so its picture is 641 pixels high.
constexpr int section_bottom = -400;
constexpr int section_top = 240;

/// Each node has the mean colour of its top.
std::vector<Color> node_colors(const Content& content) {
    // Nodes without tiles, or whose picture is not found, keep this colour. The list is indexed by
    // content id.
    std::vector<Color> colors(content.id_count(), Color::rgb(0x101830));
    for (const NodeDef* node : content.nodes()) {
        if (node->tiles.empty()) {
            continue;
        }
        const std::string& image = node->tiles.front().image;
        // Only the file before the first modifier is read: "a.png^b.png" gives "a.png". Without a
        // '^' the whole name is kept.
        if (const auto png = read_file(media_folder() / image.substr(0, image.find('^')))) {
            colors[node->id] = client::average_color(client::decode_png(*png));
            colors[node->id].a = UINT8_MAX;
        }
    }
    return colors;
}

// Both corners belong to the area, hence the size less 1: size 2000 around 0 runs from -1000 to
// 999. A section begins at z itself, since it shows the face at the lowest z.
Area map_area(const Options& options) {
    const Pos corner{options.x - options.size / 2, section_bottom,
                     options.z - (options.section ? 0 : options.size / 2)};
    return {corner, corner.offset(options.size - 1, 0, options.size - 1).with_y(section_top)};
}

/// A world of the map's seed and generator, made in a folder of its own and gone with it.
struct Land {
    explicit Land(const Options& options)
        : server({.folder = folder.path(),
                  .packages = game_packages(),
                  .seed = options.seed,
                  .terrain = options.terrain,
                  .log = [](LogLevel, std::string_view) {}}) {}

    // Must stand before the server: it is then made first, so that its path is ready, and removed
    // last, when the server is gone.
    const TemporaryFolder folder;
    const Server server;
};

/// The share of the land that is dry, and of each biome on the ground.
void print_census(const Options& options) {
    // One column in 16: a map of 2000 by 2000 nodes counts 500 by 500.
    constexpr int spacing = 4;
    const Land land(options);
    const Server& server = land.server;
    const Census census = take_census(server.terrain, map_area(options), spacing);
    const auto percent = [&](int columns) { return 100.0 * columns / census.columns; };
    fmt::print("seed {}: {:.1f}% dry, highest ground {} at ({},{})\n", options.seed, percent(census.dry),
               census.peak.y, census.peak.x, census.peak.z);
    for (const auto& [name, columns] : census.biomes) {
        fmt::print("  {:<24} {:5.2f}%\n", name.empty() ? "(none)" : name, percent(columns));
    }
    for (const Biome& biome : server.terrain.biomes()) {
        // Only biomes that can be expected on land are reported missing: those that begin at the
        // water level or higher, or reach above 240. One from -255 to 0 is passed over.
        const bool on_land = biome.y_min >= Terrain::water_level || biome.y_max > section_top;
        if (on_land && !census.biomes.contains(biome.name)) {
            fmt::print("  {:<24} missing\n", biome.name);
        }
    }
}

/// Where a new player of each seed starts, and whether it is dry, open ground. False if any is not.
bool check_spawns(const Options& options) {
    bool all_fit = true;
    // Seed 5 with 3 spawns checks 5, 6 and 7, each in a new game.
    for (std::uint64_t seed = options.seed; seed < options.seed + options.spawns; ++seed) {
        Harness game(game_packages(), {.terrain = options.terrain, .seed = seed},
                     [](LogLevel, std::string_view) {});
        // Feet on top of a full node at y 4 are at about 4.5. Lifted by 0.1 they round to 5, the
        // node they are in, and cannot fall to 4 by a rounding error.
        const Pos feet = game.join("newcomer")->position().offset(0, 0.1, 0).rounded();
        const NodeDef& ground = game.node(feet.below()).def();
        const NodeDef& at_feet = game.node(feet).def();
        const NodeDef& at_head = game.node(feet.above()).def();
        const bool fits = ground.walkable && !ground.is_liquid() && !at_feet.walkable &&
                          !at_feet.is_liquid() && !at_head.walkable && !at_head.is_liquid();
        const Biome* biome = game->terrain.biome_at(feet.below());
        fmt::print("seed {:3}: ({},{},{}) on {} in {}{}\n", seed, feet.x, feet.y, feet.z, ground.name,
                   biome ? biome->name : "no biome",
                   fits ? "" : fmt::format(", UNFIT: {} and {} above", at_feet.name, at_head.name));
        // The loop goes on after a misfit, so that each seed gets its line.
        all_fit &= fits;
    }
    return all_fit;
}

void draw(const Options& options) {
    // Checked before the world is made, and here rather than on the option, because a census may
    // cover more than a picture can.
    if (options.size > client::max_image_side) {
        throw Error("a picture can be at most {} nodes across", client::max_image_side);
    }
    const Land land(options);
    const Server& server = land.server;
    // Holds references to the server's content and terrain, so `land` has to outlive it.
    const Cartographer cartographer{server.content, server.terrain, node_colors(server.content)};
    const Area area = map_area(options);
    // The picture is drawn and encoded before replace_file is called, so a failure in drawing
    // leaves an existing file as it was.
    replace_file(options.file,
                 client::encode_png(options.section ? cartographer.section(area) : cartographer.plan(area)));
}

}  // namespace
}  // namespace tessalune::map_tool

// The status is 1 for an error as well as for a start that does not fit. The handler covers the
// whole body.
int main(int count, char** arguments) try {
    tessalune::map_tool::Options options;
    CLI::App program("Draws the land of a seed, one pixel for each node.");
    // Has to come before the options are added, as each takes over these settings when it is
    // added.
    program.option_defaults()->always_capture_default();
    program.add_option("file", options.file, "The picture to write");
    program.add_option("--seed", options.seed);
    program.add_option("--terrain", options.terrain, "v7, v6 or flat");
    program.add_option("-x", options.x, "The middle of the picture");
    program.add_option("-z", options.z);
    program.add_option("--size", options.size, "In nodes")->check(CLI::Range(1, 2 * tessalune::world_limit));
    program.add_flag("--section", options.section, "Cut through the ground along x");
    program.add_flag("--census", options.census, "Print the shares of dry land and of each biome instead");
    program.add_option("--spawns", options.spawns,
                       "Check where a new player starts in so many worlds, from the seed on, instead");
    // Leaves main at once after a request for help or bad arguments. Past it, a spawn check goes
    // before a census, and a census before a picture.
    CLI11_PARSE(program, count, arguments);
    if (options.spawns > 0) {
        return tessalune::map_tool::check_spawns(options) ? 0 : 1;
    }
    if (options.census) {
        tessalune::map_tool::print_census(options);
    } else {
        tessalune::map_tool::draw(options);
    }
    return 0;
} catch (const std::exception& fault) {
    fmt::print(stderr, "{}\n", fault.what());
    return 1;
}
