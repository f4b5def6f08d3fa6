// NBT ".schematic" files of an outside block game, as the schematic package reads them into a building,
// through its own block table or an outside converter: the record must be sound and keep as a .vxm file that
// reads back the same.
#include "mods/plandrel/nbt_schematic.h"

#include <fstream>

#include "engine/core/files.h"
#include "mods/plandrel/tests/other_format_texts.h"
#include "tools/fuzz/building_check.h"

namespace tessalune::fuzz {
namespace {

/// An outside converter that joins doors and beds with the block above or beside them.
class Converter final : public plandrel::BlockConverter {
public:
    plandrel::BlockConversion findMC2VXConversion(int id, int data) const override {
        plandrel::BlockConversion conversion = plandrel::findMC2VXConversion(id, data);
        if (id == 64 || id == 26) {
            conversion.level_offset = data & 8 ? -1 : 1;
        }
        return conversion;
    }
    plandrel::BlockConversion findMC2VXConversion(int id, int data, int other_id,
                                                  int other_data) const override {
        return {.name = fmt::format("outside:{}_{}_{}_{}", id, data, other_id, other_data),
                .param2 = data & 3};
    }
};

struct Files {
    TemporaryFolder folder;
    Log log{[](LogLevel, std::string_view) {}};
    plandrel::SaveRestore files{folder.path(), folder.path(), log};
    Converter converter;
};

Files& files() {
    static Files files;
    return files;
}

}  // namespace

std::vector<std::string> seeds() {
    // Stone floors, stairs each way, chests, a door and a bed, and a block that no row knows.
    const auto house = [](int x, int y, int z) -> std::pair<int, int> {
        if (y == 0) {
            return {1, 0};
        }
        if (y == 1 && x == 1 && z == 0) {
            return {64, 1};
        }
        if (y == 2 && x == 1 && z == 0) {
            return {64, 8};
        }
        if (y == 1 && x == 2 && z == 2) {
            return {26, 3};
        }
        if (y == 1 && x == 0) {
            return {54, 2 + z % 4};
        }
        if (y == 3) {
            return {53, (x + z) % 8};
        }
        return {x == 3 && z == 3 ? 95 : 0, 3};
    };
    return {plandrel::nbt_schematic({4, 4, 4}, house), plandrel::nbt_schematic({1, 1, 1}, [](int, int, int) {
                return std::pair{17, 2};
            })};
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    fuzz::Files& files = fuzz::files();
    std::ofstream(files.folder.path() / "house.schematic", std::ios::binary | std::ios::trunc) << input;
    // An odd length is read through the outside converter.
    const plandrel::BlockConverter* converter = input.size() % 2 ? &files.converter : nullptr;
    const auto record = plandrel::analyze_mc_schematic_file(files.files, files.log, converter, "house");
    if (record) {
        fuzz::check_building(*record);
    }
}
