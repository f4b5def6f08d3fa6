/*
 * Checks the search that leads from the beds of a drawn house through its doors to the open front.
 * A plan becomes a record, some tests alter cells of it, and find_all_front_doors answers with one
 * set of paths for each door: a path for each bed, in the order of the beds, then the shared way
 * from the door to the point outside. Some tests also hold that the call leaves the record and the
 * pathfinder's limit as it found them.
 */
#include "mods/mob_world_interaction/mob_world_interaction.h"
#include "mods/mob_world_interaction/tests/plan.h"
#include "tools/testing/test_world.h"

namespace tessalune::mob_world_interaction {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

struct FrontDoors : testing::Test {
    // The world must stay declared before the reference into it, since members are initialised in
    // this order. Each test gets a fresh fixture, so a changed path limit does not carry over.
    TestWorld game{{.settings = {"log_level=info"}}};
    MobWorldInteraction& interaction = game.package<MobWorldInteraction>();
};

const std::map<char, Plan::Key> house_legend = {
    {'#', {"default:stone"}},
    {'D', {"doors:door_wood_a"}},
    {'h', {"doors:hidden"}},
    {'B', {"beds:bed_top", 2}},
};

/// A room with two beds behind a porch on its front, the low x side: walls from x 2 to 8, a front door at
/// (2, 2, 4) and `back`, a door or wall, at (8, 2, 4).
Plan house(char back = '#') {
    const std::string wall = ".#######";
    const std::vector<std::string> walls = {
        wall, ".#.....#", ".#.....#", std::string(".D.....") + back, ".#.....#", ".#.....#", wall,
    };
    std::vector<std::string> floor = walls;
    // Text indexes count from 0 and positions from 1: row 1, column 5 is the bed at (6, 2, 2), and
    // row 5 the one at (6, 2, 6). `beds` below must be kept in step with these.
    floor[1][5] = 'B';
    floor[5][5] = 'B';
    std::vector<std::string> upper = walls;
    // The copied layer still has a `D` here, so the cell over each door is replaced by the door's
    // hidden upper half.
    upper[3][1] = 'h';
    upper[3][7] = back == 'D' ? 'h' : '#';
    return {.legend = house_legend,
            .layers = {{}, floor, upper, std::vector<std::string>(7, "########")},
            .orients = {0}};
}

const std::vector<Pos> beds = {{6, 2, 2}, {6, 2, 6}};

TEST_F(FrontDoors, LeadEveryBedThroughTheOneDoorAndOnOutside) {
    auto record = building(house());
    const auto doors = interaction.find_all_front_doors(record, beds);
    ASSERT_TRUE(doors);
    ASSERT_THAT(*doors, SizeIs(1));
    const DoorPaths& paths = doors->front();
    ASSERT_THAT(paths, SizeIs(3));
    for (int bed = 0; bed < 2; ++bed) {
        const BuildingPath& path = paths[bed];
        ASSERT_THAT(path, SizeIs(testing::Ge(3))) << bed;
        EXPECT_EQ(path.front(), (BuildingPosition{6, 2, bed == 0 ? 2 : 6, inside_marker, 2}));
        EXPECT_EQ(path[path.size() - 2], (BuildingPosition{2, 2, 4, 1}));
        EXPECT_EQ(path.back(), (BuildingPosition{1, 2, 4, 0}));
        // Covers the steps strictly between bed and door: 1 to 3 in a path of 6 positions. Adding
        // 2 on the left avoids subtracting from an unsigned size.
        for (std::size_t step = 1; step + 2 < path.size(); ++step) {
            EXPECT_EQ(path[step].facing, 0);
        }
    }
    // The shared way begins where each bed's path ended and stops at x 0, in front of the house.
    EXPECT_THAT(paths.back(), ElementsAre(BuildingPosition{1, 2, 4, 0}, BuildingPosition{0, 2, 4, 0}));
    EXPECT_TRUE(game.logged("--> success: front door found at (2,2,4) <--"));
}

TEST_F(FrontDoors, FindTheBackDoorOnceTheFrontDoorIsShut) {
    auto record = building(house('D'));
    // The search takes the record itself, so a copy is kept to show that nothing in it has changed
    // afterwards.
    const auto before = record;
    interaction.pathfinder.max_path_length = 123;
    const auto doors = interaction.find_all_front_doors(record, beds);
    ASSERT_TRUE(doors);
    ASSERT_THAT(*doors, SizeIs(2));
    // The last position but one is the door, here the back door at x 8.
    EXPECT_EQ((*doors)[1][0][(*doors)[1][0].size() - 2], (BuildingPosition{8, 2, 4, 1}));
    EXPECT_EQ(record.nodenames, before.nodenames);
    EXPECT_EQ(record.scm_data_cache, before.scm_data_cache);
    EXPECT_EQ(interaction.pathfinder.max_path_length, 123);
    EXPECT_TRUE(game.logged("2 front doors found. orients: 0 yoff: 0 ground: 1"));
}

TEST_F(FrontDoors, ABedWithoutAPlaceToStandLeavesNoCommonDoor) {
    auto record = building(house());
    // The first bed is walled in by wardrobes.
    for (const Pos cell : {Pos{4, 1, 1}, Pos{6, 1, 1}, Pos{5, 1, 2}}) {
        // Grid cells count from 0, so {4, 1, 1} is the place (5, 2, 2). The three cells close the
        // sides of the bed at (6, 2, 2) that the wall at z 1 leaves open.
        record.scm_data_cache.set(cell, {record.name_index("default:wood"), 0});
    }
    interaction.pathfinder.max_path_length = 77;
    const auto doors = interaction.find_all_front_doors(record, beds);
    ASSERT_TRUE(doors);
    ASSERT_THAT(*doors, SizeIs(1));
    // The bed without a way out keeps its place as an empty path, so indexes still match the beds.
    EXPECT_THAT(doors->front()[0], IsEmpty());
    EXPECT_THAT(doors->front()[1], SizeIs(testing::Ge(3)));
    EXPECT_EQ(interaction.pathfinder.max_path_length, 77);
    EXPECT_TRUE(game.logged("NO place to stand"));
    EXPECT_TRUE(game.logged("<<< NO COMMON FRONT DOOR FOUND >>>"));
}

TEST_F(FrontDoors, AnOpenShelterLeadsStraightOutAndATentThroughItsMat) {
    for (const char entrance : {'.', 'M'}) {
        auto record = building(house());
        const Pos door = {2, 2, 4};
        if (entrance == '.') {
            // Both cells of the doorway change, (2, 2, 4) and the one above it.
            record.scm_data_cache.clear(door.offset(-1, -1, -1));
            record.scm_data_cache.clear(door.offset(-1, 0, -1));
        } else {
            record.scm_data_cache.set(door.offset(-1, -1, -1),
                                      {record.name_index("cottages:sleeping_mat"), 8});
            record.scm_data_cache.set(door.offset(-1, 0, -1),
                                      {record.name_index("cottages:sleeping_mat"), 8});
        }
        const auto doors = interaction.find_all_front_doors(record, {beds.front()});
        ASSERT_TRUE(doors);
        const DoorPaths& paths = doors->front();
        ASSERT_THAT(paths, SizeIs(2));
        if (entrance == '.') {
            // With no door to pass, the bed's path itself runs to the outside point and the shared
            // way is empty.
            EXPECT_EQ(paths[0].back(), (BuildingPosition{0, 2, 4, 0}));
            EXPECT_THAT(paths[1], IsEmpty());
        } else {
            EXPECT_EQ(paths[0][paths[0].size() - 2], (BuildingPosition{2, 2, 4, 1}));
        }
    }
}

TEST_F(FrontDoors, NeedAGridAFrontAndSomewhereInside) {
    auto record = building(house());
    EXPECT_EQ(interaction.find_all_front_doors(record, {}), std::nullopt);
    village_records::BuildingRecord empty;
    EXPECT_EQ(interaction.find_all_front_doors(empty, beds), std::nullopt);
    record.orients.clear();
    EXPECT_FALSE(interaction.find_nearest_front_door(record, beds));
    // A record without orients gives an empty list, whereas no beds or no grid gives no list at
    // all.
    EXPECT_THAT(interaction.find_all_front_doors(record, beds), testing::Optional(IsEmpty()));
    EXPECT_EQ(record.nodenames, building(house()).nodenames);
}

TEST(OutsidePoint, LiesMidwayAlongTheFrontOnTheGround) {
    village_records::BuildingRecord record;
    record.size = {5, 3, 8};
    record.yoff = -1;
    // Half the length is rounded up: a size of 5 gives x 3 and 8 gives z 4. The far sides lie one
    // past the size, at x 6 and z 9, and a yoff of -1 lifts the point to y 3. A front outside 0 to
    // 3 gives (-1, 3, -1).
    const std::pair<int, Pos> cases[] = {
        {0, {0, 3, 4}}, {1, {3, 3, 0}}, {2, {6, 3, 4}}, {3, {3, 3, 9}}, {7, {-1, 3, -1}},
    };
    for (const auto& [front, outside] : cases) {
        record.orients = {front};
        EXPECT_EQ(outside_point(record), outside) << front;
    }
}

}  // namespace
}  // namespace tessalune::mob_world_interaction
