/*
 * Checks how a building file becomes a BuildingRecord, from a path or the caller's building_data
 * to the finished cell grid. The name supplies orientation and offset unless the caller gives
 * them, a file in another format is read through a replaceable hook and kept as a .vxm copy, and
 * the finished record goes out through the reader's add_building hook. The later tests turn to the
 * cells themselves: water is written around ships, a wreck has its gaps filled, and a generator
 * sets nodes one at a time.
 */
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

using village_records::CellGrid;

// The name counts its turn in degrees and orients counts quarters, so the trailing 90 gives
// orients {1}, and axis becomes 1 with it. The three sizes are x, y and z of the grid as stored, 5
// by 4 by 6.
TEST(AnalyzeFile, DerivesOrientsAxisAndOffsetFromTheName) {
    PlandrelWorld world;
    BuildingReader& reader = world.plandrel().reader;
    const auto turned = reader.analyze_file(world.path("cottage_1_90"));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->orients, std::vector{1});
    EXPECT_EQ(turned->axis, 1);
    EXPECT_EQ(turned->yoff, 0);
    EXPECT_FALSE(turned->is_vxm);
    EXPECT_EQ(turned->sizex(), 5);
    EXPECT_EQ(turned->ysize(), 4);
    EXPECT_EQ(turned->sizez(), 6);

    // The same bytes under a second name leave the file name as the one possible cause of the
    // different orients and axis.
    world.write("house_1_0.vxm", world.bytes("cottage_1_90.vxm"));
    const auto plain = reader.analyze_file(world.path("house_1_0"));
    EXPECT_EQ(plain->orients, std::vector{0});
    EXPECT_EQ(plain->axis, 0);
    EXPECT_EQ(plain->yoff, 0);

    // With no path given, vxm_path and scm together lead to the file. The name still ends in 90,
    // yet the given orients {2} win and axis stays 0 instead of the 1 seen above.
    const auto told = reader.analyze_file(std::nullopt, {.building_data = {.scm = "cottage_1_90",
                                                                           .vxm_path = world.path(""),
                                                                           .orients = std::vector{2},
                                                                           .yoff = -5,
                                                                           .farming_plus = true}});
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->orients, std::vector{2});
    EXPECT_EQ(told->axis, 0) << "not derived when the caller gives the orients";
    EXPECT_EQ(told->yoff, -5);
    EXPECT_TRUE(told->farming_plus);
    EXPECT_EQ(told->scm, "cottage_1_90");
}

TEST(AnalyzeFile, ReportsWhatItCannotRead) {
    PlandrelWorld world;
    BuildingReader& reader = world.plandrel().reader;
    // A failed read gives null and a log line, so a caller must test the result before using it.
    EXPECT_EQ(reader.analyze_file(std::nullopt), nullptr);
    EXPECT_TRUE(world.game.logged("[plandrel] ERROR: No file name given to analyze."));
    EXPECT_EQ(reader.analyze_file(world.path("nowhere")), nullptr);
    // The path is logged as the caller passed it, without an ending, and the endings follow as one
    // fixed list.
    EXPECT_TRUE(world.game.logged("[plandrel] ERROR: Failed to import file \"" + world.path("nowhere") +
                                  "\"[.vxm|.we|.wem|.schematic]"));
}

