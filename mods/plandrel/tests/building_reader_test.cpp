/*
 * Checks the .vxm format in both directions at the level of bytes and cells. Reading takes turn
 * and burial from the file name, checks the contents, leaves out cells of air and lists beds and
 * nodes with a construct step. Writing puts air back into the gaps, so that a record survives the
 * round trip. Small hand-made schematics cover what the cottage does not: air named twice, an
 * older version, damaged data and more than 256 names.
 */
#include "engine/core/bytes.h"
#include "engine/world/schematic.h"
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

using village_records::CellGrid;

// Turns an unset cell into a text of its own, so that a gap and a stored "air" can be told apart.
// An index beyond the name list throws.
std::string name_at(const BuildingRecord& record, Pos pos) {
    const auto cell = record.scm_data_cache.get(pos);
    return cell ? record.nodenames.at(cell->name) : "(absent)";
}

TEST(VxmFile, ReadsACottageWithoutItsAir) {
    const PlandrelWorld world;
    const auto cottage = world.plandrel().reader.analyze_vxm_file(world.path("cottage_1_90"));
    ASSERT_NE(cottage, nullptr);
    EXPECT_EQ(cottage->size, (Pos{5, 4, 6}));
    EXPECT_EQ(cottage->rotated, 90);
    EXPECT_EQ(cottage->burried, 1);
    EXPECT_EQ(name_at(*cottage, {2, 1, 0}), "doors:door_wood_a");
    EXPECT_EQ(name_at(*cottage, {2, 1, 3}), "(absent)") << "air";
    EXPECT_EQ(name_at(*cottage, {4, 0, 5}), "qv:ignore");
    // The cell has to be stored for this to be read, as get gives an empty optional for a gap.
    EXPECT_EQ(cottage->scm_data_cache.get({3, 1, 4})->param2, 1);
    EXPECT_EQ(cottage->scm_data_cache.stored(), 120 - 17);

    // There must be an entry before the lines below index the list.
    ASSERT_EQ(cottage->bed_count(), 1);
    EXPECT_EQ(cottage->bed_list[0].pos, (Pos{1, 1, 2}));
    EXPECT_EQ(cottage->nodenames.at(cottage->bed_list[0].name), "beds:bed_top");
    for (const std::string chest : {"default:chest", "cottages:chest_private"}) {
        EXPECT_THAT(cottage->on_constr, testing::Contains(chest));
    }
    EXPECT_THAT(cottage->on_constr, testing::Not(testing::Contains("default:cobble")));
    // Gaps must cost little: with 103 stored cells the record may take up to 1648 bytes.
    EXPECT_LE(cottage->memory_bytes(), 16 * cottage->scm_data_cache.stored());
}

// The last field is the turn and the one before it the burial. A turn of 45 is no quarter and
// voids the burial of 3 as well. A burial of 21, -3 or "z" becomes 0 and leaves the turn alone. A
// lone number as in tower_90 counts for nothing, and doubled underscores do no harm.
TEST(VxmFile, TakesTurnAndBurialFromTheNameAlone) {
    for (const auto& [path, rotated, burried] :
         {std::tuple("house_1_0", 0, 1), std::tuple("a/b_c_3_45", 0, 0), std::tuple("hut_21_90", 90, 0),
          std::tuple("tower_90", 0, 0), std::tuple("my_hut__2__180", 180, 2), std::tuple("x_y_z_270", 270, 0),
          std::tuple("mill_-3_180", 180, 0)}) {
        const NameConvention convention = read_name_convention(path);
        EXPECT_EQ(convention.rotated, rotated) << path;
        EXPECT_EQ(convention.burried, burried) << path;
    }
}

// Cells run along x first and then z: entry 1 is {1, 0, 0} and entry 2 is {0, 0, 1}. Air is named
// twice, at 0 and 2, and one chance is enough because the height is 1.
Schematic small_schematic() {
    Schematic schematic;
    schematic.size = {2, 1, 2};
    schematic.layer_chances = {Schematic::always};
    schematic.names = {"air", "default:wood", "air", "beds:bed_top"};
    schematic.cells = {{.name = 0}, {.name = 1, .param2 = 3}, {.name = 2}, {.name = 3, .param2 = 1}};
    return schematic;
}

TEST(VxmFile, LeavesOutOnlyTheLastAir) {
    const PlandrelWorld world;
    world.write("airs.vxm", small_schematic().encode());
    const auto record = world.plandrel().reader.analyze_vxm_file(world.path("airs"));
    ASSERT_NE(record, nullptr);
    // Index 0 is air too, but the reader drops cells of the last index named "air", here 2. The
    // first one therefore stays stored.
    EXPECT_EQ(name_at(*record, {0, 0, 0}), "air");
    EXPECT_EQ(name_at(*record, {1, 0, 0}), "default:wood");
    EXPECT_EQ(name_at(*record, {0, 0, 1}), "(absent)");
    // The entry holds param2 1 and then name index 3, the place of the bed in the list.
    EXPECT_EQ(record->bed_list, (std::vector<village_records::BedEntry>{{{1, 0, 1}, 1, 3}}));
}

/// A file as an older writer made it: version 2 has no table of layer chances.
std::string version_2(const Schematic& schematic) {
    ByteWriter file;
    file.raw("VXMM");
    // The version decides what follows the size: the names come straight after it here.
    file.u16(2);
    for (int axis = 0; axis < 3; ++axis) {
        file.u16(static_cast<std::uint16_t>(schematic.size[axis]));
    }
    file.u16(static_cast<std::uint16_t>(schematic.names.size()));
    for (const std::string& name : schematic.names) {
        file.u16(static_cast<std::uint16_t>(name.size()));
        file.raw(name);
    }
    // The cells are three planes one after another and not one record per cell: names of two
    // bytes, then a byte of 255 for each cell, then param2. The planes are compressed together,
    // while the header and names stay plain.
    ByteWriter body;
    for (const auto& cell : schematic.cells) {
        body.u16(cell.name);
    }
    for (std::size_t cell = 0; cell < schematic.cells.size(); ++cell) {
        body.u8(255);
    }
    for (const auto& cell : schematic.cells) {
        body.u8(cell.param2);
    }
    file.raw(zlib_compress(body.bytes()));
    return file.take();
}

