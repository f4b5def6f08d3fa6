// The villages' plot markers as spawners: a village of one plot in the table, its house built by hand, and a
// player beside it so that its block is active.
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/spawner_records.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::keldrin {
namespace {

using testing::HasSubstr;
using village_records::PlotEntry;
using village_records::VillageRecord;

constexpr std::string_view villager_name = "tarrowfold_npc:npc";

/// A house of four beds on a plot of 7 by 6 whose front faces low x (orientation 0): its marker stands at
/// (-1, 0, 5), its door in the wall at x = 0.
class VillageSpawner : public testing::Test {
protected:
    // The steps depend on one another. The floor comes first, so that the house stands on it at y
    // = 0, and the village is stored before the marker is set, because set_marker writes
    // village_id into the marker. The plot's corner lies one lower than the house's, at y = -1.
    VillageSpawner() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-30, -1, -30}, {30, -1, 30}}, "default:stone");
        build_house({0, 0, 0});
        village_id = add_village({plot_at({0, -1, 0}, 0)});
        set_marker(marker, 1);
    }

    /// The first building of the catalogue of that type.
    int building_of(std::string_view type) const {
        for (const auto& [number, building] : villages.BUILDINGS)
            if (building.row.typ == type)
                return number;
        // This failure is not fatal, so the caller goes on with building number 0.
        ADD_FAILURE() << "no " << type;
        return 0;
    }

    // ysize keeps its default; tests that hand the plot straight to the scan set it themselves.
    // The building's turn differs from the orientation in each case, 3 wrapping round to 0, so
    // code that confused the two would look at the wrong box.
    PlotEntry plot_at(Pos corner, int orientation, std::string_view type = "house") const {
        return {.x = corner.x,
                .y = corner.y,
                .z = corner.z,
                .btype = building_of(type),
                .bsizex = 7,
                .bsizez = 6,
                // Whatever the building's own turn, the marker stands by the plot's orientation.
                .brotate = (orientation + 1) % 4,
                .o = orientation};
    }

    // Plots are numbered from 1 in the order given, so plot 1 is bpos[0], and one pushed on to the
    // stored record later gets the next number.
    std::string add_village(std::vector<PlotEntry> plots) {
        VillageRecord village{
            .vx = 10, .vz = 10, .vs = 20, .vh = -1, .village_type = "medieval", .name = "Oak"};
        village.to_add_data.bpos = std::move(plots);
        return villages.store_village(village).id();
    }

    // The marker finds its plot by the village's id and this one-based number; 0 makes a marker
    // that belongs to no plot.
    void set_marker(Pos pos, int plot) {
        game.set_node(pos, "tarrowfold:plotmarker");
        NodeMeta& meta = game.meta(pos);
        meta.set_string("village_id", village_id);
        meta.set_int("plot_nr", plot);
        meta.set_string("infotext", "Plot No. 1 with house");
    }

    /// Walls of cobble from `corner`, 7 by 6 and 3 high, its door at (0, 0, 3); two beds along each long
    /// side.
    void build_house(Pos corner) {
        // A solid block is laid and then hollowed out. The air runs from (1, 0, 1) to (5, 1, 4),
        // which leaves walls one node thick and a roof at y = 2. The door must come after, as it
        // replaces two nodes of the wall.
        game.fill({corner, corner.offset(6, 2, 5)}, "default:cobble");
        game.fill({corner.offset(1, 0, 1), corner.offset(5, 1, 4)}, "air");
        game.set_node(corner.offset(0, 0, 3), "doors:door_wood_a", 1);
        game.set_node(corner.offset(0, 1, 3), "doors:hidden", 1);
        for (const int x : {2, 4})
            for (const int z : {1, 4}) {
                game.set_node(corner.offset(x, 0, z), "beds:bed_bottom", 1);
                game.set_node(corner.offset(x + 1, 0, z), "beds:bed_top", 1);
            }
        game.set_node(corner.offset(5, 0, 2), "default:chest");
    }

    const NodeMeta& marker_meta() { return game.meta(marker); }
    std::vector<ObjectRef> villagers() const { return game.entities(villager_name); }

    // The order of these members matters: they are set up from top to bottom before the
    // constructor's body runs. The packages come out of game, the spawner out of keldrin, and ann
    // joins a world that must exist already.
    TestWorld game{{.settings = {"time_speed=0", "log_level=info"}, .admin = "ann"}};
    Keldrin& keldrin = game.package<Keldrin>();
    tarrowfold::Tarrowfold& villages = game.package<tarrowfold::Tarrowfold>();
    Spawner& spawner = keldrin.spawner;
    const Pos marker{-1, 0, 5};
    std::string village_id;
    SimulatedPlayer& ann = game.join("ann", Vec3{-6, 0, 3});
};

