#include <gmock/gmock.h>

#include "mods/tarrowfold/road_tree.h"

namespace tessalune::tarrowfold {
namespace {

PlotEntry road(int x, int z, int size_x, int size_z, int number) {
    return {.x = x,
            .y = 6,
            .z = z,
            .btype = PlotEntry::road,
            .bsizex = size_x,
            .bsizez = size_z,
            .road_nr = number};
}
PlotEntry house(int x, int z, int road_number) {
    return {.x = x, .y = 6, .z = z, .btype = 1, .bsizex = 5, .bsizez = 5, .road_nr = road_number};
}

/// A main road along x, a branch off each side of it, a branch off the first branch, and a stump.
VillageTable village_with_branches() {
    VillageRecord village{.vx = 20, .vz = 12, .vs = 40};
    village.to_add_data.bpos = {
        house(2, 16, 1),           // 1
        house(20, 4, 1),           // 2
        road(0, 10, 40, 5, 1),     // 3: the main road
        house(14, 20, 2),          // 4
        road(10, 15, 3, 30, 2),    // 5: north of it
        road(30, -20, 3, 30, 3),   // 6: south of it
        house(34, -10, 3),         // 7
        road(13, 30, 20, 3, 4),    // 8: off road 2
        road(100, 100, 10, 3, 5),  // 9: a stump
        house(20, 33, 4),          // 10
        house(60, 60, 9),          // 11: at a road that is not there
    };
    VillageTable villages;
    villages.emplace(village.id(), village);
    return villages;
}

std::optional<int> parent(VillageTable& villages, int plot) {
    return villages.begin()->second.to_add_data.bpos[plot - 1].parent_road_plot;
}

TEST(RoadTree, LinksEachRoadToTheRoadItBranchesOffOnce) {
    VillageTable villages = village_with_branches();
    EXPECT_EQ(get_road_list(villages, "20:12"), (RoadList{3, 5, 6, 8, 9}));
    EXPECT_EQ(parent(villages, 3), 0);
    EXPECT_EQ(parent(villages, 5), 3);
    EXPECT_EQ(parent(villages, 6), 3);
    EXPECT_EQ(parent(villages, 8), 5);
    EXPECT_EQ(parent(villages, 9), std::nullopt);
    EXPECT_EQ(villages.begin()->second.to_add_data.bpos[2].xdir, true);
    EXPECT_EQ(villages.begin()->second.to_add_data.bpos[4].xdir, false);

    // The tree is there: a link taken away stays away until a recheck.
    villages.begin()->second.to_add_data.bpos[7].parent_road_plot.reset();
    get_road_list(villages, "20:12");
    EXPECT_EQ(parent(villages, 8), std::nullopt);
    get_road_list(villages, "20:12", true);
    EXPECT_EQ(parent(villages, 8), 5);

    EXPECT_TRUE(get_road_list(villages, "0:0").empty());
}

TEST(RoadTree, WalksFromARoadToAPlotOverTheRoadsBetween) {
    VillageTable villages = village_with_branches();
    const auto walk = [&](Pos from, int target) {
        return get_path_from_pos_to_plot_via_roads(villages, "20:12", from, target);
    };
    // Along the main road to a house on it: where the walk starts, the house's column, the step off the road.
    EXPECT_EQ(walk({5, 7, 12}, 1), (std::vector<Pos>{{5, 7, 14}, {5, 7, 14}, {5, 7, 16}}));
    // From one branch of the main road to another, over the main road; from a branch's branch back to it.
    EXPECT_EQ(walk({11, 6, 40}, 7)->size(), 5);
    EXPECT_EQ(walk({20, 6, 31}, 4)->size(), 4);
    // A plot at a road that is not there: the walk goes down to the main road and along it.
    EXPECT_EQ(walk({20, 6, 31}, 11)->size(), 5);

    // Next to a road means one node off its low side and two off its high side, and 4 nodes up or down.
    EXPECT_TRUE(walk({41, 6, 12}, 1));
    EXPECT_FALSE(walk({-2, 6, 12}, 1));
    EXPECT_TRUE(walk({5, 10, 12}, 1));
    EXPECT_FALSE(walk({5, 11, 12}, 1));
    // A stump is no road to start from.
    EXPECT_FALSE(walk({102, 6, 101}, 1));

    EXPECT_EQ(walk({5, 7, 12}, 99), std::vector<Pos>());
    EXPECT_EQ(get_path_from_pos_to_plot_via_roads(villages, "1:1", {5, 7, 12}, 1), std::vector<Pos>());
}

TEST(RoadTree, TheNextStepGoesToTheNearEdgeOrPastItToTheFarOne) {
    const PlotEntry rectangle{.x = 10, .z = 20, .bsizex = 4, .bsizez = 3};
    EXPECT_EQ(next_step_on_road_path({5, 0, 0}, true, rectangle), (Pos{10, 0, 0}));
    EXPECT_EQ(next_step_on_road_path({11, 0, 0}, true, rectangle), (Pos{13, 0, 0}));
    EXPECT_EQ(next_step_on_road_path({0, 0, 30}, false, rectangle), (Pos{0, 0, 22}));
}

}  // namespace
}  // namespace tessalune::tarrowfold
