/*
 * Pairs catalogue rows with their schematics and turns them into driver requests that set the
 * buildings out in a grid. catalogue_buildings chooses the rows and loads the sources; scene
 * measures all the schematics first, to size the floor and space the rows, and then places them.
 * The requests go from floor to ground to nodes, and that order matters, because sunken nodes take
 * the place of the ground laid before them.
 */
#include "tools/plans/buildings.h"

#include <fmt/core.h>

#include "engine/core/error.h"
#include "tools/schematic/source.h"

namespace tessalune::plans {
namespace {

constexpr int gap_between = 3;
constexpr int floor_margin = 6;

// Names go into the JSON requests unescaped, so a quote or backslash in one would break its line.
// The cast is needed because isalnum is undefined for negative chars.
bool is_plain_name(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char letter) {
        return std::isalnum(static_cast<unsigned char>(letter)) || letter == '_' || letter == ':';
    });
}

}  // namespace

std::string_view as_placed(std::string_view name) {
    return name == "glasspanes:wool_pane" ? "cottages:wool_tent" : name;
}

Front Building::front() const {
    return row.orients && !row.orients->empty() && row.orients->front() == 1 ? Front::low_z : Front::low_x;
}

// A yoff of -2 sinks the building by two, so layer 2 is level with the ground; a missing yoff
// counts as 0.
int Building::ground_layer() const {
    return -row.yoff.value_or(0);
}

std::vector<Building> catalogue_buildings(const std::filesystem::path& root,
                                          const std::vector<std::string>& patterns) {
    std::vector<Building> buildings;
    for (tarrowfold::CatalogueRow& row : tarrowfold::catalogue_rows()) {
        const bool wanted =
            patterns.empty() || std::ranges::any_of(patterns, [&](const std::string& pattern) {
                return row.scm.find(pattern) != std::string::npos;
            });
        if (!wanted) {
            continue;
        }
        const std::filesystem::path source = root / "mods/tarrowfold/schematics" / (row.scm + ".txt");
        Schematic schematic = schematic_tool::read_source(source);
        // The row is moved away here, so the source path has to be built from its name before
        // this.
        buildings.push_back({std::move(row), source, std::move(schematic)});
    }
    return buildings;
}

Scene scene(const std::vector<Building>& buildings) {
    // Rows along z, each row further back along x, so that one view from the front takes in them all.
    constexpr int per_row = 5;
    int width = 0;
    int length = 0;
    for (std::size_t first = 0; first < buildings.size(); first += per_row) {
        int row_length = 0;
        for (std::size_t index = first; index < std::min(buildings.size(), first + per_row); ++index) {
            row_length += buildings[index].schematic.size.z + gap_between;
        }
        length = std::max(length, row_length);
    }
    int row_depth = 0;
    for (const Building& building : buildings) {
        row_depth = std::max(row_depth, building.schematic.size.x + gap_between);
    }
    // Rounds the number of rows up: 12 buildings at five a row make (12 + 4) / 5 = 3 rows, each as
    // deep as the deepest building plus the gap.
    width = row_depth * int((buildings.size() + per_row - 1) / per_row);

    constexpr int floor_y = 0;
    Scene scene;
    scene.requests.push_back(fmt::format(
        R"({{"op": "fill", "min": [{}, {}, {}], "max": [{}, {}, {}], "name": "default:stone"}})",
        -floor_margin, floor_y, -floor_margin, width + floor_margin, floor_y, length + floor_margin));
    for (std::size_t index = 0; index < buildings.size(); ++index) {
        const Building& building = buildings[index];
        const Schematic& schematic = building.schematic;
        const int x = int(index / per_row) * row_depth;
        int z = 0;
        // Adds up the lengths of the earlier buildings in the same row: building 7 stands in the
        // row that starts at 5, so it comes after 5 and 6.
        for (std::size_t before = index - index % per_row; before < index; ++before) {
            z += buildings[before].schematic.size.z + gap_between;
        }
        // The village ground lies on the floor, and the ground layer in it, buried as deep as its row says.
        scene.requests.push_back(fmt::format(
            R"({{"op": "fill", "min": [{}, {}, {}], "max": [{}, {}, {}], "name": "default:dirt_with_grass"}})",
            x, floor_y + 1, z, x + schematic.size.x - 1, floor_y + 1, z + schematic.size.z - 1));
        // With a yoff of -1 the bottom layer is at y 0, in the stone, and layer 1 at y 1, in the
        // grass.
        const int bottom = floor_y + 1 + building.row.yoff.value_or(0);
        for (const Pos pos : Area{{}, schematic.size.offset(-1, -1, -1)}) {
            const Schematic::Cell& cell = schematic.at(pos);
            const std::string_view name = as_placed(schematic.names[cell.name]);
            // Skipped air leaves the grass standing where a building has air in its ground layer.
            if (name == "air" || !is_plain_name(name)) {
                continue;
            }
            scene.requests.push_back(
                fmt::format(R"({{"op": "set_node", "pos": [{}, {}, {}], "name": "{}", "param2": {}}})",
                            x + pos.x, bottom + pos.y, z + pos.z, name, cell.param2));
        }
    }
    // The view moves back and up by half the grid's depth: a width of 30 gives x -27 and y 21,
    // halfway along the longest row.
    scene.viewpoint = {-floor_margin - width / 2 - 6, floor_y + 6 + width / 2, length / 2};
    return scene;
}

}  // namespace tessalune::plans
