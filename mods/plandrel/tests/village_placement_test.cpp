/*
 * Runs village placement on a small village and checks what lands in the buffer and later in the
 * world. Placement writes the nodes of one writable area into the buffer and returns the work left
 * over, such as chests, metadata and construction calls. The buffer is then written to the world,
 * and only after that are those lists handed back to placement, since they act on nodes that must
 * already stand there. Beds and added replacements go into the village record itself and so carry
 * over from one area to the next.
 */
#include "engine/server/server.h"
#include "engine/world/world.h"
#include "mods/plandrel/tests/placement_fixture.h"

namespace tessalune::plandrel {
namespace {

using village_records::PlotEntry;
using village_records::VillageRecord;

/// A village of the test cottage, turned a quarter so that it spans x 10 to 15, a road plot, and a field
/// track, with the stand-in catalogue installed.
struct VillageWorld : PlacementWorld {
    VillageWorld() {
        // The first plot refers to this entry by its btype of 1, so key and plot must change
        // together.
        catalogue.buildings[1] = plandrel().reader.analyze_file(path("cottage_1_90"));
        catalogue.road = id("default:cobble");
        plandrel().rules.village = &catalogue;
        village.village_type = "medieval";
        village.to_add_data.replacements = {{"default:cobble", "default:stonebrick"}};
        // The house covers x 10 to 15 (10 + 6 - 1) and z 10 to 14, the road plot x 20 to 23 and z
        // 20 to 21. The coordinates in the tests follow from these numbers.
        village.to_add_data.bpos = {
            PlotEntry{.x = 10, .y = 10, .z = 10, .btype = 1, .bsizex = 6, .bsizez = 5, .brotate = 1, .o = 0},
            PlotEntry{.x = 20, .y = 12, .z = 20, .bsizex = 4, .bsizez = 2},
        };
        village.to_add_data.dirt_roads = {{.x = 20, .y = 14, .z = 30, .bsizex = 3, .bsizez = 2}};
        // Eight is the lowest count at which the village road is laid; with 7 the road plot stays
        // air.
        village.anz_buildings = 8;
    }
    // The package, which the look-up finds or throws for, is there for as long as the world.
    ~VillageWorld() { plandrel().rules.village = nullptr; }  // NOLINT(bugprone-exception-escape)

    // Calls share one village and one buffer, so their effects add up. The result is empty when no
    // catalogue is installed.
    std::optional<ExtraCalls> place(const Area& writable) {
        return plandrel().placement.place_buildings(village, writable, buffer, cid, "160:-320");
    }

