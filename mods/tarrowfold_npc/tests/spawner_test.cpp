/*
 * Drives the villager spawner in a simulated world, from a player's egg and form down to direct
 * calls of the scan, the job choice and the spawn. The fixture's constructor builds the cottage
 * anew for each test, and the tests refurnish it where they need other beds, seats or markers. A
 * scan fills an AreaInfo, a job may be chosen from its workplaces, and spawn_npc then takes that
 * same area and adds the villager to it. Results are read back from the villager's record, from
 * the metadata of the nodes it claims and from the log.
 */
#include "mods/keldrin/keldrin.h"
#include "mods/tarrowfold_npc/tarrowfold_npc.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold_npc {
namespace {

using keldrin::AreaInfo;
using keldrin::OccupationChoice;
using keldrin::SpawnOutcome;
using keldrin::Villager;
using keldrin::WorkplaceEntry;

constexpr std::string_view egg = TarrowfoldNpc::spawn_egg;

/// A one-room house on flat stone: its door at (0, 0, 0) in the wall toward -z, a bed, a bench and a chest
/// inside, and the spot for an egg outside the door.
class Cottage : public testing::Test {
protected:
    // Order matters: a solid block of cobble is set first and then hollowed out, which leaves
    // walls one node thick and a roof at y 2. The door replaces wall nodes at z 0, and the
    // furniture goes into the hollow, so neither may be set before the fills.
    Cottage() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-12, -1, -12}, {12, -1, 12}}, "default:stone");
        game.fill({{-3, 0, 0}, {3, 2, 6}}, "default:cobble");
        game.fill({{-2, 0, 1}, {2, 1, 5}}, "air");
        game.set_node({0, 0, 0}, "doors:door_wood_a");
        game.set_node({0, 1, 0}, "doors:hidden");
        game.set_node({-2, 0, 4}, "beds:bed_bottom");
        game.set_node({-2, 0, 5}, "beds:bed_top");
        game.set_node({2, 0, 4}, "cottages:bench");
        game.set_node({2, 0, 2}, "default:chest");
    }

    // Null means none or several, so a test that gets a villager has also shown that there is
    // exactly one.
    Villager* only_villager() {
        const auto found = game.entities(TarrowfoldNpc::villager);
        return found.size() == 1 ? found.front().as<Villager>() : nullptr;
    }

    void place_egg() {
        ann.place(ItemStack(std::string(egg)), outside);
        game.step();
    }

    // Declared first because the references below are initialised from it, in order of
    // declaration. With time_speed=0 the clock stays at the midday that the constructor sets.
    TestWorld game{{.settings = {"time_speed=0", "log_level=info"}}};
    keldrin::Keldrin& keldrin = game.package<keldrin::Keldrin>();
    keldrin::Spawner& spawner = keldrin.spawner;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -5});
    // The egg's spot is also the middle of the box that the form describes, hence z values such as
    // -2 - 20 = -22 in the test of its bounds.
    const Pos outside{0, 0, -2};
};

TEST_F(Cottage, TheEggSpawnsAVillagerWhoTakesTheRoomAsItsHome) {
    place_egg();
    EXPECT_NE(ann.form().find("Spawn"), std::string::npos);
    EXPECT_EQ(ann.count(egg), 1) << "the egg stays in the hand";
    // Radius 8 and height 2 around (0, 0, -2) give a box from (-8, -2, -10) to (8, 2, 6), which
    // just takes in the back wall at z 6 and so the whole room.
    ann.submit(
        {{"building_type", "house"}, {"radius", "8"}, {"height", "2"}, {"exit", "Spawn"}, {"quit", "true"}});
    game.step();

    Villager* villager = only_villager();
    ASSERT_TRUE(villager);
    EXPECT_NEAR(villager->position().x, 0, 1e-9);
    EXPECT_NEAR(villager->position().z, -2, 1e-9);
    const keldrin::VillagerRecord& v = villager->record;
    EXPECT_TRUE(v.initialized);
    EXPECT_EQ(v.age, "adult");
    const auto& places = v.places_map;
    EXPECT_EQ(places.at("home_plotmarker").pos, outside);
    EXPECT_EQ(places.at("home_entrance_door").pos, (Pos{0, 0, 0})) << "the door at its own height";
    // The door lies at z 0, so the places inside and outside are the nodes one step to either side
    // of it.
    EXPECT_EQ(places.at("home_inside").pos.z, 1);
    EXPECT_EQ(places.at("home_outside").pos.z, -1);
    EXPECT_EQ(places.at("bed_primary").pos, (Pos{-2, 0, 4}));
    EXPECT_EQ(places.at("bed_primary").status, "owned");
    EXPECT_EQ(places.at("sit_primary").pos, (Pos{2, 0, 4}));
    EXPECT_EQ(places.at("storage_primary").pos, (Pos{2, 0, 2}));
    // Ownership is kept twice, in the villager's record and on the bed itself; the two must name
    // the same villager.
    EXPECT_EQ(game.meta({-2, 0, 4}).get_string("keldrin:owner"), v.npc_id);
}

