// tessalune-map: draws the land of a seed as a PNG picture, from above or in section.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "engine/core/files.h"
#include "engine/server/server.h"
#include "mods/game.h"
#include "tools/map/chart.h"

namespace tessalune::map_tool {
namespace {

struct Options {
    std::string file = "map.png";
    std::string terrain = "v7";
    std::uint64_t seed = 1;
    int x = 0;
    int z = 0;
    int size = 2000;
    bool section = false;
};

constexpr int section_bottom = -400;
constexpr int section_top = 240;

/// Each node has the mean colour of its top.
std::vector<Color> node_colors(const Content& content) {
    std::vector<Color> colors(content.id_count(), Color::rgb(0x101830));
    for (const NodeDef* node : content.nodes()) {
        if (node->tiles.empty()) {
            continue;
        }
        const std::string& image = node->tiles.front().image;
        if (const auto png = read_file(media_folder() / image.substr(0, image.find('^')))) {
            colors[node->id] = client::average_color(client::decode_png(*png));
            colors[node->id].a = UINT8_MAX;
        }
    }
    return colors;
}

void draw(const Options& options) {
    const TemporaryFolder folder;
    const Server server({.folder = folder.path(),
                         .packages = game_packages(),
                         .seed = options.seed,
                         .terrain = options.terrain});
    const Cartographer cartographer{server.content, server.terrain, node_colors(server.content)};
    const Pos corner{options.x - options.size / 2, section_bottom,
                     options.z - (options.section ? 0 : options.size / 2)};
    const Area area{corner, corner.offset(options.size - 1, 0, options.size - 1).with_y(section_top)};
    replace_file(options.file,
                 client::encode_png(options.section ? cartographer.section(area) : cartographer.plan(area)));
}

}  // namespace
}  // namespace tessalune::map_tool

int main(int count, char** arguments) try {
    tessalune::map_tool::Options options;
    CLI::App program("Draws the land of a seed, one pixel for each node.");
    program.option_defaults()->always_capture_default();
    program.add_option("file", options.file, "The picture to write");
    program.add_option("--seed", options.seed);
    program.add_option("--terrain", options.terrain, "v7, v6 or flat");
    program.add_option("-x", options.x, "The middle of the picture");
    program.add_option("-z", options.z);
    program.add_option("--size", options.size, "In nodes")
        ->check(CLI::Range(1, tessalune::client::max_image_side));
    program.add_flag("--section", options.section, "Cut through the ground along x");
    CLI11_PARSE(program, count, arguments);
    tessalune::map_tool::draw(options);
    return 0;
} catch (const std::exception& fault) {
    fmt::print(stderr, "{}\n", fault.what());
    return 1;
}
