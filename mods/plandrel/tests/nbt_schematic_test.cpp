/*
 * Checks that buildings in other file formats become the same `BuildingRecord` as the binary
 * format gives. Pairs of block id and data are first turned into node names and `param2`, then
 * whole NBT files are built in memory, written to the world's folder and read back. Broken files
 * must give a null record and a logged error. The last test ties the formats together: it compares
 * the cells of two readings and then the nodes that stand in the world after placing them in every
 * turn, plain and mirrored.
 */
#include "mods/plandrel/nbt_schematic.h"
#include "engine/core/error.h"
#include "engine/world/schematic.h"
#include "mods/plandrel/tests/placement_fixture.h"
#include "mods/plandrel/tests/schematic_texts.h"

namespace tessalune::plandrel {
namespace {

TEST(BlockTable, ConvertsByTheRowsMode) {
    struct Case {
        int id, data;
        std::string name;
        int param2;
    };
    // Data may choose another node or just its direction: 53 with 6 is the upside-down stair, with
    // 1 the plain stair at `param2` 1. It is not simply passed on, as 54 with 3 gives 2 while 54
    // with 5 gives 5. For 95 the name is spelled from id and data.
    for (const auto& [id, data, name, param2] : {
             Case{0, 0, "air", 0},
             Case{17, 2, "moretrees:birch_trunk", 0},
             Case{17, 9, "default:tree", 0},
             Case{18, 6, "moretrees:birch_leaves", 0},
             Case{53, 6, "stairs:stair_woodupside_down", 0},
             Case{53, 1, "stairs:stair_wood", 1},
             Case{54, 5, "default:chest", 5},
             Case{54, 3, "default:chest", 2},
             Case{95, 3, "minecraft:95_3", 0},
         }) {
        const BlockConversion conversion = findMC2VXConversion(id, data);
        EXPECT_EQ(conversion.name, name) << id << " " << data;
        // A missing `param2` counts as 0 here, so these rows do not tell the two apart.
        EXPECT_EQ(conversion.param2.value_or(0), param2) << id << " " << data;
    }
}

TEST(BlockTable, OurRowsNameNodesOfThisGame) {
    PlandrelWorld world;
    for (const int id :
         {20, 24, 41, 42, 45, 47, 48, 49, 53, 54, 56, 57, 67, 79, 80, 82, 85, 98, 108, 109, 128}) {
        const std::string name = findMC2VXConversion(id, 0).name;
        // The table gives names as plain text, so a name that no node bears would otherwise go
        // unnoticed until a building is placed.
        EXPECT_TRUE(registered_node(world.game.server().content, name)) << id << " " << name;
    }
}

TEST(NbtSchematic, ReadsTheFilesXBackwardsAndSkipsWhatItDoesNotKeep) {
    PlandrelWorld world;
    // File x 0 holds id 1, stone, and file x 1 holds id 4, cobble. The record must have cobble at
    // x 0, so its x is size.x - 1 minus the file's.
    world.write("pair.schematic", nbt_schematic({2, 1, 1}, [](int x, int, int) {
                    return std::pair{x == 0 ? 1 : 4, 0};
                }));
    // The path goes in without its extension, and the reader finds the .schematic file by itself.
    const auto record = world.plandrel().reader.analyze_file(world.path("pair"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->size, (Pos{2, 1, 1})) << "the Width of another compound is not the building's";
    EXPECT_EQ(record->nodenames[record->scm_data_cache.get({0, 0, 0})->name], "default:cobble");
    EXPECT_EQ(record->nodenames[record->scm_data_cache.get({1, 0, 0})->name], "default:stone");
    // The name "pair" carries no numbers such as those in "tower_0_90", and these are the values
    // the record holds then.
    EXPECT_EQ(record->orients, std::vector{1});
    EXPECT_EQ(record->axis, 1);
    EXPECT_EQ(record->yoff, 1);
    EXPECT_EQ(record->metadata, std::vector<village_records::MetadataEntry>{});
}

TEST(NbtSchematic, RefusesWhatIsNoUncompressedBuildingOrIsTooLarge) {
    PlandrelWorld world;
    const std::string good = nbt_schematic({2, 2, 2}, [](int, int, int) { return std::pair{1, 0}; });
    std::string huge_array = good;
    // The count of "Blocks", four billion.
    huge_array.replace(huge_array.find("Blocks") + 6, 4, "\xff\xff\xff\xff");
    std::string wide = good;
    // NBT numbers have their high byte first, so these two bytes mean 4096. The explicit length of
    // 2 is needed because a plain literal would end at its zero byte.
    wide.replace(wide.find("Width") + 5, 2, std::string("\x10\x00", 2));
    wide.replace(wide.find("Height") + 6, 2, std::string("\x10\x00", 2));
    std::string nested;
    for (int level = 0; level < 100; ++level) {
        // Opens a compound named "s" in four bytes: the tag type 10, a name length of 1 in two
        // bytes, and the letter. None of the 100 is closed, so the depth has to be noticed on the
        // way down.
        nested += std::string("\x0a\x00\x01s", 4);
    }
    // Lists of lists, each one element long: five bytes a level, a hundred thousand levels.
    std::string nested_lists = std::string("\x09\x00\x00", 3);
    for (int level = 0; level < 100000; ++level) {
        // Element type 9, a list again, and a count of 1. About half a megabyte thus asks for
        // 100000 levels, enough to exhaust the stack of a reader that recursed without a limit.
        nested_lists += std::string("\x09\x00\x00\x00\x01", 5);
    }
    struct Case {
        std::string name, bytes, message;
    };
    // The first two cases expect just the general message. The others name the particular check
    // that must stop the reading, so a failure for a different reason does not pass.
    for (const auto& [name, bytes, message] : std::vector<Case>{
             {"gzipped", std::string("\x1f\x8b\x08\x00", 4) + good, "Failed to analyze"},
             {"truncated", good.substr(0, good.size() / 2), "Failed to analyze"},
             {"huge_array", huge_array, "entries of 1 bytes"},
             {"wide", wide, "larger than"},
             {"nested", nested, "nested deeper"},
             {"nested_lists", nested_lists, "nested deeper"},
         }) {
        world.write(name + ".schematic", bytes);
        const auto record = analyze_mc_schematic_file(world.plandrel().save_restore, world.game.server().log,
                                                      nullptr, world.path(name));
        EXPECT_EQ(record, nullptr) << name;
        EXPECT_TRUE(world.game.logged(message)) << name;
        // One world serves all the cases, and messages such as "nested deeper" occur in two of
        // them. The path makes this line particular to the file just read.
        EXPECT_TRUE(world.game.logged("[analyze_mc_schematic_file] ERROR: Failed to analyze " +
                                      world.path(name) + ".schematic"))
            << name;
    }
}

// Stands in for a converter supplied from outside. Id 2 answers with a `level_offset` of 1, which
// makes the reader ask again through the overload with four arguments, handing over the block one
// level up. Its second answer then depends on that neighbour: grass under air, plain dirt under
// anything else.
class Converter final : public BlockConverter {
public:
    BlockConversion findMC2VXConversion(int id, int) const override {
        if (id == 2) {
            return {.name = "default:dirt", .level_offset = 1};
        }
        return {.name = id == 0 ? "air" : "default:wood",
                .param2 = id == 0 ? std::nullopt : std::optional(3)};
    }
    BlockConversion findMC2VXConversion(int, int, int other_id, int) const override {
        return {.name = other_id == 0 ? "default:dirt_with_grass" : "default:dirt"};
    }
};

TEST(NbtSchematic, AskesTheOutsideConverterAndTwiceForATwoBlockNode) {
    PlandrelWorld world;
    // From the bottom the column is 2, 2, 5. The lower dirt has another 2 above it and the upper
    // one has 5, so neither lies under air and neither becomes grass.
    world.write("mound.schematic", nbt_schematic({1, 3, 1}, [](int, int y, int) {
                    return std::pair{y == 2 ? 5 : 2, 0};
                }));
    const Converter converter;
    const auto record = analyze_mc_schematic_file(world.plandrel().save_restore, world.game.server().log,
                                                  &converter, world.path("mound"));
    ASSERT_NE(record, nullptr);
    const auto name = [&](int y) { return record->nodenames[record->scm_data_cache.get({0, y, 0})->name]; };
    EXPECT_EQ(name(0), "default:dirt");
    EXPECT_EQ(name(1), "default:dirt") << "wood above it";
    EXPECT_EQ(name(2), "default:wood");
    EXPECT_EQ(record->scm_data_cache.get({0, 0, 0})->param2, 0) << "no rotation value given";
    // The 3 comes straight from the converter, which gives it to any id except 0 and 2.
    EXPECT_EQ(record->scm_data_cache.get({0, 2, 0})->param2, 3);
}

/// A small tower as a .vxm file and as the same blocks in NBT, file x running the other way.
struct Tower {
    static constexpr Pos size = {3, 2, 2};
    // Takes the file's x, and the table is indexed by y, then z, then x. Stairs and a chest with
    // different data are among the blocks, so that a wrong turn or mirroring changes the result.
    static std::pair<int, int> block(int file_x, int y, int z) {
        constexpr std::pair<int, int> layers[2][2][3] = {
            {{{1, 0}, {4, 0}, {5, 0}}, {{20, 0}, {53, 6}, {54, 2}}},
            {{{53, 1}, {0, 0}, {47, 0}}, {{45, 0}, {5, 3}, {53, 3}}},
        };
        return layers[y][z][file_x];
    }
    static Schematic schematic() {
        Schematic schematic{.size = size, .layer_chances = std::vector(size.y, Schematic::always)};
        std::map<std::string, std::uint16_t> names;
        // Cells are appended with x running fastest, then y, then z, and the order of these loops
        // fixes which position each one gets.
        for (int z = 0; z < size.z; ++z) {
            for (int y = 0; y < size.y; ++y) {
                for (int x = 0; x < size.x; ++x) {
                    // Reads the table from the far end because the NBT reader reverses x: the
                    // first cell, x 0, takes file x 2, which is id 5. Both files then describe the
                    // same building.
                    const auto [id, data] = block(size.x - 1 - x, y, z);
                    const BlockConversion conversion = findMC2VXConversion(id, data);
                    // `names.size()` is evaluated before the insertion, so a new name gets the
                    // index at which it is pushed just below. A known name keeps its old index and
                    // is not pushed again.
                    const auto [entry, is_new] = names.try_emplace(conversion.name, schematic.names.size());
                    if (is_new) {
                        schematic.names.push_back(conversion.name);
                    }
                    schematic.cells.push_back(
                        {.name = entry->second,
                         .param2 = static_cast<std::uint8_t>(conversion.param2.value_or(0))});
                }
            }
        }
        return schematic;
    }
};

TEST(OtherFormats, ReadIntoTheRecordOfTheirBinaryFileAndPlaceAlike) {
    PlacementWorld world;
    BuildingReader& reader = world.plandrel().reader;
    world.write("tower_0_90.vxm", Tower::schematic().encode());
    world.write("tower_mc.schematic", nbt_schematic(Tower::size, Tower::block));
    const auto binary = reader.analyze_file(world.path("tower_0_90"));
    const auto nbt = reader.analyze_file(world.path("tower_mc"));
    ASSERT_NE(binary, nullptr);
    ASSERT_NE(nbt, nullptr);
    // Compared by name, since two files may number the same nodes in a different order.
    EXPECT_EQ(cells_by_name(*nbt), cells_by_name(*binary));
    EXPECT_EQ(nbt->axis, binary->axis);

    const auto cottage = reader.analyze_file(world.path("cottage_1_90"));
    world.write("cottage_we.we", worldedit_text(*cottage, 5));
    auto text = reader.analyze_file(world.path("cottage_we"));
    ASSERT_NE(text, nullptr);
    // What the file's name told of the binary copy, the catalogue tells of the text.
    text->axis = cottage->axis;
    text->yoff = cottage->yoff;

    // Places the building in a world of its own and returns name and `param2` of the nodes around
    // it. A fresh world for each call keeps remains of an earlier placement out of the comparison.
    const auto written = [&](const BuildingRecord& building, int brotate, bool mirror) {
        PlacementWorld site;
        // An odd number of quarter turns swaps the sides of the plot: the tower of 3 by 2 needs 2
        // along x and 3 along z at `brotate` 1.
        const bool sideways = brotate % 2 == 1;
        const PlotSite plot = {.x = 5,
                               .y = 10,
                               .z = 5,
                               .bsizex = sideways ? building.sizez() : building.sizex(),
                               .bsizez = sideways ? building.sizex() : building.sizez(),
                               .brotate = brotate,
                               .mirror = mirror,
                               .no_plotmarker = true};
        site.place(plot, building);
        std::vector<std::pair<std::string, int>> nodes;
        // Starts one layer below the plot's y of 10 and reaches past the tower's sides, so nodes
        // set too low or too far out show up as well.
        for (const Pos pos : Area{{5, 9, 5}, {12, 15, 12}}) {
            nodes.emplace_back(site.name_at(pos), site.param2_at(pos));
        }
        return nodes;
    };
    // Four turns, each plain and mirrored, make eight placements per building. Equal cells alone
    // would not prove this, because placing also uses fields such as `axis` and `yoff`.
    for (int brotate = 0; brotate < 4; ++brotate) {
        for (const bool mirror : {false, true}) {
            EXPECT_EQ(written(*nbt, brotate, mirror), written(*binary, brotate, mirror)) << brotate << mirror;
            EXPECT_EQ(written(*text, brotate, mirror), written(*cottage, brotate, mirror))
                << brotate << mirror;
        }
    }
}

}  // namespace
}  // namespace tessalune::plandrel
