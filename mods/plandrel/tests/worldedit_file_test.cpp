/*
 * Follows a WorldEdit text on its way to a building record: table text is read as plain data, the
 * header or shape gives the version, the loader makes a list of nodes, and analyze_we_file puts
 * them into a grid. Bad input shows differently at each step: the table reader throws BadData, the
 * header reader and loader return an empty optional, and analyze_we_file returns null. One test
 * writes a building from a binary file as versions 1 to 5 and expects the same cells from each.
 */
#include "mods/plandrel/worldedit_file.h"
#include "mods/plandrel/table_text.h"
#include "mods/plandrel/tests/schematic_texts.h"

namespace tessalune::plandrel {
namespace {

TEST(TableText, ReadsDataAndNothingElse) {
    const Value read = read_table_text("return {[\"x\"] = -3, y = 0x10, [\"name\"] = "
                                       "'a\\'b\\n\\65\\x42\\u{e9}', list = {1, 2.5e1, nil, true}, "
                                       "[[long\nstring]], -- a comment\n [7] = false}");
    EXPECT_EQ(read["x"], Value(-3));
    EXPECT_EQ(read["y"], Value(16));
    EXPECT_EQ(read["name"], Value("a'b\nAB\xc3\xa9"));
    // The nil keeps its place, so true stays the fourth entry.
    EXPECT_EQ(read["list"], Value::list({1, 25, Value(), true}));
    // An entry without a key takes the next list number, and the named entries before it do not
    // count.
    EXPECT_EQ(read["1"], Value("long\nstring"));
    EXPECT_EQ(read["7"], Value(false));
    for (const std::string_view bad :
         {"return {", "return {1 2}", "return {os.exit()}", "return {[\"a\"] = }", "return {} extra",
          "return {\"open}", "return {x = \"\\q\"}", "+1", "-e+1"}) {
        // On the heap, so that a sanitizer sees a look before the text's first letter.
        EXPECT_THROW(read_table_text(std::string(bad)), BadData) << bad;
    }
    // Nesting is limited somewhere between 60 and 100 levels, even when the braces match.
    EXPECT_THROW(read_table_text(std::string(100, '{') + std::string(100, '}')), BadData);
    EXPECT_NO_THROW(read_table_text(std::string(60, '{') + std::string(60, '}')));
}

TEST(WorldeditFile, TellsTheVersionByItsHeaderOrItsShape) {
    struct Case {
        std::string_view text;
        int version;
        std::vector<std::string> extra;
    };
    // A number before the colon names the version, and words after a comma become extra fields.
    // Without a header the shape decides: a plain line of values is version 3, and the tables are
    // told apart by how their parts are nested.
    for (const auto& [text, version, extra] : std::vector<Case>{
             {"5:return {}", 5, {}},
             {"5,a,b:return {}", 5, {"a", "b"}},
             {"return {{[\"x\"] = 1}}", 4, {}},
             {"0 0 0 default:stone 0 0\n", 3, {}},
             {"return {{{2}}, {[\"x\"] = 0, [\"meta\"] = {3}}, {}}", 2, {}},
             {"return {{{2}}, {{3}, {4}}, {x = 0, y = 0, z = 0}, {name = \"default:stone\"}}", 1, {}},
         }) {
        const auto header = WorldeditFile::read_header(text);
        ASSERT_TRUE(header) << text;
        EXPECT_EQ(header->version, version) << text;
        EXPECT_EQ(header->extra_fields, extra) << text;
    }
    EXPECT_FALSE(WorldeditFile::read_header("12-34 and no colon"));
    EXPECT_FALSE(WorldeditFile::read_header("a house"));
    EXPECT_FALSE(WorldeditFile::load_schematic("9:return {}", std::nullopt));
    // The header is good here and the body is broken, so the loader must turn the failed table
    // into an empty result.
    EXPECT_FALSE(WorldeditFile::load_schematic("5:return {{", std::nullopt));
}

TEST(WorldeditFile, ReadsTheListFormWithItsOrigin) {
    // The second line ends in an extra word and a carriage return, and both are tolerated.
    const auto nodes = WorldeditFile::load_schematic(
        "1 2 3 default:stone 0 3\n-4 0 7 default:wood 15 0 tail\r\n", Pos{10, 0, -4});
    ASSERT_TRUE(nodes);
    ASSERT_EQ(nodes->size(), 2);
    // The origin is added to each position: 1 + 10, 2 + 0 and 3 - 4 give 11, 2, -1.
    EXPECT_EQ((Pos{(*nodes)[0].x, (*nodes)[0].y, (*nodes)[0].z}), (Pos{11, 2, -1}));
    EXPECT_EQ((*nodes)[0].param1, 0);
    EXPECT_EQ((*nodes)[0].param2, 3);
    EXPECT_EQ((*nodes)[1].name, "default:wood");
    EXPECT_EQ((*nodes)[1].param1, 15);
}

TEST(AnalyzeWeFile, PutsFilePositionsIntoTheGridWithTheirMetadataAndBeds) {
    PlandrelWorld world;
    world.write(
        "shed.we",
        "5:return {{[\"x\"] = 4, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"default:chest\", "
        "[\"meta\"] = {[\"fields\"] = {}, [\"inventory\"] = {[\"main\"] = {\"\", \"default:apple 3\"}}}}, "
        "{[\"x\"] = 2, [\"y\"] = 0, [\"z\"] = 5, [\"name\"] = \"beds:bed_top\", [\"param2\"] = 1}, "
        "{[\"x\"] = 0, [\"y\"] = 1, [\"z\"] = 0, [\"name\"] = \"air\", [\"meta\"] = {[\"fields\"] = {}}}, "
        "{[\"x\"] = -1, [\"y\"] = 0, [\"z\"] = 0, [\"name\"] = \"default:wood\"}, "
        "{[\"x\"] = 1, [\"y\"] = 0, [\"z\"] = 1}}");
    const auto record = analyze_we_file(world.plandrel().save_restore, world.game.server().log,
                                        world.path("shed"), std::nullopt);
    ASSERT_NE(record, nullptr);
    // The size is the largest coordinate plus one, here from x 4, y 1 and z 5. The node at x -1
    // does not widen the grid.
    EXPECT_EQ(record->size, (Pos{5, 2, 6}));
    // Names are numbered in order of first appearance. The wood is listed although its only node
    // falls outside, and the node without a name adds nothing.
    EXPECT_EQ(record->nodenames,
              (std::vector<std::string>{"default:chest", "beds:bed_top", "air", "default:wood"}));
    EXPECT_EQ(record->scm_data_cache.get({0, 1, 0}), (village_records::CellGrid::Cell{2, 0}))
        << "air is kept";
    EXPECT_EQ(record->scm_data_cache.get({0, 0, 0}), std::nullopt) << "below 0 lies outside";
    ASSERT_EQ(record->bed_list.size(), 1);
    EXPECT_EQ(record->bed_list[0], (village_records::BedEntry{{2, 0, 5}, 1, 1}));
    ASSERT_EQ(record->metadata->size(), 1) << "metadata without fields or lists is left out";
    EXPECT_EQ((*record->metadata)[0].pos, (Pos{4, 0, 0}));
    // The empty first slot is kept, so the apples stay in the second.
    EXPECT_EQ((*record->metadata)[0].inventory.at("main")[1], "default:apple 3");
}

TEST(AnalyzeWeFile, ReadsEveryVersionIntoTheRecordOfTheBinaryFile) {
    PlandrelWorld world;
    BuildingReader& reader = world.plandrel().reader;
    const auto binary = reader.analyze_file(world.path("cottage_1_90"));
    ASSERT_NE(binary, nullptr);
    for (int version = 1; version <= 5; ++version) {
        const std::string name = fmt::format("cottage_v{}", version);
        // Version 3 gets the other extension. The reader is given the path without one and has to
        // find either.
        world.write(name + (version == 3 ? ".wem" : ".we"), worldedit_text(*binary, version));
        const auto text = reader.analyze_file(world.path(name));
        ASSERT_NE(text, nullptr) << version;
        // Comparing by name leaves the numbering of node names free to differ between the formats.
        EXPECT_EQ(cells_by_name(*text), cells_by_name(*binary)) << version;
        EXPECT_EQ(text->bed_list.size(), binary->bed_list.size());
        EXPECT_EQ(text->on_constr, binary->on_constr) << "listed by the front end";
    }
}

TEST(AnalyzeWeFile, RefusesWhatWouldBeLargerThanABuildingBeforeMakingIt) {
    PlandrelWorld world;
    world.write("huge.we", "100000 100000 0 default:stone 0 0\n");
    // Two nodes are enough to span 4096 x 4096 x 5, about 84 million cells, so the size must be
    // judged before the grid is made.
    world.write("wide.we", "0 0 0 default:stone 0 0\n4095 4095 4 default:stone 0 0\n");
    for (const std::string_view name : {"huge", "wide"}) {
        EXPECT_EQ(analyze_we_file(world.plandrel().save_restore, world.game.server().log, world.path(name),
                                  std::nullopt),
                  nullptr);
        EXPECT_TRUE(world.game.logged(fmt::format("The schematic {}.we cannot be read", world.path(name))));
    }
    world.write("nested.we", "5:return " + std::string(200, '{') + std::string(200, '}'));
    // Cutting the text after 300 characters leaves its table unclosed.
    world.write(
        "truncated.we",
        worldedit_text(*world.plandrel().reader.analyze_file(world.path("cottage_1_90")), 5).substr(0, 300));
    for (const std::string_view name : {"nested", "truncated"}) {
        EXPECT_EQ(analyze_we_file(world.plandrel().save_restore, world.game.server().log, world.path(name),
                                  std::nullopt),
                  nullptr);
    }
}

}  // namespace
}  // namespace tessalune::plandrel
