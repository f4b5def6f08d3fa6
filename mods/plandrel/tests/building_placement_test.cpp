/*
 * Places buildings into a loaded map and reads back the nodes, their metadata and the counters at
 * the project's sign. A request names a file or carries a finished record, and its box must fit
 * the building after turning; the answer is an error text, or nothing on success. Full placement
 * writes the building and clears what the sign still asks for. Scaffolding marks the wanted nodes
 * and fills the sign's list of materials. SiteWorld supplies the map and a default building.
 */
#include "engine/server/server.h"
#include "engine/world/world.h"
#include "mods/plandrel/tests/placement_fixture.h"

namespace tessalune::plandrel {
namespace {

struct SiteWorld : PlacementWorld {
    // The base class has built the game by the time the map reference is bound. The area is loaded
    // before a test reads or writes nodes in it.
    SiteWorld() : map(game.server().world) { map.load_area({{0, 0, 0}, {40, 30, 40}}); }

    BuildingPlacement& placement() const { return plandrel().building_placement; }
    std::optional<std::string> place(PlacementRequest request) {
        // An empty name is replaced by the cottage, so a test that wants the empty name to arrive
        // has to call the placement directly, as the first one does.
        if (request.building_name.empty()) {
            request.building_name = path("cottage_1_90");
        }
        return placement().place_building_from_file_or_cache(std::move(request));
    }
    std::string at(Pos pos) const { return map.node(pos).name(); }

