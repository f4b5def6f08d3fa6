#include "tools/plans/buildings.h"

#include <fmt/core.h>

#include "engine/core/error.h"
#include "tools/schematic/source.h"

namespace tessalune::plans {
namespace {

constexpr int gap_between = 3;
constexpr int floor_margin = 6;

bool is_plain_name(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char letter) {
        return std::isalnum(static_cast<unsigned char>(letter)) || letter == '_' || letter == ':';
    });
}

}  // namespace

Front Building::front() const {
    return !row.orients.empty() && row.orients[0] == 1 ? Front::low_z : Front::low_x;
}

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
        buildings.push_back({std::move(row), source, std::move(schematic)});
    }
    return buildings;
}

Scene scene(const std::vector<Building>& buildings) {
    Scene scene;
    int width = 0;
    int length = 0;
    for (const Building& building : buildings) {
        width = std::max(width, building.schematic.size.x);
        length += building.schematic.size.z + gap_between;
    }
    constexpr int floor_y = 0;
    scene.requests.push_back(fmt::format(
        R"({{"op": "fill", "min": [{}, {}, {}], "max": [{}, {}, {}], "name": "default:stone"}})",
        -floor_margin, floor_y, -floor_margin, width + floor_margin, floor_y, length + floor_margin));
    int z = 0;
    for (const Building& building : buildings) {
        const Schematic& schematic = building.schematic;
        // The ground layer stands on the floor, buried as deep as its row says.
        const int bottom = floor_y + 1 + building.row.yoff.value_or(0);
        for (const Pos pos : Area{{}, schematic.size.offset(-1, -1, -1)}) {
            const Schematic::Cell& cell = schematic.at(pos);
            const std::string& name = schematic.names[cell.name];
            if (name == "air" || !is_plain_name(name)) {
                continue;
            }
            scene.requests.push_back(
                fmt::format(R"({{"op": "set_node", "pos": [{}, {}, {}], "name": "{}", "param2": {}}})", pos.x,
                            bottom + pos.y, z + pos.z, name, cell.param2));
        }
        z += schematic.size.z + gap_between;
    }
    scene.viewpoint = {-floor_margin - 10, floor_y + 12, length / 2};
    return scene;
}

}  // namespace tessalune::plans
