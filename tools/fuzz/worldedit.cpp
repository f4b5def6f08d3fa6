// WorldEdit's text schematics (".we"), in any of their versions, as the schematic package reads them into a
// building: the record must be sound and keep as a .vxm file that reads back the same.
#include "mods/plandrel/worldedit_file.h"

#include <fstream>

#include "engine/core/files.h"
#include "mods/plandrel/tests/other_format_texts.h"
#include "tools/fuzz/building_check.h"

namespace tessalune::fuzz {
namespace {

struct Files {
    TemporaryFolder folder;
    Log log{[](LogLevel, std::string_view) {}};
    plandrel::SaveRestore files{folder.path(), folder.path(), log};
};

Files& files() {
    static Files files;
    return files;
}

}  // namespace

std::vector<std::string> seeds() {
    // A little house: walls, a door, a bed and a turned chest under a roof of stairs.
    village_records::BuildingRecord house;
    house.size = {4, 3, 5};
    house.nodenames = {"default:cobble", "doors:door_wood_a", "beds:bed_top", "default:chest",
                       "stairs:stair_wood"};
    house.scm_data_cache = village_records::CellGrid(house.size);
    for (int x = 0; x < 4; ++x) {
        for (int z = 0; z < 5; ++z) {
            house.scm_data_cache.set({x, 0, z}, {.name = 0});
            house.scm_data_cache.set({x, 2, z}, {.name = 4, .param2 = static_cast<std::uint8_t>(z % 4)});
        }
    }
    house.scm_data_cache.set({1, 1, 0}, {.name = 1, .param2 = 2});
    house.scm_data_cache.set({2, 1, 3}, {.name = 2, .param2 = 1});
    house.scm_data_cache.set({0, 1, 4}, {.name = 3, .param2 = 3});
    std::vector<std::string> made;
    for (int version = 1; version <= 5; ++version) {
        made.push_back(plandrel::worldedit_text(house, version));
    }
    made.emplace_back("5:return {{[\"x\"] = 0, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"default:chest\", "
                      "[\"param2\"] = 2, [\"meta\"] = {[\"fields\"] = {[\"infotext\"] = \"Chest\"}, "
                      "[\"inventory\"] = {[\"main\"] = {\"default:apple 3\", \"\"}}}}}");
    return made;
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    fuzz::Files& files = fuzz::files();
    std::ofstream(files.folder.path() / "house.we", std::ios::binary | std::ios::trunc) << input;
    // An odd length stands for an old file that starts elsewhere.
    const std::optional<Pos> origin = input.size() % 2 ? std::optional(Pos{3, -1, 2}) : std::nullopt;
    const auto record = plandrel::analyze_we_file(files.files, files.log, "house", origin);
    if (record) {
        fuzz::check_building(*record);
    }
}
