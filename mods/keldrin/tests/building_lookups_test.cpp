/*
 * Asks the building lookups directly about small scenes of nodes, without running any villager
 * program. Each test places its nodes or lists first and then compares the positions, counts or
 * kinds that come back. The scan belongs to the package of the fixture's world, so it sees exactly
 * the nodes a test has set.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::ElementsAre;

class BuildingLookups : public HouseTest {
protected:
    BuildingScan& scan = keldrin.building_scan;
};

TEST_F(BuildingLookups, ResettingNodeDataFreesItsPlacesAndClearsItsWorkplaces) {
    NodeData data;
    data.bed_type = {{{1, 0, 1}, "1234:Mira"}, {{3, 0, 1}, ""}};
    data.storage_type = {{{5, 0, 1}, ""}};
    data.workplace_type = {{.node_pos = {7, 0, 1}}};
    game.meta({1, 0, 1}).set_string(owner_mark, "1234:Mira");
    game.meta({1, 0, 1}).set_string(used_mark, USED);
    game.meta({7, 0, 1}).set_string("work_data", "x");
    // Two beds, one storage node and one workplace make 4; places whose metadata was never written
    // count as well.
    EXPECT_EQ(clear_metadata_usable_nodes_in_area(game->world, &data), 4);
    EXPECT_EQ(game.meta({1, 0, 1}).get_string(owner_mark), "");
    // The used mark is written back as "false", while the owner and the work data are emptied.
    EXPECT_EQ(game.meta({1, 0, 1}).get_string(used_mark), "false");
    EXPECT_EQ(game.meta({7, 0, 1}).get_string("work_data"), "");
    EXPECT_EQ(clear_metadata_usable_nodes_in_area(game->world, nullptr), 0);
}

TEST_F(BuildingLookups, TheWayInIsFoundAtTheDoorsOwnHeightAtAnyHeight) {
    for (const int y : {0, 5}) {
        // A bed behind a wall with a door, the way out beyond it.
        game.fill({{-3, y - 1, -3}, {3, y - 1, 8}}, "default:stone");
        // The wall goes up before the door, which then replaces two of its nodes. With the door at
        // z = 2 and the bed at z = 0, inside is z = 1 and outside is z = 3.
        game.fill({{-3, y, 2}, {3, y + 1, 2}}, "default:cobble");
        game.set_node({0, y, 2}, "doors:door_wood_a");
        game.set_node({0, y + 1, 2}, "doors:hidden");
        game.set_node({0, y, 0}, "beds:bed_bottom");
        const NodeEntry bed{{0, y, 0}, ""};
        const Pos outside{0, y, 5};
        for (const auto& entrance :
             {scan.find_building_entrance({bed}, outside), scan.find_bedroom_entrance(bed, outside)}) {
            ASSERT_TRUE(entrance) << y;
            EXPECT_EQ(entrance->door, (Pos{0, y, 2}));
            EXPECT_EQ(entrance->inside, (Pos{0, y, 1}));
            EXPECT_EQ(entrance->outside, (Pos{0, y, 3}));
        }
    }
}

TEST_F(BuildingLookups, AStairKnowsItsPlaceInAFlightAndOnlyALoneOneIsASeat) {
    // A flight up toward -z: its turn 1 has the next stair up at z - 1.
    game.set_node({0, 0, 0}, "stairs:stair_wood", 1);
    game.set_node({0, 1, -1}, "stairs:stair_wood", 1);
    game.set_node({0, 2, -2}, "stairs:stair_wood", 1);
    EXPECT_EQ(scan.is_in_staircase({0, 0, 0}), Staircase::bottom);
    EXPECT_EQ(scan.is_in_staircase({0, 1, -1}), Staircase::middle);
    EXPECT_EQ(scan.is_in_staircase({0, 2, -2}), Staircase::top);
    game.set_node({4, 0, 0}, "stairs:stair_wood", 1);
    EXPECT_EQ(scan.is_in_staircase({4, 0, 0}), Staircase::none);
    game.set_node({6, 0, 0}, "stairs:stair_wood", 0);
    // Stands alone like the stair at x = 4 but with turn 0, and is reported as unknown instead of
    // none.
    EXPECT_EQ(scan.is_in_staircase({6, 0, 0}), Staircase::unknown);
    EXPECT_EQ(scan.is_in_staircase({0, 5, 0}), std::nullopt) << "air is no stair";

    keldrin.places.nodes["sittable"].push_back("stairs:stair_wood");
    EXPECT_THAT(scan.find_sittable_nodes_nearby({3, 0, 0}, 2), ElementsAre(Pos{4, 0, 0}));
}

TEST_F(BuildingLookups, ADoorTellsItsSidesAndTheGroundFloorIsTwoNodesHigh) {
    game.set_node({0, 0, 0}, "doors:door_wood_a", 0);
    EXPECT_EQ(scan.find_node_in_front_and_behind_door({0, 0, 0}),
              (std::pair<Pos, Pos>{{0, 0, 1}, {0, 0, -1}}));
    // With stone on the +z side the pair comes back swapped, the free side now first.
    game.set_node({0, 0, 1}, "default:stone");
    EXPECT_EQ(scan.find_node_in_front_and_behind_door({0, 0, 0}),
              (std::pair<Pos, Pos>{{0, 0, -1}, {0, 0, 1}}));

    const std::vector<NodeEntry> beds = {{{0, 1, 0}, ""}, {{0, 3, 0}, ""}, {{0, 6, 0}, ""}};
    // Measured from y = 1, the beds at heights 1 and 3 are kept, and the one at 6 is too high.
    EXPECT_EQ(BuildingScan::filter_first_floor_nodes(beds, {0, 1, 0}).size(), 2u);
}

}  // namespace
}  // namespace tessalune::keldrin