TEST_F(Cottage, AfterARestartTheVillagerStillKnowsItsHome) {
    place_egg();
    ann.submit({{"radius", "8"}, {"exit", "Spawn"}, {"quit", "true"}});
    game.step();
    ASSERT_TRUE(only_villager());
    // Copied by value, so that it keeps the state from before the restart whatever becomes of the
    // entity.
    const keldrin::VillagerRecord before = only_villager()->record;

    game.restart();
    game.join("ann", Vec3{0, 0, -5});
    game.step();
    // A second villager, spawned beside the restored one, would make this null as well.
    Villager* again = only_villager();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->record.npc_name, before.npc_name);
    EXPECT_EQ(again->record.npc_id, before.npc_id);
    EXPECT_EQ(again->record.places_map, before.places_map);
    EXPECT_EQ(game.meta({-2, 0, 4}).get_string("keldrin:owner"), before.npc_id);
    EXPECT_EQ(game.meta({2, 0, 4}).get_string("keldrin:owner"), before.npc_id);
}

TEST_F(Cottage, ClosingTheEggsFormSpawnsNothing) {
    place_egg();
    // Spawning sends "quit" too; what sets this apart is the lack of "exit".
    ann.submit({{"quit", "true"}});
    game.step();
    EXPECT_TRUE(game.entities(TarrowfoldNpc::villager).empty());
}

TEST_F(Cottage, TheEggsBoxIsBounded) {
    struct Case {
        std::string radius, height;
        Pos low, high;
    };
    // The first row is taken as typed. The second is cut to a radius of 40 and a height of 10.
    // Text that is no number, "nan" and an empty field fall back to 20 and 2, while a height of -3
    // is raised to 0, which leaves a box one node high.
    const Case cases[] = {
        {"20", "2", {-20, -2, -22}, {20, 2, 18}},
        {"1e9", "100", {-40, -10, -42}, {40, 10, 38}},
        {"many", "", {-20, -2, -22}, {20, 2, 18}},
        {"nan", "-3", {-20, 0, -22}, {20, 0, 18}},
    };
    for (const Case& c : cases) {
        place_egg();
        ann.submit({{"radius", c.radius}, {"height", c.height}, {"exit", "Spawn"}, {"quit", "true"}});
        game.step();
        EXPECT_TRUE(game.logged(fmt::format("spawn from {} to {}", c.low, c.high)))
            << c.radius << " " << c.height;
    }
}

TEST_F(Cottage, TheWorkplaceMarkersFormWritesOnlyToTheMarker) {
    const Pos marker{4, 0, -4};
    game.set_node(marker, "keldrin:workplace_marker");
    EXPECT_EQ(game.meta(marker).get_string("infotext"), "Unconfigured workplace marker");

    ann.click(marker);
    game.step();
    // Sent without "quit", so the form stays open for the next submit, and the tick box is stored
    // at once, before "Proceed".
    ann.submit({{"is_surrounding", "true"}});
    EXPECT_EQ(game.meta(marker).get_string("surrounding_workplace"), "true");
    ann.submit({{"text", "church"}, {"exit_btn", "Proceed"}, {"quit", "true"}});
    EXPECT_EQ(game.meta(marker).get_string("building_type"), "church");
    EXPECT_EQ(game.meta(marker).get_string("infotext"), "church (workplace)");

    // Gives the reset a worker's data to remove, since the form itself has written none here.
    game.meta(marker).set_string("work_data", "x");
    ann.click(marker);
    game.step();
    ann.submit({{"reset_btn", "Reset"}, {"quit", "true"}});
    EXPECT_EQ(game.meta(marker).get_string("building_type"), "");
    EXPECT_FALSE(game.meta(marker).has("surrounding_workplace"));
    EXPECT_FALSE(game.meta(marker).has("work_data"));
    EXPECT_EQ(game.meta(marker).get_string("infotext"), "Unconfigured workplace marker");

    // A form still open over a marker that was dug and replaced writes nothing there.
    ann.click(marker);
    game.step();
    game.set_node(marker, "default:chest");
    // The reset above had already emptied the building type, so a value found here could come from
    // this submit alone.
    ann.submit({{"text", "farm_tiny"}, {"exit_btn", "Proceed"}, {"quit", "true"}});
    EXPECT_EQ(game.meta(marker).get_string("building_type"), "");
}