TEST(VxmFile, ReadsTheOlderVersionWithoutLayerChances) {
    const PlandrelWorld world;
    world.write("old.vxm", version_2(small_schematic()));
    const auto record = world.plandrel().reader.analyze_vxm_file(world.path("old"));
    ASSERT_NE(record, nullptr);
    // Both values of the cell are compared, as a reader that expected layer chances would take the
    // wrong bytes for the names.
    EXPECT_EQ(record->scm_data_cache.get({1, 0, 0}), (CellGrid::Cell{1, 3}));
}

TEST(VxmFile, RefusesDamagedFilesAndSaysWhy) {
    PlandrelWorld world;
    const std::string good = world.bytes("cottage_1_90.vxm");
    Schematic huge = small_schematic();
    // The claimed size is 4096 * 4096 * 2 = 33554432 cells, twice the limit, while four cells are
    // in the file. The refusal has to come from the size it states.
    huge.size = {4096, 4096, 2};
    huge.layer_chances.assign(4096, Schematic::always);
    std::string claims_too_much = huge.encode();
    Schematic unnamed = small_schematic();
    // The list has names 0 to 3, so index 9 points past its end.
    unnamed.cells[1].name = 9;

    // The 9 bytes of "header" end in the middle of the size fields. "garbled" keeps the first 40
    // bytes and goes on with text that does not decode.
    for (const auto& [file, bytes, reason] : {
             std::tuple("truncated", good.substr(0, good.size() / 2), "damaged"),
             std::tuple("header", good.substr(0, 9), "damaged"),
             std::tuple("oversized", claims_too_much, "more than the 16777216 allowed"),
             std::tuple("unnamed", unnamed.encode(), "has no name"),
             std::tuple("garbled", good.substr(0, 40) + std::string(200, 'x'), "damaged"),
         }) {
        world.write(std::string(file) + ".vxm", bytes);
        EXPECT_EQ(world.plandrel().reader.analyze_vxm_file(world.path(file)), nullptr) << file;
        EXPECT_TRUE(world.game.logged(reason)) << file;
    }
    // The first four bytes are the format's mark; the rest of the file is unchanged, so the mark
    // alone causes the refusal.
    world.write("other.vxm", "MTSM" + good.substr(4));
    EXPECT_EQ(world.plandrel().reader.analyze_vxm_file(world.path("other")), nullptr);
    EXPECT_EQ(world.plandrel().reader.analyze_vxm_file(world.path("missing")), nullptr);
    EXPECT_EQ(world.plandrel().reader.analyze_vxm_file("/etc/passwd"), nullptr) << "outside the world";
}

TEST(VxmFile, WritesARecordThatReadsBackTheSame) {
    const PlandrelWorld world;
    const BuildingReader& reader = world.plandrel().reader;
    const auto cottage = reader.analyze_vxm_file(world.path("cottage_1_90"));
    // The names are copied before storing, so that a change made to the caller's record would
    // show.
    const std::vector<std::string> names = cottage->nodenames;
    ASSERT_TRUE(reader.store_vxm_file(world.path("copy_0_0"), *cottage));
    EXPECT_EQ(cottage->nodenames, names) << "the caller's names stay as they were";
    EXPECT_TRUE(world.game.logged("SAVING " + world.path("copy_0_0") + ".vxm (converted from .we)."));

    const auto copy = reader.analyze_vxm_file(world.path("copy_0_0"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scm_data_cache, cottage->scm_data_cache);
    EXPECT_EQ(copy->nodenames, names) << "the cottage's own air serves";

    // None of the 300 names is air and the last cell is cleared, so the writer needs an extra name
    // to fill that gap.
    BuildingRecord many;
    many.size = {300, 1, 1};
    many.scm_data_cache = CellGrid(many.size);
    for (int name = 0; name < 300; ++name) {
        many.nodenames.push_back(fmt::format("default:n{}", name));
        many.scm_data_cache.set({name, 0, 0}, {.name = static_cast<std::uint16_t>(name)});
    }
    many.scm_data_cache.clear({299, 0, 0});
    ASSERT_TRUE(reader.store_vxm_file(world.path("many"), many));
    const Schematic file = Schematic::decode(world.bytes("many.vxm"));
    EXPECT_EQ(file.names.size(), 301) << "\"air\" is added in the file";
    // Indexes 255 and 256 sit on either side of what one byte can hold, so a name cut to a byte
    // would show here.
    EXPECT_EQ(file.cells[255].name, 255);
    EXPECT_EQ(file.cells[256].name, 256);
    // Air was appended behind names 0 to 299, so the gap is written as index 300.
    EXPECT_EQ(file.cells[299].name, 300);
    const auto read = reader.analyze_vxm_file(world.path("many"));
    // The added air is the last of its name and is left out again on reading, which restores the
    // gap at x = 299.
    EXPECT_EQ(read->scm_data_cache, many.scm_data_cache);

    EXPECT_FALSE(reader.store_vxm_file("/tmp/../etc/escape", many));
    EXPECT_TRUE(world.game.logged("lies outside the world"));
}

}  // namespace
}  // namespace tessalune::plandrel