TEST(AnalyzeFile, ConvertsOtherFormatsOnceAndRenamesAfterReading) {
    PlandrelWorld world;
    Plandrel& plandrel = world.plandrel();
    BuildingReader& reader = plandrel.reader;
    int reads = 0;
    // This stands in for the real .we reader and ignores its arguments. The counter it raises is
    // how the test later tells a conversion from a read of the stored copy.
    reader.analyze_we_file = [&](std::string_view, std::optional<Pos>) {
        ++reads;
        auto record = std::make_shared<BuildingRecord>();
        record->size = {1, 1, 2};
        // The grid takes its bounds from size, so size has to be set first.
        record->scm_data_cache = CellGrid(record->size);
        record->nodenames = {"air", "default:chest", "default:stone"};
        // One cell names the chest and one names the air. Stone is in the name list without a cell
        // and must survive the conversion all the same.
        record->scm_data_cache.set({0, 0, 0}, {.name = 1});
        record->scm_data_cache.set({0, 0, 1}, {.name = 0});
        return record;
    };
    // The rename is keyed by the name found in the file and gives the name that the record ends up
    // with.
    plandrel.replacements_group.after_read_file["default:chest"] = "default:chest_locked";

    const auto converted =
        reader.analyze_file(world.path("shed_0_0"), {.store_as_vxm = world.path("shed_0_0")});
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(converted->nodenames,
              (std::vector<std::string>{"air", "default:chest_locked", "default:stone"}));
    EXPECT_EQ(converted->on_constr, std::vector<std::string>{"default:chest"}) << "listed before the rename";
    // The hook stored this cell as name 0, so a missing cell here shows that the returned record
    // went through the .vxm step and is not the hook's own grid.
    EXPECT_EQ(converted->scm_data_cache.get({0, 0, 1}), std::nullopt)
        << "the stored air is left out of the copy";

    // This call does not ask for a copy. It finds the one left by the first call, so the hook's
    // counter stays at 1.
    const auto again = reader.analyze_file(world.path("shed_0_0"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(reads, 1) << "the .vxm copy is read";
}

TEST(AnalyzeFile, HandsEveryRecordToTheBuildChest) {
    PlandrelWorld world;
    BuildingReader& reader = world.plandrel().reader;
    std::vector<std::shared_ptr<BuildingRecord>> cached;
    std::vector<std::vector<std::string>> entries;
    // The record arrives as a shared pointer and is kept as one, which lets the test compare
    // addresses further down.
    reader.add_building = [&](const std::string&, std::shared_ptr<BuildingRecord> record) {
        cached.push_back(std::move(record));
    };
    reader.add_entry = [&](const std::vector<std::string>& path) { entries.push_back(path); };

    const auto first = reader.analyze_file(world.path("cottage_1_90"), {.building_data = {.scm = "cottage"}});
    // The count is asserted first because the next line indexes the vector.
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0], first) << "the very record, not a copy";
    EXPECT_TRUE(entries.empty()) << "outside a load phase there is no package to file it under";
}

// Leaves an empty ring one cell wide around the ship, where water can go. For {7, 6, 7} the wood
// spans 1 to 5 in x and z: the floor lies at y = 0, the walls stand at 1 and 5 up to y = 5, and
// the space from 2 to 4 above the floor stays unset.
std::shared_ptr<BuildingRecord> hull(Pos size) {
    auto ship = std::make_shared<BuildingRecord>();
    ship->size = size;
    ship->scm_data_cache = CellGrid(size);
    ship->nodenames = {"default:wood"};
    // A floor and four walls, one lower on the front.
    for (int x = 1; x < size.x - 1; ++x) {
        for (int z = 1; z < size.z - 1; ++z) {
            ship->scm_data_cache.set({x, 0, z}, {.name = 0});
            for (int y = 1; y < size.y; ++y) {
                if (x == 1 || z == 1 || x == size.x - 2 || z == size.z - 2) {
                    ship->scm_data_cache.set({x, y, z}, {.name = 0});
                }
            }
        }
    }
    return ship;
}

TEST(WaterAroundShips, FillsTheSidesBelowTheSurfaceButNotTheHull) {
    auto ship = hull({7, 6, 7});
    ship->is_ship = true;
    ship->yoff = -3;
    mark_water_around_ship(*ship);
    // The marker name is appended behind the wood, and the lambda below relies on its index being
    // 1.
    ASSERT_EQ(ship->nodenames, (std::vector<std::string>{"default:wood", "qv:ignore"}));
    const auto water = [&](Pos pos) {
        const auto cell = ship->scm_data_cache.get(pos);
        return cell && cell->name == 1;
    };
    // An offset of -3 puts the surface at level 3, so levels 0 to 3 outside the hull are filled
    // and 4 and 5 stay dry. The middle column is the wooden floor at y = 0 and unset above it;
    // neither may turn into water.
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(water({0, y, 3}), y <= 3) << y;
        EXPECT_EQ(water({3, y, 0}), y <= 3) << y;
        EXPECT_FALSE(water({3, y, 3})) << "inside the hull, " << y;
    }
    EXPECT_FALSE(water({1, 2, 1})) << "the hull itself";

    auto high = hull({5, 3, 5});
    high->is_ship = true;
    // The offset asks for ten levels below the surface while the grid has three, so the filling
    // has to stop at y = 2.
    high->yoff = -10;
    mark_water_around_ship(*high);
    EXPECT_TRUE(water({0, 2, 0}) || high->scm_data_cache.get({0, 2, 0})) << "only the levels there are";
}