// One run turns the marker into a spawner: the house is scanned, the result is kept in the
// marker's meta, and a timer then brings one villager at a time until the planned number is there.
TEST_F(VillageSpawner, AHouseGetsOneVillagerForTwoBedsOneByOneEachInABedOfItsOwn) {
    game.step(10.5);
    const NodeMeta& meta = marker_meta();
    ASSERT_EQ(meta.get_string("replaced"), "true");
    EXPECT_EQ(meta.get_string("building_type"), "house");
    EXPECT_EQ(meta.get_int("npc_count"), 2);
    EXPECT_TRUE(meta.is_private("node_data"));
    EXPECT_TRUE(meta.is_private("keldrin:area_pos1"));
    const int height = villages.BUILDINGS.at(building_of("house")).data.ysize();
    EXPECT_EQ(villages.get_plot_and_building_data(village_id, 1)->bpos.ysize, height)
        << "the village's own plot keeps the height";
    // The far corner is the marker moved by the plot's size: -1 + 7 = 6 along x and 5 - 6 = -1
    // along z, with the building's height added to y = 0.
    EXPECT_EQ(meta.get_value("keldrin:area_pos2").position(), (Vec3{6, double(height), -1}));
    const auto entrance = entrance_from_value(meta.get_value("entrance"));
    ASSERT_TRUE(entrance);
    EXPECT_EQ(entrance->door, (Pos{0, 0, 3}));
    EXPECT_EQ(node_data_from_value(meta.get_value("node_data"))->bed_type.size(), 4u);

    // None comes at once; the first within ten seconds of the plan, the second within ten of the first.
    EXPECT_LE(villagers().size(), 1u);
    ASSERT_TRUE(game.step_until([&] { return villagers().size() == 1; }, 10));
    ASSERT_TRUE(game.step_until([&] { return villagers().size() == 2; }, 10.5));
    EXPECT_EQ(marker_meta().get_int("spawned_npc_count"), 2);
    EXPECT_FALSE(game->world.is_timer_started(marker)) << "complete";
    const auto npcs = npcs_from_value(marker_meta().get_value("npcs"));
    ASSERT_TRUE(npcs);
    ASSERT_EQ(npcs->size(), 2u);
    // A set drops duplicates, so two entries at the end mean that no bed was given twice.
    std::set<Pos> beds;
    for (const ObjectRef& object : villagers()) {
        const VillagerRecord& v = object.as<Villager>()->record;
        EXPECT_EQ(v.places_map.at("home_plotmarker").pos, marker);
        EXPECT_EQ(v.places_map.at("home_entrance_door").pos, (Pos{0, 0, 3}));
        beds.insert(v.places_map.at("bed_primary").pos);
        EXPECT_TRUE(v.places_map.contains("storage_shared1")) << "one chest for two";
        EXPECT_TRUE(std::any_of(npcs->begin(), npcs->end(),
                                [&](const SpawnedNpc& npc) { return npc.id == v.npc_id; }));
    }
    EXPECT_EQ(beds.size(), 2u);
    EXPECT_EQ((*npcs)[0].name, villager_name);
    const auto stats = npc_stats_from_value(marker_meta().get_value("npc_stats"));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->adult_total + stats->child_total, 2);
    EXPECT_EQ(stats->male.total + stats->female.total, 2);

    // This is longer than two spawning intervals, so a timer still going would have brought
    // another villager.
    game.step(25);
    EXPECT_EQ(villagers().size(), 2u) << "a complete marker spawns no more";
}