TEST_F(Cottage, FourBedsAndFourBenchesGiveEachVillagerItsOwnSeatAndTheOthersShared) {
    // Clears out the furniture but not the door, which stands at z 0, outside this box.
    game.fill({{-2, 0, 1}, {2, 1, 5}}, "air");
    for (int x : {-2, -1, 0, 1})
        game.set_node({x, 0, 5}, "beds:bed_bottom");
    for (int x : {-2, -1, 0, 1})
        game.set_node({x, 0, 2}, "cottages:bench");
    AreaInfo area = spawner.scan_area_for_spawn({-3, 0, 0}, {3, 2, 6}, "ann", outside);
    ASSERT_EQ(area.node_data->bed_type.size(), 4u);
    ASSERT_EQ(area.node_data->sittable_type.size(), 4u);

    ObjectRef first, second;
    // Both spawns get the same area, which carries the first villager over to the second; with a
    // fresh scan in between, the counts below would not add up to two.
    ASSERT_EQ(spawner.spawn_npc(TarrowfoldNpc::villager, outside, area, {}, &first), SpawnOutcome::spawned);
    ASSERT_EQ(spawner.spawn_npc(TarrowfoldNpc::villager, outside, area, {}, &second), SpawnOutcome::spawned);
    const auto& one = first.as<Villager>()->record.places_map;
    const auto& two = second.as<Villager>()->record.places_map;
    // Taken from the scan's own list, so that the test does not depend on the order in which
    // benches are found.
    const Pos bench1 = area.node_data->sittable_type[0].node_pos;
    const Pos bench2 = area.node_data->sittable_type[1].node_pos;
    EXPECT_EQ(one.at("sit_primary").pos, bench1);
    EXPECT_EQ(two.at("sit_primary").pos, bench2);
    // A shared seat keeps its number from the list: the first villager owns bench 1 and shares 2,
    // 3 and 4, the second owns bench 2 and shares 1, 3 and 4.
    for (const char* name : {"sit_shared2", "sit_shared3", "sit_shared4"})
        EXPECT_TRUE(one.contains(name)) << name;
    EXPECT_FALSE(one.contains("sit_shared1"));
    for (const char* name : {"sit_shared1", "sit_shared3", "sit_shared4"})
        EXPECT_TRUE(two.contains(name)) << name;
    EXPECT_NE(one.at("bed_primary").pos, two.at("bed_primary").pos);

    EXPECT_EQ(area.npcs.size(), 2u);
    // Sums alone are checked, so the test holds whichever sex and age each villager gets.
    EXPECT_EQ(area.npc_stats.male.total + area.npc_stats.female.total, 2);
    EXPECT_EQ(area.npc_stats.adult_total + area.npc_stats.child_total, 2);
    EXPECT_EQ(area.npcs[0].occupation, "default_basic");
    EXPECT_EQ(area.npcs[0].id, first.as<Villager>()->record.npc_id);

    // A building's count stops it.
    area.npc_count = 2;
    area.spawned_npc_count = 2;
    EXPECT_EQ(spawner.spawn_npc(TarrowfoldNpc::villager, outside, area, {}), SpawnOutcome::full);
}

TEST_F(Cottage, JobsFollowTheBuildingItsWorkplacesAndItsVillagers) {
    auto& occupations = keldrin.occupations;
    occupations.register_occupation("default_basic", {});
    occupations.register_occupation(
        "t:farmer", {.building_types = {"farm_tiny"}, .surrounding_building_types = {{"field", {"house"}}}});
    const std::string basic = "default_basic";

    EXPECT_EQ(spawner.determine_npc_occupation("house", {}, {}), (OccupationChoice{basic, {}}));

    // A small farm: the basic job or the farmer's for its first villager; then only the basic one.
    std::set<std::string> first_jobs;
    // The job is drawn at random. If both were equally likely, 40 draws would miss one of them
    // about once in 5 * 10^11 runs.
    for (int i = 0; i < 40; ++i)
        first_jobs.insert(spawner.determine_npc_occupation("farm_tiny", {}, {}).name);
    EXPECT_EQ(first_jobs, (std::set<std::string>{basic, "t:farmer"}));
    const std::vector<keldrin::SpawnedNpc> one_farmer = {{.occupation = "t:farmer"}};
    EXPECT_EQ(spawner.determine_npc_occupation("farm_tiny", {}, one_farmer).name, basic);

    // A house beside a field takes the field's free workplace for a farmer.
    const std::vector<WorkplaceEntry> field = {
        {.node_pos = {6, 0, 6}, .building_type = "field", .surrounding_workplace = true}};
    // The second part of the choice is the index of the workplace in the list passed in; it stays
    // empty when the job needs none.
    EXPECT_EQ(spawner.determine_npc_occupation("house", field, {}), (OccupationChoice{"t:farmer", 0}));
    // A worker's name in the metadata marks the workplace as taken. The list is unchanged between
    // the two calls, so the choice must read the node at its position each time.
    game.meta({6, 0, 6}).set_string("work_data", serialize(Value::map({{"npc_name", "Bram"}})));
    EXPECT_EQ(spawner.determine_npc_occupation("house", field, {}), (OccupationChoice{basic, {}}));
}