// The cottage grid has 5 * 4 * 6 = 120 cells, of which reading stores 103 and leaves out 17 of
// air. As a wreck it gets those 17 filled with the ignore name, so all 120 are stored.
TEST(WaterAroundShips, AWreckKeepsTheSeaWhereverItHasNoNode) {
    PlandrelWorld world;
    world.write("wreck_0_0.vxm", world.bytes("cottage_1_90.vxm"));
    const auto wreck = world.plandrel().reader.analyze_file(world.path("wreck_0_0"),
                                                            {.building_data = {.is_submerged = true}});
    ASSERT_NE(wreck, nullptr);
    // A name list may hold a name twice, so the index is looked up and not assumed.
    const auto ignore = wreck->last_name_index("qv:ignore");
    EXPECT_EQ(wreck->scm_data_cache.get({2, 1, 3}), (CellGrid::Cell{*ignore, 0}));
    EXPECT_EQ(wreck->scm_data_cache.stored(), 120);

    // The same file is read again as a ship. With an offset of 0 no level lies below the surface,
    // and the count stays at the 103 cells read.
    const auto ship = world.plandrel().reader.analyze_file(world.path("wreck_0_0"),
                                                           {.building_data = {.yoff = 0, .is_ship = true}});
    EXPECT_EQ(ship->scm_data_cache.stored(), 103) << "a ship that does not sink gets no water";
}

TEST(GeneratedStructure, StoresWhatAGeneratorSetsWithinItsGrid) {
    const PlandrelWorld world;
    GeneratedStructure structure = world.plandrel().create_fake_vm(3, 2, 4);
    // The reference is taken before anything is set, so the checks below see each later change
    // through it.
    const BuildingRecord& record = *structure.record();
    EXPECT_TRUE(record.is_fake_vm);
    EXPECT_EQ(record.scm, "Procedurally generated structure");
    EXPECT_EQ(record.yoff, 1);
    EXPECT_EQ(record.orients, std::vector{0});

    structure.fake_vm_set_node_at({1, 0, 2}, "beds:bed_top", 1);
    structure.set_node_at({0, 0, 0}, "air");
    structure.set_node_at({0, 1, 0}, "default:chest");
    // These two positions lie just outside the grid, since x runs from 0 to 2 and z starts at 0.
    // Like the empty name after them they are dropped without a trace: no cell is stored and no
    // name is added.
    structure.set_node_at({0, 0, -1}, "default:stone");
    structure.set_node_at({3, 0, 0}, "default:stone");
    structure.set_node_at({1, 1, 1}, "");
    // Names are numbered in the order of their first use, so the bed gets 0, air 1 and the chest
    // 2.
    EXPECT_EQ(record.nodenames, (std::vector<std::string>{"beds:bed_top", "air", "default:chest"}));
    // A bed entry holds the position, then param2, then the name's index: here 1 and 0.
    EXPECT_EQ(record.bed_list, (std::vector<village_records::BedEntry>{{{1, 0, 2}, 1, 0}}));
    EXPECT_EQ(record.scm_data_cache.get({0, 0, 0}), (CellGrid::Cell{1, 0})) << "air is stored";
    EXPECT_EQ(record.on_constr, std::vector<std::string>{"default:chest"});
    EXPECT_EQ(record.scm_data_cache.stored(), 3);
}

}  // namespace
}  // namespace tessalune::plandrel