TEST_F(VillageSpawner, TheBoxFollowsThePlotsOrientationWhateverTheBuildingsTurn) {
    // The same house turned about, its marker where the village puts it for each orientation.
    struct Case {
        int orientation;
        Pos marker, far;
    };
    // The far corner lies 7 along x and 6 along z from the marker, and the orientation picks the
    // signs: + - for 0, - - for 1, - + for 2, + + for 3. For orientation 2, (7, 0, 0) leads to (7
    // - 7, 0, 0 + 6) = (0, 0, 6). Each box takes in the whole house, x 0 to 6 and z 0 to 5.
    const Case cases[] = {
        {0, {-1, 0, 5}, {6, 0, -1}},
        {1, {6, 0, 6}, {-1, 0, 0}},
        {2, {7, 0, 0}, {0, 0, 6}},
        {3, {0, 0, -1}, {7, 0, 5}},
    };
    for (const Case& c : cases) {
        PlotEntry plot = plot_at({0, -1, 0}, c.orientation);
        // The scan is called directly, so the height is given by hand; it returns below as the 3
        // added to the far corner's y.
        plot.ysize = 3;
        const auto found = spawner.scan_tarrowfold_building(c.marker, plot);
        ASSERT_TRUE(found) << c.orientation;
        EXPECT_EQ(found->bed_type.size(), 4u) << c.orientation;
        EXPECT_EQ(game.meta(c.marker).get_value("keldrin:area_pos2").position(),
                  c.far.offset(0, 3, 0).center())
            << c.orientation;
    }
    // One attempt only: a box that misses the beds finds nothing, and reaches no neighbour.
    PlotEntry wrong = plot_at({0, -1, 0}, 2);
    // With the signs of orientation 2 the box runs from (-1, 0, 5) to (-8, 3, 11), away from the
    // house, so all four beds lie outside it.
    wrong.ysize = 3;
    EXPECT_FALSE(spawner.scan_tarrowfold_building(marker, wrong));
    EXPECT_TRUE(game.logged("Failed attempt 1 in finding usable nodes. 0 attempts left."));
}

TEST_F(VillageSpawner, OnlyMarkersOfInhabitedBuildingsBecomeSpawnersAndTheOthersAreAskedAgain) {
    // A field's marker, one without a plot, and a house without beds.
    VillageRecord& village = villages.all_villages.at(village_id);
    // These become plots 2 and 3, the fixture's house being plot 1. The corner at z = 12 puts the
    // third plot's marker at z = 12 + 5 = 17, and nothing is built there yet.
    village.to_add_data.bpos.push_back(plot_at({12, -1, 0}, 0, "field"));
    village.to_add_data.bpos.push_back(plot_at({0, -1, 12}, 0));
    set_marker({11, 0, 5}, 2);
    set_marker({-1, 0, 17}, 3);
    set_marker({-1, 0, 25}, 0);
    game.step(10.5);
    for (const Pos pos : {Pos{11, 0, 5}, Pos{-1, 0, 25}})
        EXPECT_FALSE(game.meta(pos).has("building_type")) << pos.x << " " << pos.z;
    // What the marker learns from its plot is kept even when the scan finds no beds, while
    // "replaced" waits for a scan that succeeds. So this marker has its type and plot but still
    // counts as unfinished.
    const NodeMeta& empty = game.meta({-1, 0, 17});
    EXPECT_EQ(empty.get_string("building_type"), "house");
    EXPECT_TRUE(empty.has("plot_info"));
    EXPECT_FALSE(empty.has("replaced")) << "tried again at the next run";
    EXPECT_TRUE(game.logged("Unable to find usable nodes in building."));

    build_house({0, 0, 12});
    game.step(10);
    EXPECT_EQ(game.meta({-1, 0, 17}).get_string("replaced"), "true");
}