    World& map;
};

TEST(PlaceBuildingFromFile, NamesWhatKeepsItFromPlacing) {
    SiteWorld world;
    EXPECT_EQ(world.placement().place_building_from_file_or_cache({}),
              "No file name given. Cannot find the schematic.");
    EXPECT_EQ(world.place({.building_name = world.path("nowhere")}),
              "Failed to import schematic. Only .vxm and .we are supported!");
    // The cottage is 5 by 6 as stored: turned by a quarter it needs 6 by 5.
    EXPECT_EQ(
        world.place({.start_pos = {.x = 10, .y = 10, .z = 10}, .end_pos = {14, 13, 15}, .rotate = "90"}),
        "Size information about this building differs. Cannot place building.");
    // The size is compared before writing starts, so a refused request leaves the site as it was.
    EXPECT_EQ(world.at({10, 10, 10}), "air") << "nothing is written";
}

TEST(PlaceBuildingFromFile, TurnsByTheTextOrKeepsTheStartsTurn) {
    // An angle in the text wins over the start's own turn: 270 degrees are 3 quarters.
    EXPECT_EQ(quarter_turns("270", 0), 3);
    // No text at all means no turn, and the start's 2 is not used.
    EXPECT_EQ(quarter_turns(std::nullopt, 2), 0);
    // Text that is no quarter angle falls back to the start's turn.
    EXPECT_EQ(quarter_turns("2", 1), 1);
    // The fallback is reduced to a quarter as well: 6 leaves 2 after division by 4.
    EXPECT_EQ(quarter_turns("45", 6), 2);
}

TEST(PlaceBuildingFromFile, PlacesItWholeAndClearsTheProjectsNeeds) {
    SiteWorld world;
    const Pos sign = {5, 10, 5};
    // The sign begins with a leftover need of 9 wood, so an empty list at the end is the work of
    // the placement.
    world.map.meta(sign).inventory.set_size("needed", 48);
    world.map.meta(sign).inventory.set_stack("needed", 0, ItemStack("default:wood 9"));
    ASSERT_EQ(world.place({.start_pos = {.x = 10, .y = 10, .z = 10},
                           .end_pos = {15, 13, 14},
                           .rotate = "90",
                           .plotmarker_pos = sign}),
              std::nullopt);
    // The door is stored at {2, 1, 0}. The quarter turn brings stored z onto x and stored x onto
    // z, so it stands at 10 + 0, 10 + 1, 10 + 2.
    EXPECT_EQ(world.at({10, 11, 12}), "doors:door_wood_a");
    EXPECT_EQ(world.at({10, 10, 10}), "default:cobble") << "on the start position's layer, not buried";
    EXPECT_EQ(world.at({12, 11, 11}), "default:chest");
    EXPECT_EQ(world.map.meta({12, 11, 11}).inventory.size("main"), 32) << "built once it is in the world";
    EXPECT_EQ(world.map.meta(sign).get_int("nodes_to_dig"), 0);
    EXPECT_EQ(world.map.meta(sign).get_int("nodes_to_place"), 0);
    EXPECT_TRUE(world.map.meta(sign).inventory.is_empty("needed"));
    // The stacks are removed but the list keeps its 48 slots, ready for a later project.
    EXPECT_EQ(world.map.meta(sign).inventory.size("needed"), 48);
}

TEST(PlaceBuildingFromFile, LeavesTheCallersRecordAsItWas) {
    SiteWorld world;
    // The offset of -2 is there to be noticed if it were applied to the layer or changed in the
    // shared record.
    const std::shared_ptr<const BuildingRecord> cached =
        world.plandrel().reader.analyze_file(world.path("cottage_1_90"), {.building_data = {.yoff = -2}});
    // The two boxes, x from 10 to 14 and from 20 to 24, do not overlap, so the second check cannot
    // be met by nodes of the first placement.
    for (const int x : {10, 20}) {
        ASSERT_EQ(world.place(
                      {.start_pos = {.x = x, .y = 10, .z = 10}, .end_pos = {x + 4, 13, 15}, .binfo = cached}),
                  std::nullopt);
        EXPECT_EQ(world.at({x, 10, 10}), "default:cobble") << "on the start position's layer both times";
    }
    EXPECT_EQ(cached->yoff, -2);
    EXPECT_EQ(cached->axis, 1);
}

TEST(PlaceBuildingFromFile, SetsUpScaffoldingAndListsWhatIsNeeded) {
    SiteWorld world;
    const Pos sign = {5, 10, 5};
    // This is stored cell {1, 1, 1}, occupied before the scaffolding goes up so that one wanted
    // position is blocked.
    world.map.set_node({11, 11, 11}, "default:stone");
    ASSERT_EQ(world.place({.start_pos = {.x = 10, .y = 10, .z = 10},
                           .end_pos = {14, 13, 15},
                           .scaffolding_only = true,
                           .plotmarker_pos = sign}),
              std::nullopt);
    // The support node takes the place of the real one, and its metadata carries the name wanted
    // there.
    EXPECT_EQ(world.at({10, 10, 10}), "plandrel:support_setup");
    EXPECT_EQ(world.map.meta({10, 10, 10}).get_string("node_wanted"), "default:cobble");
    EXPECT_EQ(world.map.meta({10, 10, 10}).get_string("infotext"), "Needed: Cobblestone");

    // The bed's foot is wanted where stone stands: the stone stays, marked for digging from above.
    EXPECT_EQ(world.at({11, 11, 11}), "default:stone");
    const NodeMeta& mark = world.map.meta({11, 12, 11});
    EXPECT_EQ(world.at({11, 12, 11}), "plandrel:dig_here");
    EXPECT_EQ(mark.get_string("infotext"), "Dig the block below.");
    // The mark points back to the sign, which ties it to the project whose digging count it
    // belongs to.
    EXPECT_EQ(mark.get_string("chest_pos"), "(5,10,5)");
    EXPECT_EQ(world.map.meta(sign).get_int("nodes_to_dig"), 1);

    // The test never sized this list, so the placement has to set it up on its own.
    const Inventory& needed = world.map.meta(sign).inventory;
    int cobble = 0;
    int listed = 0;
    for (const ItemStack& stack : needed.list("needed")) {
        listed += stack.count();
        cobble += stack.name() == "default:cobble" ? stack.count() : 0;
    }
    // One full layer of the cottage has 5 * 6 = 30 cells, and the need for cobble goes beyond
    // that.
    EXPECT_GT(cobble, 30);
    EXPECT_EQ(world.map.meta(sign).get_int("nodes_to_place"), listed);
}

TEST(PlaceBuildingFromFile, ListsAtMost48Materials) {
    SiteWorld world;
    auto building = std::make_shared<BuildingRecord>();
    building->size = {50, 1, 1};
    building->scm_data_cache = village_records::CellGrid(building->size);
    const Content& content = world.game.server().content;
    for (const NodeDef* node : content.nodes()) {
        // Ordinary registered blocks without a construct callback are picked. The limit of 50 is
        // two more than the list can name.
        if (building->nodenames.size() < 50 && node->id != air_id && node->id != ignore_id &&
            node->drawtype == DrawType::normal && registered_node(content, node->name) &&
            !node->on_construct) {
            // The index is taken before the name is appended, so cell x and name x carry the same
            // number and each material occurs exactly once.
            const auto index = static_cast<std::uint16_t>(building->nodenames.size());
            building->scm_data_cache.set({index, 0, 0}, {.name = index});
            building->nodenames.push_back(node->name);
            // Each node is entered as something the player provides under its own name, which
            // keeps the 50 needs distinct.
            world.plandrel().supplies.player_can_provide[node->name] = node->name;
        }
    }
    ASSERT_EQ(building->nodenames.size(), 50);
    const Pos sign = {5, 10, 5};
    // The helper fills in the cottage's name here too, but the record in binfo is what gets
    // placed.
    ASSERT_EQ(world.place({.start_pos = {.x = 10, .y = 10, .z = 10},
                           .end_pos = {59, 10, 10},
                           .scaffolding_only = true,
                           .plotmarker_pos = sign,
                           .binfo = building}),
              std::nullopt);
    int listed = 0;
    for (const ItemStack& stack : world.map.meta(sign).inventory.list("needed")) {
        listed += stack.count();
    }
    EXPECT_EQ(listed, 48);
    // The counter follows the list and not the building: it says 48, although 50 cells are wanted.
    EXPECT_EQ(world.map.meta(sign).get_int("nodes_to_place"), 48);
}

TEST(PlaceBuildingFromFile, RestoresTheMetadataSavedBesideTheBuildingMirrored) {
    SiteWorld world;
    // A box 3 wide and 1 deep, a chest in its first cell.
    world.map.set_node({1, 5, 1}, "default:chest");
    world.map.meta({1, 5, 1}).inventory.set_stack("main", 0, ItemStack("default:apple"));
    world.map.set_node({2, 5, 1}, "default:wood");
    world.map.set_node({3, 5, 1}, "default:wood");
    // This writes the building together with its metadata, and the placement below depends on both
    // being there.
    ASSERT_TRUE(world.plandrel().node_meta.create_schematic_with_meta({1, 5, 1}, {3, 5, 1}, "bench_0_0"));

    ASSERT_EQ(world.place({.start_pos = {.x = 20, .y = 5, .z = 20},
                           .end_pos = {22, 5, 20},
                           .building_name = world.path("schems/bench_0_0"),
                           .axis = 1,
                           .mirror = true}),
              std::nullopt);
    // Mirroring along x moves stored cell 0 to 2, so the chest lands at 20 + 2 = 22. The saved
    // inventory has to make the same move, and the apple must not turn up at the unmirrored 20.
    EXPECT_EQ(world.at({22, 5, 20}), "default:chest");
    EXPECT_EQ(world.map.meta({22, 5, 20}).inventory.stack("main", 0).name(), "default:apple");
    EXPECT_FALSE(world.map.meta({20, 5, 20}).inventory.stack("main", 0).name() == "default:apple");
}

}  // namespace
}  // namespace tessalune::plandrel