TEST_F(Cottage, TheChosenWorkplaceIsTheFarmersOwnAndSaysSo) {
    keldrin.occupations.register_occupation("t:farmer",
                                            {.surrounding_building_types = {{"field", {"house"}}}});
    // At x 5 the marker stands two nodes beyond the scanned box, which ends at x 3, so the search
    // for workplaces has to reach past the building.
    const Pos marker{5, 0, 3};
    game.set_node(marker, "keldrin:workplace_marker");
    game.meta(marker).set_string("building_type", "field");
    game.meta(marker).set_string("surrounding_workplace", "true");

    AreaInfo area = spawner.scan_area_for_spawn({-3, 0, 0}, {3, 2, 6}, "ann", outside);
    auto& workplaces = area.node_data->workplace_type;
    ASSERT_EQ(workplaces.size(), 1u);
    const OccupationChoice job = spawner.determine_npc_occupation("house", workplaces, area.npcs);
    ASSERT_EQ(job, (OccupationChoice{"t:farmer", 0}));
    // The caller passes the choice on: the job goes into the workplace's entry and into the info,
    // where the workplace is named by its position instead of its index.
    workplaces[0].occupation = job.name;
    ObjectRef farmer;
    const keldrin::NpcInfo info{.occupation_name = job.name, .occupation_workplace_pos = marker.center()};
    ASSERT_EQ(spawner.spawn_npc(TarrowfoldNpc::villager, outside, area, info, &farmer),
              SpawnOutcome::spawned);
    const keldrin::VillagerRecord& v = farmer.as<Villager>()->record;
    EXPECT_EQ(v.places_map.at("workplace_primary1").pos, marker);
    // Missing or unreadable data becomes an empty value, so the checks below fail with a message.
    const Value work = deserialize(game.meta(marker).get_string("work_data")).value_or(Value());
    EXPECT_EQ(work["npc_name"].text_or(""), v.npc_name);
    EXPECT_EQ(work["occupation"].text_or(""), "t:farmer");
    EXPECT_EQ(area.npcs.back().workplace, marker.center());
}

TEST_F(Cottage, TheWayInComesFromTheFirstBedWithAWayOut) {
    // A bed walled into a closet of its own has no way out; the room's bed after it finds the door.
    game.set_node({-2, 0, 4}, "air");
    game.set_node({-2, 0, 5}, "air");
    // A solid cube of three nodes a side; the bed then replaces its middle node and is left with
    // cobble all round.
    game.fill({{-12, 0, 8}, {-10, 2, 10}}, "default:cobble");
    game.set_node({-11, 1, 9}, "beds:bed_bottom");
    game.set_node({-2, 0, 3}, "beds:bed_bottom");
    const keldrin::BuildingScan& scan = keldrin.building_scan;
    const keldrin::NodeData found = scan.scan_area_for_usable_nodes({-12, 0, 0}, {3, 2, 10});
    ASSERT_EQ(found.bed_type.size(), 2u);
    std::vector<keldrin::NodeEntry> beds = found.bed_type;
    // Puts the closet's bed at x -11 before the room's at x -2, whatever order the scan gave, so
    // that the first attempt is the one that must fail.
    std::ranges::sort(beds, [](const auto& a, const auto& b) { return a.node_pos.x < b.node_pos.x; });
    const auto entrance = scan.find_building_entrance(beds, outside);
    ASSERT_TRUE(entrance);
    EXPECT_EQ(entrance->door, (Pos{0, 0, 0}));
    EXPECT_TRUE(game.logged("Attempt 1 of 2 of finding entrance from bed failed."));
    EXPECT_TRUE(entrance->complete());

    // Seen from a village plot marker, the workplaces are the village's to hand over, and none are searched.
    game.set_node({5, 0, 3}, "keldrin:workplace_marker");
    game.set_node({-3, 0, -1}, "tarrowfold:plotmarker");
    // Both calls span the same box with its corners swapped. The scan starts from its first
    // corner, and workplaces are left out when a plot marker stands there.
    EXPECT_EQ(scan.scan_area_for_usable_nodes({3, 2, 6}, {-3, 0, -1}).workplace_type.size(), 1u);
    EXPECT_TRUE(scan.scan_area_for_usable_nodes({-3, 0, -1}, {3, 2, 6}).workplace_type.empty());
}

}  // namespace
}  // namespace tessalune::tarrowfold_npc