TEST_F(VillageSpawner, AHouseHalfInLandNotYetThereWaitsForTheRest) {
    // A long plot whose far end lies in land that nothing has brought in yet.
    VillageRecord& village = villages.all_villages.at(village_id);
    PlotEntry plot = plot_at({400, -1, 400}, 0);
    plot.bsizex = 90;
    village.to_add_data.bpos.push_back(plot);
    set_marker({399, 0, 405}, 2);
    build_house({400, 0, 400});
    // The corner opposite the marker: 399 + 90 = 489 along x and 405 - 6 = 399 along z.
    const Pos far{489, 0, 399};
    ASSERT_FALSE(game->world.is_loaded(far));
    // Called directly, since no player is near enough to make this marker's block active. The
    // house itself is there with its beds, yet the marker stays untouched while part of the box is
    // absent.
    spawner.adapt_tarrowfold_plotmarker({399, 0, 405});
    EXPECT_FALSE(game.meta({399, 0, 405}).has("building_type"));
    // Filling a layer with air brings in the land along the whole plot. The layer lies at y = 8,
    // above the roof at y = 2, so the house is left as it was.
    game.fill({{399, 8, 399}, {489, 8, 405}}, "air");
    spawner.adapt_tarrowfold_plotmarker({399, 0, 405});
    EXPECT_EQ(game.meta({399, 0, 405}).get_string("replaced"), "true");
}

TEST_F(VillageSpawner, OneVillagerForTwoBedsRoundedDownAndAtLeastOne) {
    // The plan is the whole-number half of the beds with a floor of one: 5 beds give 5 / 2 = 2,
    // while 0 and 1 would give 0 and are raised to 1.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {9, 4}};
    for (const auto& [beds, planned] : cases) {
        NodeData data;
        data.bed_type.resize(static_cast<std::size_t>(beds));
        NodeMeta& meta = game.meta({20, 0, 20});
        meta.set_string("replaced", "true");
        meta.set_value("node_data", to_value(data));
        spawner.calculate_npc_spawning_on_plotmarker({20, 0, 20});
        EXPECT_EQ(game.meta({20, 0, 20}).get_int("npc_count"), planned) << beds;
    }
    // This marker is flagged as replaced but has no node data to plan from, so the call logs its
    // position and leaves the timer stopped.
    game.meta({21, 0, 20}).set_string("replaced", "true");
    spawner.calculate_npc_spawning_on_plotmarker({21, 0, 20});
    EXPECT_TRUE(game.logged("Mis-configured spawner at position: (21,0,20)"));
    EXPECT_FALSE(game->world.is_timer_started({21, 0, 20}));
}

TEST_F(VillageSpawner, AMarkerRestoredWhileItsTimerWasPendingSpawnsNothingAndStops) {
    // Stopping as soon as the marker is replaced catches the moment after the plan, when the timer
    // is still pending.
    ASSERT_TRUE(game.step_until([&] { return marker_meta().get_string("replaced") == "true"; }, 11));
    ASSERT_TRUE(game->world.is_timer_started(marker));
    // The timer still fires after this. It has to read the data afresh, find none and stop,
    // instead of relying on what was there when it was started.
    game.meta(marker).erase("node_data");
    game.step(10.5);
    EXPECT_TRUE(villagers().empty());
    EXPECT_FALSE(game->world.is_timer_started(marker));
}

TEST_F(VillageSpawner, PlayersWalkThroughAMarkerWhichStillOpensThePlotForm) {
    EXPECT_FALSE(game->content.find_node("tarrowfold:plotmarker")->walkable);
    ann.click(marker);
    ASSERT_TRUE(ann->open_form()->has_value());
    EXPECT_EQ((*ann->open_form())->name, "tarrowfold:formspec_plotmarker");
    ann.dig(marker);
    EXPECT_EQ(game.node(marker).name(), "tarrowfold:plotmarker") << "it belongs to its plot";
}

