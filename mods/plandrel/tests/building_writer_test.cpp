/*
 * Checks what the building writer puts into a voxel buffer: turned and mirrored buildings, roads,
 * plot markers, snow and scaffolding. Most tests set a few nodes by hand, place a small record or
 * the test cottage on a plot, and read names and param2 back from the buffer. Nodes that need
 * further work, such as chests, beds, doors and supports, are also listed in the world's
 * extra_calls, which keeps its contents from one placing to the next. Expected positions are the
 * plot's corner plus the turned cell, so they can be worked out by hand.
 */
#include "mods/plandrel/tests/placement_fixture.h"

namespace tessalune::plandrel {
namespace {

using village_records::CellGrid;

/// Three wide and two deep, each cell of its own node.
std::shared_ptr<BuildingRecord> three_by_two(const PlandrelWorld& world, int axis = 0) {
    // The record is built from literals alone, and the axis is the only part a caller can vary.
    auto record = std::make_shared<BuildingRecord>();
    record->size = {3, 1, 2};
    // The grid is made from the size, so the size has to be filled in first.
    record->scm_data_cache = CellGrid(record->size);
    record->nodenames = {"default:stone", "default:cobble", "default:wood",
                         "default:tree",  "default:sand",   "default:gravel"};
    record->axis = axis;
    for (int z = 0; z < 2; ++z) {
        for (int x = 0; x < 3; ++x) {
            // The cell's name is an index into nodenames: cell (0, 0) gets 0, stone, and cell (2,
            // 1) gets 2 + 3 * 1 = 5, gravel. The turning test looks up these two opposite corners.
            record->scm_data_cache.set({x, 0, z}, {.name = static_cast<std::uint16_t>(x + 3 * z)});
        }
    }
    (void)world;
    return record;
}

// On a plot of a given shape, the corner where cell (0, 0) lands already tells the possible
// layouts apart, so two corners are enough. For brotate 1, cell (x, z) lands on (z, 2 - x): (0, 0)
// goes to (0, 2) and (2, 1) goes to (1, 0). Mirroring flips z when the axis is 0 and x when it is
// 1.
TEST(GenerateBuilding, TurnsAndMirrorsTheCellsOntoThePlot) {
    struct Case {
        int brotate;
        bool mirror;
        int axis;
        /// Where schematic cells (0, 0) and (2, 1) land on the plot.
        Pos first, last;
    };
    for (const Case& turn :
         {Case{0, false, 0, {0, 0, 0}, {2, 0, 1}}, Case{1, false, 0, {0, 0, 2}, {1, 0, 0}},
          Case{2, false, 0, {2, 0, 1}, {0, 0, 0}}, Case{3, false, 0, {1, 0, 0}, {0, 0, 2}},
          Case{0, true, 0, {0, 0, 1}, {2, 0, 0}}, Case{0, true, 1, {2, 0, 0}, {0, 0, 1}}}) {
        PlacementWorld world;
        const auto building = three_by_two(world, turn.axis);
        // An odd brotate swaps width and depth, so the plot has to be 2 by 3 instead of 3 by 2; a
        // plot of the wrong size would be refused.
        const bool quarter = turn.brotate % 2 == 1;
        const PlotSite plot = {.x = 10,
                               .y = 10,
                               .z = 10,
                               .bsizex = quarter ? 2 : 3,
                               .bsizez = quarter ? 3 : 2,
                               .brotate = turn.brotate,
                               .mirror = turn.mirror,
                               .no_plotmarker = true};
        // With no vertical offset the single layer lies at the plot's own y, which is where the
        // corner is read.
        building->yoff = 0;
        world.place(plot, *building);
        const Pos corner = {10, 10, 10};
        EXPECT_EQ(world.name_at(corner + turn.first), "default:stone") << turn.brotate << " " << turn.mirror;
        EXPECT_EQ(world.name_at(corner + turn.last), "default:gravel") << turn.brotate << " " << turn.mirror;
    }
}

TEST(GenerateBuilding, WritesTheCottageAndCollectsItsWork) {
    PlacementWorld world;
    const auto cottage = world.plandrel().reader.analyze_file(world.path("cottage_1_90"));
    const PlotSite plot = {.x = 10, .y = 10, .z = 10, .bsizex = 5, .bsizez = 6, .no_plotmarker = true};
    // This is the far corner of the plot: x is 10 + 5 - 1 = 14 and z is 10 + 6 - 1 = 15. The
    // param2 of 2 is read back later to show that the whole node was kept, not just its name.
    world.buffer.set({14, 10, 15}, world.id("default:gravel"), 2);
    world.buffer.set({12, 9, 12}, world.id("default:dirt_with_grass"));

    // Without scaffolding requested there is no list of missing nodes to return.
    EXPECT_EQ(world.place(plot, *cottage), std::nullopt);
    EXPECT_EQ(world.name_at({12, 11, 10}), "doors:door_wood_a");
    EXPECT_EQ(world.name_at({12, 12, 10}), "doors:hidden");
    EXPECT_EQ(world.name_at({12, 11, 13}), "air");
    EXPECT_EQ(world.name_at({14, 10, 15}), "default:gravel") << "the cottage's corner keeps the map";
    EXPECT_EQ(world.param2_at({14, 10, 15}), 2);
    EXPECT_EQ(world.name_at({13, 11, 14}), "default:torch");
    EXPECT_EQ(world.name_at({11, 12, 12}), "default:torch_wall");
    EXPECT_EQ(world.param2_at({11, 12, 12}), 3);
    EXPECT_EQ(world.name_at({13, 11, 11}), "default:chest") << "the private chest is a chest to fill";
    EXPECT_EQ(world.name_at({12, 13, 12}), "default:wood");
    EXPECT_EQ(world.name_at({12, 14, 12}), "air");

    const ExtraCalls& calls = world.extra_calls;
    ASSERT_EQ(calls.chests.size(), 2);
    EXPECT_EQ(calls.chests[0].pos, (Pos{13, 11, 11}));
    // The entry keeps the name used in the schematic although the buffer holds default:chest, so
    // the kind of chest is still known when it is filled.
    EXPECT_EQ(calls.chests[0].typ_name, "cottages:chest_private");
    EXPECT_EQ(calls.chests[0].bpos_i, 3);
    EXPECT_EQ(calls.chests[1].typ_name, "default:chest");
    // This list is keyed by the node that was written, so the private chest and the plain one
    // share one key.
    EXPECT_EQ(calls.on_constr.at(world.id("default:chest")), (std::vector<Pos>{{13, 11, 11}, {13, 11, 12}}));
    EXPECT_EQ(calls.door_a, (std::vector<PlacedNode>{{{12, 11, 10}, world.id("doors:door_wood_a"), 0}}));
    ASSERT_EQ(calls.beds.size(), 1);
    EXPECT_EQ(calls.beds[0].pos, (Pos{11, 11, 12}));
    EXPECT_EQ(calls.beds[0].typ, world.id("beds:bed_top"));
    EXPECT_EQ(calls.beds[0].p2, 0);

    // The second placing adds to the same extra_calls. Chests are appended without a comparison, 2
    // + 2 = 4, while a bed at a known position is not.
    world.place(plot, *cottage);
    EXPECT_EQ(world.extra_calls.beds.size(), 1) << "a bed met again is not added twice";
    EXPECT_EQ(world.extra_calls.chests.size(), 4);
}

TEST(GenerateBuilding, ListsAPlotsBedsAndWorkplacesOnce) {
    PlacementWorld world;
    auto building = std::make_shared<BuildingRecord>();
    building->size = {1, 1, 2};
    building->scm_data_cache = CellGrid(building->size);
    building->nodenames = {"tarrowfold:mob_workplace_marker", "beds:fancy_bed_top"};
    building->scm_data_cache.set({0, 0, 0}, {.name = 0, .param2 = 1});
    building->scm_data_cache.set({0, 0, 1}, {.name = 1, .param2 = 2});
    village_records::PlotEntry entry{
        .x = 4, .y = 12, .z = 6, .btype = 2, .bsizex = 2, .bsizez = 1, .brotate = 1};
    // The plot is 2 by 1 because brotate 1 turns a building of 1 by 2 cells.
    const PlotSite plot = PlotSite::of(entry);
    EXPECT_EQ(plot.btype, 2);
    EXPECT_FALSE(plot.road);
    EXPECT_TRUE(PlotSite::of({.btype = village_records::PlotEntry::road}).road);

    // The plot's own bed list, empty here, becomes the list that placing adds to.
    world.extra_calls.beds = std::move(entry.beds);
    world.place(plot, *building);
    // Placing the same building twice must leave one workplace and one bed.
    world.place(plot, *building);
    ASSERT_EQ(world.extra_calls.workplaces.size(), 1);
    // The quarter turn adds one to param2: the marker goes from 1 to 2 and the bed below from 2 to
    // 3. Cell (0, 1) lands one step along x, at 4 + 1 = 5.
    EXPECT_EQ(world.extra_calls.workplaces[0],
              (village_records::Workplace{{4, 12, 6}, world.id("tarrowfold:mob_workplace_marker"), 2}));
    ASSERT_EQ(world.extra_calls.beds.size(), 1);
    EXPECT_EQ(world.extra_calls.beds[0].pos, (Pos{5, 12, 6}));
    EXPECT_EQ(world.extra_calls.beds[0].p2, 3);
}

TEST(GenerateBuilding, TurnsTheCottageAndItsDoor) {
    PlacementWorld world;
    const auto cottage = world.plandrel().reader.analyze_file(world.path("cottage_1_90"));
    const PlotSite plot = {
        .x = 10, .y = 10, .z = 10, .bsizex = 6, .bsizez = 5, .brotate = 1, .no_plotmarker = true};
    world.place(plot, *cottage);
    // The front, at low z, turns to low x.
    EXPECT_EQ(world.name_at({10, 11, 12}), "doors:door_wood_a");
    // Unturned, the door stands at {12, 11, 10} with param2 0. The turn moves its cell from (2, 0)
    // to (0, 5 - 1 - 2) = (0, 2) and raises param2 by one.
    EXPECT_EQ(world.param2_at({10, 11, 12}), 1);
}

TEST(GenerateBuilding, RefusesABuildingThatDoesNotFitItsPlot) {
    PlacementWorld world;
    const auto building = three_by_two(world);
    // The record covers 3 by 2 cells and the plot claims 4 by 4, so neither side matches,
    // whichever way it is turned.
    const PlotSite plot = {
        .x = 10, .y = 10, .z = 10, .bsizex = 4, .bsizez = 4, .btype = 7, .no_plotmarker = true};
    // Without the village generator, the warning goes to the log.
    world.plandrel().rules.village = nullptr;
    world.place(plot, *building);
    EXPECT_TRUE(
        world.game.logged("ERROR: Size information about this building differs. Cannot place building."));
    // A refusal comes before any node is written, so the plot's first corner is still air.
    EXPECT_EQ(world.name_at({10, 10, 10}), "air");

    Catalogue catalogue;
    // With a catalogue present the complaint goes to its printed list instead of the log and has
    // another wording. Nothing was added to the catalogue for btype 7.
    world.plandrel().rules.village = &catalogue;
    world.place(plot, *building);
    ASSERT_EQ(catalogue.printed.size(), 1);
    EXPECT_EQ(catalogue.printed[0],
              "1 ERROR: This village was created using diffrent buildings than those known "
              "know. Cannot place unknown building.");
    // The catalogue was declared after the world and is destroyed before it, so the rules must
    // drop its address first.
    world.plandrel().rules.village = nullptr;
}

TEST(GenerateBuilding, LaysSnowOnTheRoofOfASnowySite) {
    PlacementWorld world;
    const auto cottage = world.plandrel().reader.analyze_file(world.path("cottage_1_90"));
    // The loops cover the whole footprint at the plot's height, x from 10 to 14 and z from 10 to
    // 15.
    for (int x = 10; x < 15; ++x) {
        for (int z = 10; z < 16; ++z) {
            world.buffer.set({x, 10, z}, world.id("default:dirt_with_snow"));
        }
    }
    world.place({.x = 10, .y = 10, .z = 10, .bsizex = 5, .bsizez = 6, .no_plotmarker = true}, *cottage);
    // The roof's wood is at y 13 here; on land without snow the node above it stays air, as the
    // cottage test shows.
    EXPECT_EQ(world.name_at({12, 14, 12}), "default:snow");
    // The plot ends at x 14, so this node lies outside it and gets nothing.
    EXPECT_EQ(world.name_at({16, 11, 12}), "air");
}

TEST(SnowDrop, FreezesWaterAndLeavesSnowySpotsAlone) {
    PlacementWorld world;
    ContentIdTable& cid = world.cid;
    // The function works with the ids in this table, so water and ice are entered before it is
    // asked.
    cid.c_water_source = world.id("default:water_source");
    cid.c_ice = world.id("default:ice");
    world.buffer.set({5, 10, 5}, world.id("default:water_source"));
    world.buffer.set({6, 10, 6}, world.id("default:snow"));
    world.buffer.set({7, 10, 7}, world.id("default:fence_wood"));
    // One number serves as both x and z, so the prepared columns lie on the diagonal. Each is
    // searched between the heights 20 and 5.
    const auto drop = [&](int x) { return world.writer().qv_drop_moresnow(x, x, 20, 5, world.buffer, cid); };
    ASSERT_TRUE(drop(5));
    // Ice takes the place of the water itself, at y 10, rather than lying on top of it.
    EXPECT_EQ(drop(5)->y, 10);
    EXPECT_EQ(drop(5)->id, world.id("default:ice"));
    EXPECT_EQ(drop(6), std::nullopt);
    EXPECT_EQ(drop(7), std::nullopt) << "no shape fits on the fence, and snow does not pass it";
    ASSERT_TRUE(drop(8));
    EXPECT_EQ(drop(8)->y, 10) << "on the stone";
}

TEST(PlotMarker, StandsOnTheRoadSideWithASpawnerForEachBed) {
    PlacementWorld world;
    Catalogue catalogue;
    auto house = std::make_shared<BuildingRecord>();
    // Only the number of beds matters here: three empty entries give three spawners.
    house->bed_list.resize(3);
    // The key matches the plot's btype of 1, through which the house and its beds are found.
    catalogue.buildings[1] = house;
    world.plandrel().rules.village = &catalogue;
    const PlotSite plot = {
        .x = 100, .y = 10, .z = 200, .bsizex = 7, .bsizez = 9, .brotate = 2, .btype = 1, .o = 0};
    VoxelBuffer buffer(Area{{90, 0, 190}, {120, 20, 220}});
    world.writer().generate_building_plotmarker(plot, buffer.area(), buffer, world.cid, 3, "160:-320",
                                                "house_1_0");

    Server& server = world.game.server();
    // The marker stands one node outside the plot in x, 100 - 1, one above its height, and at its
    // far z, 200 + 9 - 1 = 208. The node goes into the buffer but its metadata goes into the
    // server's world, so each is read from its own place.
    EXPECT_EQ(buffer.get({99, 11, 208}), (Voxel{.id = world.id("tarrowfold:plotmarker"), .param2 = 2}));
    const NodeMeta& marker = server.world.meta({99, 11, 208});
    EXPECT_EQ(marker.get_string("village_id"), "160:-320");
    EXPECT_EQ(marker.get_int("plot_nr"), 3);
    EXPECT_EQ(marker.get_int("yaw"), 90);
    EXPECT_EQ(marker.get_string("infotext"), "Plot No. 3 with house_1_0");
    for (const int bed : {1, 2, 3}) {
        // Spawners are two nodes lower than the marker, at y 9, and step back from it one node per
        // bed: z 207, 206 and 205.
        const Pos pos = {99, 9, 208 - bed};
        EXPECT_EQ(buffer.get(pos).id, world.id("tarrowfold:mob_spawner")) << bed;
        EXPECT_EQ(server.world.meta(pos).get_int("bed_nr"), bed);
        EXPECT_EQ(server.world.meta(pos).get_string("infotext"),
                  fmt::format("MOB SPAWNER for bed nr {} on plot nr 3 in village 160:-320", bed));
    }
    // The second argument is a distance along the front, so 2 gives z 208 - 2 = 206.
    EXPECT_EQ(BuildingWriter::get_pos_in_front_of_house(plot, 2), (FrontPosition{{99, 11, 206}, 90}));
    // An orientation of 9 matches no side, and the answer falls back to the plot's corner, one
    // node up, with yaw 0.
    EXPECT_EQ(BuildingWriter::get_pos_in_front_of_house({.x = 5, .y = 1, .z = 7, .o = 9}),
              (FrontPosition{{5, 2, 7}, 0}));
    world.plandrel().rules.village = nullptr;
}

TEST(PlaceRoad, RunsAlongItsLongerSideBelowTwoNodesOfAir) {
    // Only a road that is longer in x gets param2 1; a square one gets 0.
    for (const auto& [size_x, size_z, param2] :
         {std::tuple(3, 2, 1), std::tuple(2, 2, 0), std::tuple(3, 3, 0)}) {
        VoxelBuffer buffer(Area{{0, 0, 0}, {9, 9, 9}});
        for (const Pos pos : buffer.area()) {
            // The buffer starts with an id and a param2 that the road does not use, so untouched
            // nodes can be recognised.
            buffer.set(pos, 5, 3);
        }
        BuildingWriter::place_road(buffer.area(), buffer, 7,
                                   {.x = 1, .y = 4, .z = 1, .bsizex = size_x, .bsizez = size_z}, air_id);
        EXPECT_EQ(buffer.get({1, 4, 1}), (Voxel{.id = 7, .param2 = std::uint8_t(param2)}))
            << size_x << size_z;
        // Air goes into the two layers above the road, y 5 and 6. Layer 7 and the column just past
        // the road's width keep the old id 5.
        EXPECT_EQ(buffer.get({1, 6, 1}), (Voxel{.id = air_id, .param2 = 3})) << "its param2 is left alone";
        EXPECT_EQ(buffer.get({1, 7, 1}).id, 5);
        EXPECT_EQ(buffer.get({1 + size_x, 4, 1}).id, 5);
    }
    VoxelBuffer buffer(Area{{0, 0, 0}, {9, 9, 9}});
    BuildingWriter::place_road(buffer.area(), buffer, 7, {.x = 1, .y = 8, .z = 1, .bsizex = 2, .bsizez = 2},
                               air_id);
    // A road at y 8 needs air at 9 and 10, but the area ends at 9, so nothing is written. At y 7
    // the air fits exactly.
    EXPECT_EQ(buffer.get({1, 8, 1}).id, ignore_id) << "no room for the air above it";
    BuildingWriter::place_road(buffer.area(), buffer, 7, {.x = 1, .y = 7, .z = 1, .bsizex = 2, .bsizez = 2},
                               air_id);
    EXPECT_EQ(buffer.get({1, 7, 1}).id, 7);
}

TEST(Scaffolding, SetsUpWhatIsWantedAndMarksWhatIsToBeDug) {
    PlacementWorld world;
    Plandrel& plandrel = world.plandrel();
    // Both growth stages come from the same seed, which is what lets the standing wheat_3 pass for
    // the wanted wheat_8.
    plandrel.rules.player_can_provide[world.id("farming:wheat_8")] = "farming:seed_wheat";
    plandrel.rules.player_can_provide[world.id("farming:wheat_3")] = "farming:seed_wheat";
    auto building = std::make_shared<BuildingRecord>();
    building->size = {4, 2, 1};
    building->scm_data_cache = CellGrid(building->size);
    building->nodenames = {"default:cobble", "default:stone", "farming:wheat_8"};
    building->scm_data_cache.set({0, 0, 0}, {.name = 0});
    building->scm_data_cache.set({2, 0, 0}, {.name = 1});
    building->scm_data_cache.set({3, 0, 0}, {.name = 2});
    // The building covers y 10 and 11. This stone is in the top layer where air is wanted, so its
    // mark has to go above the building, at y 12.
    world.buffer.set({11, 11, 10}, world.id("default:stone"));
    world.buffer.set({12, 10, 10}, world.id("default:grass_3"));
    world.buffer.set({13, 10, 10}, world.id("farming:wheat_3"));
    const PlotSite plot = {.x = 10, .y = 10, .z = 10, .bsizex = 4, .bsizez = 1, .no_plotmarker = true};

    // The last argument asks for scaffolding: supports and marks are written instead of the
    // building's nodes.
    const auto missing = world.place(plot, *building, {}, true);
    ASSERT_TRUE(missing);
    // Stone counts as missing too, since grass stands in its place; the wheat does not count.
    EXPECT_EQ(*missing, (MissingNodes{{world.id("default:cobble"), 1}, {world.id("default:stone"), 1}}));
    EXPECT_EQ(world.name_at({10, 10, 10}), "plandrel:support_setup");
    EXPECT_EQ(world.name_at({11, 11, 10}), "default:stone") << "what is to be dug stays";
    EXPECT_EQ(world.name_at({11, 12, 10}), "plandrel:dig_here");
    EXPECT_EQ(world.name_at({12, 11, 10}), "plandrel:dig_here");
    EXPECT_EQ(world.name_at({13, 10, 10}), "farming:wheat_3") << "a younger plant of the same kind will do";

    const auto& entries = world.extra_calls.scaffolding;
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].pos, (Pos{10, 10, 10}));
    EXPECT_EQ(entries[0].node_wanted, world.id("default:cobble"));
    EXPECT_EQ(entries[1].pos, (Pos{11, 12, 10}));
    EXPECT_EQ(entries[1].dig_down, 1);
    // Each entry holds the height, the wanted node and its param2: at y 11 there should be air.
    EXPECT_EQ(entries[1].what_where, (std::vector<ExtraCalls::WhatWhere>{{11, air_id, 0}}));
    EXPECT_EQ(entries[2].pos, (Pos{12, 11, 10}));

    // The indicator above the top layer is found again by the next update, which lists it anew.
    ExtraCalls next;
    // The list is emptied but the buffer keeps its marks, so whatever is found below was listed by
    // the second run.
    world.extra_calls = next;
    world.place(plot, *building, {}, true);
    const auto again =
        std::ranges::find(world.extra_calls.scaffolding, Pos{11, 12, 10}, &ExtraCalls::Scaffolding::pos);
    ASSERT_NE(again, world.extra_calls.scaffolding.end());
    EXPECT_EQ(again->what_where, (std::vector<ExtraCalls::WhatWhere>{{11, air_id, 0}}));
}

}  // namespace
}  // namespace tessalune::plandrel