    // The rules hold a bare pointer to this member. The destructor's body clears it before the
    // members are destroyed, so the package is not left pointing at a dead catalogue.
    Catalogue catalogue;
    VillageRecord village;
};

TEST(PlaceBuildings, WritesEachPartOfABuildingOnceByTheChunkThatHoldsIt) {
    VillageWorld world;
    // The border between x 12 and 13 runs through the house, so neither call can write it whole.
    const Area west = {{0, 0, 0}, {12, 29, 39}};
    const Area east = {{13, 0, 0}, {39, 29, 39}};

    const auto first = world.place(west);
    ASSERT_TRUE(first);
    EXPECT_EQ(world.name_at({10, 11, 12}), "doors:door_wood_a") << "the front door, turned to low x";
    EXPECT_EQ(world.name_at({13, 10, 12}), "air") << "the east chunk is left to itself";
    // A mark inside the finished west part of the house: an east call that wrote beyond its own
    // area would replace it with the building's node.
    world.buffer.set({11, 11, 12}, world.id("default:mese"));

    const auto second = world.place(east);
    ASSERT_TRUE(second);
    EXPECT_EQ(world.name_at({11, 11, 12}), "default:mese") << "a change in the west chunk stays";
    EXPECT_EQ(world.name_at({13, 10, 12}), "default:wood");
    EXPECT_EQ(world.name_at({15, 10, 12}), "default:stonebrick") << "the village's cobble, in the east";
    EXPECT_EQ(world.name_at({15, 11, 12}), "default:stonebrick");

    // Every chest, door and construction handler once, in the chunk that holds it.
    const auto chests = [](const ExtraCalls& calls) {
        std::vector<Pos> positions;
        for (const ExtraCalls::Chest& chest : calls.chests) {
            positions.push_back(chest.pos);
        }
        return positions;
    };
    // A chest reported by both calls, or lost at the border, would change this sum.
    EXPECT_EQ(chests(*first).size() + chests(*second).size(), 2);
    for (const Pos pos : chests(*first)) {
        EXPECT_TRUE(west.contains(pos));
    }
    for (const Pos pos : chests(*second)) {
        EXPECT_TRUE(east.contains(pos));
        EXPECT_EQ(world.name_at(pos), "default:chest");
    }
    const PlotEntry& house = world.village.to_add_data.bpos[0];
    ASSERT_EQ(house.beds.size(), 1) << "the bed, listed once over both chunks";
    EXPECT_EQ(world.name_at(house.beds[0].pos), "beds:bed_top");
    EXPECT_TRUE(first->beds.empty() && second->beds.empty()) << "beds live in the plot, not the chunk's work";

    // Placing the same area again must find the bed already listed.
    world.place(west);
    EXPECT_EQ(world.village.to_add_data.bpos[0].beds.size(), 1);
    // The lava pair was not set by the fixture but added by placement, and after three calls it is
    // still there just once.
    EXPECT_EQ(world.village.to_add_data.replacements,
              (village_records::ReplacementList{{"default:cobble", "default:stonebrick"},
                                                {"default:lava_source", "default:water_source"}}))
        << "the generator's own pairs are kept once, however many chunks the village spans";
}

TEST(PlaceBuildings, LaysVillageRoadsOnlyInVillagesOfEightBuildings) {
    struct Case {
        int buildings;
        // Serves only as a flag: any value makes the loop give the plot gravel, whose id is not
        // known until the world exists.
        std::optional<ContentId> material;
        std::string road;
    };
    // Seven buildings give no road, eight give the catalogue's cobble, and a plot's own material
    // goes before the catalogue's. The village's replacement of cobble by stonebrick does not
    // reach the road.
    for (const auto& [buildings, material, road] :
         {Case{7, std::nullopt, "air"}, Case{8, std::nullopt, "default:cobble"},
          Case{8, ContentId{}, "default:gravel"}}) {
        VillageWorld world;
        world.village.anz_buildings = buildings;
        if (material) {
            world.village.to_add_data.bpos[1].road_material = world.id("default:gravel");
        }
        world.place(world.buffer.area());
        EXPECT_EQ(world.name_at({21, 12, 21}), road) << buildings;
        EXPECT_EQ(world.name_at({23, 12, 20}), road) << buildings;

        world.plandrel().placement.place_dirt_roads(world.village, world.buffer.area(), world.buffer,
                                                    world.id("default:dirt"));
        EXPECT_EQ(world.name_at({22, 14, 31}), "default:dirt") << "field tracks in every village";
        // The track is 3 long in x and 2 in z.
        EXPECT_EQ(world.param2_at({22, 14, 31}), 1) << "longer along x";
        // The track starts at z 30 and is 2 deep, so z 32 is the first row beyond it.
        EXPECT_EQ(world.name_at({22, 14, 32}), "air");
    }
}

TEST(PlaceBuildings, NeedsTheVillageGenerator) {
    VillageWorld world;
    world.plandrel().rules.village = nullptr;
    EXPECT_EQ(world.place(world.buffer.area()), std::nullopt);
    EXPECT_EQ(world.name_at({10, 11, 12}), "air");
}

TEST(VillagePlacement, BuildsAndSetsUpWhatTheBufferWroteOnceItIsInTheWorld) {
    VillageWorld world;
    World& map = world.game.server().world;
    const Area area = {{0, 0, 0}, {39, 29, 39}};
    map.load_area(area);
    const auto calls = world.place(area);
    map.write_buffer(world.buffer, area);
    // Placing touched no more than the buffer: the marker's texts wait for it to be in the world.
    EXPECT_FALSE(map.find_meta({9, 11, 14}));
    world.plandrel().placement.set_meta(calls->meta);
    world.plandrel().placement.call_on_construct(calls->on_constr);
    ASSERT_FALSE(calls->chests.empty());
    EXPECT_EQ(map.meta(calls->chests[0].pos).inventory.size("main"), 32);
    // The plot marker in front of the house keeps what placement told it.
    EXPECT_EQ(map.node(Pos{9, 11, 14}).name(), "tarrowfold:plotmarker");
    EXPECT_EQ(map.meta({9, 11, 14}).get_int("plot_nr"), 1);
    EXPECT_EQ(map.meta({9, 11, 14}).get_string("village_id"), "160:-320");

    // A lower door half written in bulk, hinged on the right.
    const Pos door = {30, 12, 30};
    map.swap_node(door, "doors:door_wood_b", 1);
    map.meta(door).set_int("right", 1);
    // The second door differs only in its hinge value. Setup must skip it wholly, adding neither a
    // state nor an upper half.
    const Pos odd = {32, 12, 30};
    map.swap_node(odd, "doors:door_wood_b", 1);
    map.meta(odd).set_int("right", 4);
    world.plandrel().placement.call_door_setup(
        {{door, world.id("doors:door_wood_b"), 1}, {odd, world.id("doors:door_wood_b"), 1}});
    EXPECT_EQ(map.meta(door).get_int("state"), 2);
    EXPECT_EQ(map.node(door.offset(0, 1, 0)).name(), "doors:hidden");
    EXPECT_EQ(map.node(door.offset(0, 1, 0)).param2, 0);
    EXPECT_FALSE(map.meta(odd).has("state")) << "a hinge that is neither side is left alone";
    EXPECT_EQ(map.node(odd.offset(0, 1, 0)).name(), "air");
}

TEST(VillagePlacement, ClearsAPlotAboveItsGround) {
    VillageWorld world;
    World& map = world.game.server().world;
    const Area box = {{0, 5, 0}, {2, 8, 2}};
    map.load_area(box.grown(1));
    for (const Pos pos : box) {
        map.set_node(pos, "default:wood");
    }
    // The box spans y 5 to 8 and the ground is 6. Layer 5 becomes dirt, which the pair turns into
    // sand, layer 6 keeps its wood, and layer 7 is emptied.
    world.plandrel().placement.clear_area(box.min, box.max, 6, {{"default:dirt", "default:sand"}});
    EXPECT_EQ(map.node(Pos{1, 5, 1}).name(), "default:sand") << "below the ground, the replaced dirt";
    EXPECT_EQ(map.node(Pos{1, 6, 1}).name(), "default:wood") << "the ground layer stays";
    EXPECT_EQ(map.node(Pos{1, 7, 1}).name(), "air");

    // Ground 20 lies above the top at 8 and falls back to 5. Layer 5 is now the one kept, still
    // sand from the first call, and layer 6 counts as above ground.
    world.plandrel().placement.clear_area(box.min, box.max, 20, {});
    EXPECT_EQ(map.node(Pos{1, 5, 1}).name(), "default:sand") << "a ground above the box is the box's bottom";
    EXPECT_EQ(map.node(Pos{1, 6, 1}).name(), "air");
}

}  // namespace
}  // namespace tessalune::plandrel