TEST_F(VillageSpawner, ThePlotsWorkplacesAndItsNeighboursGoToTheScan) {
    VillageRecord& village = villages.all_villages.at(village_id);
    // The house has a workplace of its own; a field next door two.
    village.to_add_data.bpos[0].workplaces = {{{3, 0, 2}, 0, 0}};
    // The field covers x 12 to 18 and its marker stands at 12 - 1 = 11, well within the radius of
    // 40 searched below.
    PlotEntry field = plot_at({12, -1, 0}, 0, "field");
    field.workplaces = {{{14, 0, 2}, 0, 0}, {{15, 0, 2}, 0, 0}};
    village.to_add_data.bpos.push_back(field);
    set_marker({11, 0, 5}, 2);
    for (const Pos pos : {Pos{3, 0, 2}, Pos{14, 0, 2}, Pos{15, 0, 2}})
        game.set_node(pos, "tarrowfold:mob_workplace_marker");

    const BuildingScan& scan = keldrin.building_scan;
    // The last argument leaves out the marker at the centre of the search: one is found with it,
    // two without.
    const auto around = scan.find_plotmarkers(marker, 40, true);
    ASSERT_EQ(around.size(), 1u) << "not itself";
    EXPECT_EQ(around[0].building_type, "field");
    EXPECT_EQ(around[0].workplaces.size(), 2u);
    EXPECT_EQ(scan.find_plotmarkers(marker, 40, false).size(), 2u);

    game.step(10.5);
    const auto data = node_data_from_value(marker_meta().get_value("node_data"));
    ASSERT_TRUE(data);
    // The house's own workplace comes first, then the field's in the order in which its plot lists
    // them.
    ASSERT_EQ(data->workplace_type.size(), 3u);
    EXPECT_FALSE(data->workplace_type[0].surrounding_workplace);
    EXPECT_EQ(data->workplace_type[0].building_type, "house");
    EXPECT_TRUE(data->workplace_type[1].surrounding_workplace);
    EXPECT_EQ(data->workplace_type[1].building_type, "field");
    EXPECT_EQ(data->workplace_type[2].node_pos, (Pos{15, 0, 2}));
    // The same box with its corners the other way round searches the area instead.
    const Area box = Area::between(marker, {6, 3, -1});
    EXPECT_TRUE(scan.scan_area_for_usable_nodes(box.max, box.min).workplace_type.size() >= 1);
}

TEST_F(VillageSpawner, RestoringPlotmarkersFreesTheHouseAndItsNextVillagersComeBesideTheOld) {
    ann.say("/restore_plotmarkers");
    EXPECT_EQ(ann.chat_lines.back(),
              "Need to enter a radius as an integer number. Ex. /restore_plotmarkers 10 for a radius of 10");
    ASSERT_TRUE(game.step_until([&] { return villagers().size() == 2; }, 35));
    const Pos bed = villagers()[0].as<Villager>()->record.places_map.at("bed_primary").pos;
    EXPECT_NE(game.meta(bed).get_string("keldrin:owner"), "");

    game.set_node({2, 0, 20}, "tarrowfold:plotmarker");
    game.set_node({2, 1, 20}, "default:stone");
    // Markers reach 5 nodes up and down from the player.
    game.set_node({-6, 5, 6}, "tarrowfold:plotmarker");
    game.set_node({-6, 6, 8}, "tarrowfold:plotmarker");
    game.meta({-6, 6, 8}).set_string("replaced", "true");
    // A workplace that the house's first villager took is free again.
    const Pos workplace{-3, 0, 9};
    // The restore learns of a villager's workplace from the npcs list in the marker's meta. So the
    // test writes one into that list and puts the matching work data at the position itself.
    std::vector<SpawnedNpc> recorded = *npcs_from_value(marker_meta().get_value("npcs"));
    recorded[0].workplace = workplace.center();
    game.meta(marker).set_value("npcs", to_value(recorded));
    game.meta(workplace).set_string("work_data", serialize(Value::map({{"npc_name", "Bram"}})));
    // However wide it is typed, the search reaches 100 nodes.
    ann.say("/restore_plotmarkers 1e12");
    // The two are the house's marker and the one at y = 5, which is just at the limit above the
    // player at y = 0.
    EXPECT_EQ(ann.chat_lines[ann.chat_lines.size() - 2], "Found 2 nodes to replace...")
        << "a marker under a node, or 6 above the player, is left alone";
    EXPECT_EQ(ann.chat_lines.back(), "Finished replacement of 2 auto-spawners successfully");
    EXPECT_EQ(game.meta({-6, 5, 6}).get_string("replaced"), "false");
    EXPECT_EQ(game.meta({-6, 6, 8}).get_string("replaced"), "true");
    EXPECT_FALSE(game.meta(workplace).has("work_data"));
    const NodeMeta& meta = marker_meta();
    // The flag is set to false and not erased, and the planned count is still there right after
    // the restore.
    EXPECT_EQ(meta.get_string("replaced"), "false");
    EXPECT_FALSE(meta.has("node_data"));
    EXPECT_FALSE(meta.has("npcs"));
    EXPECT_EQ(meta.get_int("npc_count"), 2);
    EXPECT_EQ(game.meta(bed).get_string("keldrin:owner"), "");
    EXPECT_EQ(game.meta(bed).get_string("keldrin:used"), "false");

    // The old villagers stay in the world while the marker counts from zero again, so four are
    // about and the marker knows of two.
    ASSERT_TRUE(game.step_until([&] { return villagers().size() == 4; }, 35));
    EXPECT_EQ(marker_meta().get_int("spawned_npc_count"), 2);
}

// A field next door whose marker lies beyond the radius: its workplaces are its villagers', not the house's.
TEST_F(VillageSpawner, RestoringAPlotmarkerFreesItsOwnWorkplacesAndLeavesItsNeighboursTaken) {
    VillageRecord& village = villages.all_villages.at(village_id);
    const Pos own{3, 0, 2}, next_door{14, 0, 2};
    village.to_add_data.bpos[0].workplaces = {{own, 0, 0}};
    PlotEntry field = plot_at({12, -1, 0}, 0, "field");
    field.workplaces = {{next_door, 0, 0}};
    village.to_add_data.bpos.push_back(field);
    set_marker({11, 0, 5}, 2);
    for (const Pos pos : {own, next_door})
        game.set_node(pos, "tarrowfold:mob_workplace_marker");
    game.step(10.5);
    // The house's scan lists the field's workplace too. A restore that freed everything on that
    // list would take the place from the field's worker.
    ASSERT_EQ(node_data_from_value(marker_meta().get_value("node_data"))->workplace_type.size(), 2u);
    // The house's villagers work at home; the field's worker, of the other marker, holds the one next door.
    std::vector<SpawnedNpc> recorded = *npcs_from_value(marker_meta().get_value("npcs"));
    for (SpawnedNpc& npc : recorded)
        npc.workplace = Vec3(own);
    game.meta(marker).set_value("npcs", to_value(recorded));

    const std::string taken = serialize(Value::map({{"npc_name", "Bram"}}));
    for (const Pos pos : {own, next_door})
        game.meta(pos).set_string("work_data", taken);
    // The player at x = -6 is 5 nodes from the house's marker at x = -1 and 17 from the field's at
    // x = 11, so a radius of 10 reaches the first alone.
    ann.say("/restore_plotmarkers 10");
    EXPECT_EQ(ann.chat_lines.back(), "Finished replacement of 1 auto-spawners successfully");
    EXPECT_FALSE(game.meta(own).has("work_data"));
    EXPECT_EQ(game.meta(next_door).get_string("work_data"), taken);
}

TEST_F(VillageSpawner, RestoringAnAreaTakesTwoRadiiAndCountsEveryUsableNode) {
    ann.say("/restore_area 5");
    EXPECT_EQ(ann.chat_lines.back(), "Please specify horizontal and vertical radius.");
    ann.say("/restore_area five 3");
    EXPECT_EQ(ann.chat_lines.back(), "Please specify horizontal and vertical radius.");
    // The area is measured from the player's exact position, not from a node: 3.5 - 5 = -1.5 and
    // 2.5 - 5 = -2.5 for the lower corner, 8.5 and 7.5 for the upper.
    ann.move_to({3.5, 0, 2.5});
    game.set_node({3, 0, 3}, "keldrin:workplace_marker");
    game.meta({3, 0, 3}).set_string("work_data", "x");
    game.meta({2, 0, 1}).set_string("keldrin:owner", "1:Aldra");
    ann.say("/restore_area 5    3");
    // Four beds, a chest, a door and a workplace.
    EXPECT_EQ(ann.chat_lines.back(), "Restored 7 nodes in area from (-1.5,-3,-2.5) to (8.5,3,7.5)");
    EXPECT_EQ(game.meta({2, 0, 1}).get_string("keldrin:owner"), "");
    EXPECT_EQ(game.meta({3, 0, 3}).get_string("work_data"), "");
    // Both radii are capped, at 100 across and 20 up and down: 3.5 - 100 = -96.5 and 2.5 + 100 =
    // 102.5.
    ann.say("/restore_area 100000 100000");
    EXPECT_THAT(ann.chat_lines.back(), HasSubstr("from (-96.5,-20,-97.5) to (103.5,20,102.5)"));
}

TEST_F(VillageSpawner, AfterARestartCompleteMarkersStayCompleteAndOneStillSpawningGoesOn) {
    // A second house, of eight beds: four villagers.
    VillageRecord& village = villages.all_villages.at(village_id);
    village.to_add_data.bpos.push_back(plot_at({0, -1, 12}, 0));
    // build_house puts four beds at z = 13 and 16, and the loop adds four at z = 14 and 15. One of
    // the tops lands on (5, 0, 14), where the chest stood, so this house has none.
    build_house({0, 0, 12});
    for (const int x : {2, 4})
        for (const int z : {2, 3}) {
            game.set_node({x, 0, 12 + z}, "beds:bed_bottom", 1);
            game.set_node({x + 1, 0, 12 + z}, "beds:bed_top", 1);
        }
    set_marker({-1, 0, 17}, 2);
    // Six are planned in all, two and four. With three in the world the second house cannot be
    // complete, so its timer is still going when the restart comes.
    ASSERT_TRUE(game.step_until([&] { return villagers().size() == 3; }, 40));
    ASSERT_TRUE(game->world.is_timer_started({-1, 0, 17}));
    std::set<std::string> ids;
    for (const ObjectRef& object : villagers())
        ids.insert(object.as<Villager>()->record.npc_id);

    // The fixture's references were taken from the world before the restart, so from here on the
    // test asks game anew.
    game.restart();
    // Between the two houses, so that whoever wanders off stays in reach.
    game.join("ann", Vec3{-4, 0, 10});
    game.step(1);
    std::set<std::string> kept;
    for (const ObjectRef& object : game.entities(villager_name))
        kept.insert(object.as<Villager>()->record.npc_id);
    EXPECT_EQ(kept, ids);
    ASSERT_TRUE(game.step_until([&] { return game.entities(villager_name).size() == 6; }, 35));
    game.step(25);
    EXPECT_EQ(game.entities(villager_name).size(), 6u);
    EXPECT_EQ(game.meta({-1, 0, 17}).get_int("spawned_npc_count"), 4);
}

TEST_F(VillageSpawner, AWorkplaceTakenInLandNotLoadedSinceARestartStaysTaken) {
    const Pos far{200, 0, 200};
    // The restart drops this land from memory. A position that is not loaded has no meta to read,
    // and without a further look it would pass for a free workplace.
    game.meta(far).set_string("work_data", serialize(Value::map({{"npc_name", "Bram"}})));
    game.restart();
    ASSERT_FALSE(game->world.find_meta(far)) << "its land is not in memory";
    Keldrin& again = game.package<Keldrin>();
    // This job sends villagers living in a house to work in fields, so the one workplace offered
    // below would suit. That leaves its being taken as the reason for the empty answer.
    again.occupations.register_occupation("t:farmer", {.surrounding_building_types = {{"field", {"house"}}}});
    const std::vector<WorkplaceEntry> field = {
        {.node_pos = far, .building_type = "field", .surrounding_workplace = true}};
    EXPECT_EQ(again.spawner.determine_npc_occupation("house", field, {}).workplace, std::nullopt);
}

// Keldrin has to run with neither village package: the two commands are not registered at all, and
// a search for markers gives an empty list instead of failing.
TEST(WithoutVillages, NoPlotMarkerSpawnsAndNoRestoreCommandIsThere) {
    TestWorld game({}, game_without({"tarrowfold", "tarrowfold_npc"}));
    EXPECT_FALSE(game->commands.registered().contains("restore_area"));
    EXPECT_FALSE(game->commands.registered().contains("restore_plotmarkers"));
    EXPECT_TRUE(game.package<Keldrin>().building_scan.find_plotmarkers({0, 0, 0}, 10, false).empty());
}

}  // namespace
}  // namespace tessalune::keldrin
