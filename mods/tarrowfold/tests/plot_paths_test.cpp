/*
 * Checks how a plot is matched with its building, and how paths in the building's own coordinates
 * come out in the world. Each test builds a fresh Hut whose tables are joined by key: the plot's
 * btype finds the building, and the building's short_file_name finds its paths. A test can
 * therefore change the plot without touching the others, as the turning test does.
 */
#include <gmock/gmock.h>

#include "mods/tarrowfold/plot_paths.h"

namespace tessalune::tarrowfold {
namespace {

using village_records::PlotEntry;

struct Hut {
    VillageTable villages;
    Buildings buildings;
    PathInfo path_info;

    Hut() {
        VillageRecord village{.vx = 100, .vz = 200};
        village.to_add_data.bpos = {
            {.x = 100, .y = 10, .z = 200, .btype = 3, .bsizex = 5, .bsizez = 7},
            {.x = 90, .y = 10, .z = 200, .btype = PlotEntry::road, .bsizex = 3, .bsizez = 30},
            {.x = 120, .y = 10, .z = 200, .btype = 8, .bsizex = 5, .bsizez = 7},
        };
        villages.emplace(village.id(), village);
        Building hut{.short_file_name = "tarrowfold/schems/hut"};
        hut.data.orients = {0};
        hut.all_entrances = std::vector<BuildingPosition>{{2, 1, 6, 1}};
        buildings.emplace(3, hut);
        // One door with three lists: the ways from bed 1 and bed 2, then the way on outside. Bed 2
        // has none of its own.
        path_info["tarrowfold/schems/hut"] = {{
            {{2, 1, 2, 2}, {2, 1, 3, 0}, {2, 1, 4, 1}},
            {},
            {{2, 1, 5, 0}, {2, 1, 6, 0}},
        }};
    }

    std::vector<Pos> path(int bed, int door = 1) {
        const auto world =
            get_path_from_bed_to_outside(villages, buildings, path_info, "100:200", 1, bed, door);
        std::vector<Pos> positions;
        for (const WorldPosition& place : world.value_or(std::vector<WorldPosition>())) {
            positions.push_back(place.pos);
        }
        return positions;
    }
};

TEST(PlotPaths, GiveThePlotItselfWithItsBuilding) {
    Hut hut;
    const auto found = get_plot_and_building_data(hut.villages, hut.buildings, "100:200", 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(&found->bpos, &hut.villages.at("100:200").to_add_data.bpos[0]);
    EXPECT_EQ(&found->building_data, &hut.buildings.at(3));
    // In turn: an unknown village, a plot number below 1, the road, a plot whose building 8 is not
    // in the table, and a number past the three plots.
    for (const auto& [village, plot] : {std::pair("1:1", 1), std::pair("100:200", 0), std::pair("100:200", 2),
                                        std::pair("100:200", 3), std::pair("100:200", 4)}) {
        EXPECT_FALSE(get_plot_and_building_data(hut.villages, hut.buildings, village, plot))
            << village << plot;
        EXPECT_TRUE(get_entrance_list(hut.villages, hut.buildings, village, plot).empty());
    }
}

TEST(PlotPaths, LeadFromABedThroughTheDoorAndOnOutside) {
    Hut hut;
    // Building coordinates count from 1, so (2, 1, 2) on the plot at (100, 10, 200) is (101, 10,
    // 201). The bed's three places come first, then the two outside.
    EXPECT_EQ(
        hut.path(1),
        (std::vector<Pos>{{101, 10, 201}, {101, 10, 202}, {101, 10, 203}, {101, 10, 204}, {101, 10, 205}}));
    // A bed without a way of its own, and the way on outside asked for itself.
    EXPECT_EQ(hut.path(2), (std::vector<Pos>{{101, 10, 204}, {101, 10, 205}}));
    EXPECT_EQ(hut.path(3), hut.path(2));
    EXPECT_TRUE(hut.path(4).empty());
    EXPECT_TRUE(hut.path(1, 2).empty());

    const auto inwards =
        get_path_from_outside_to_bed(hut.villages, hut.buildings, hut.path_info, "100:200", 1, 1, 1);
    ASSERT_TRUE(inwards);
    EXPECT_EQ(inwards->back().pos, (Pos{101, 10, 201}));
    EXPECT_EQ(inwards->front().pos, (Pos{101, 10, 205}));
}

TEST(PlotPaths, TurnWithTheBuildingOnItsPlot) {
    Hut hut;
    auto& plot = hut.villages.at("100:200").to_add_data.bpos[0];
    plot.brotate = 1;
    // A quarter turn swaps the sides, so 5 by 7 becomes 7 by 5 along with brotate. The entrance
    // then has x = 100 + 6 - 1 = 105 and z = 200 + 5 - 2 = 203.
    std::swap(plot.bsizex, plot.bsizez);
    const std::vector<WorldPosition> entrances = get_entrance_list(hut.villages, hut.buildings, "100:200", 1);
    ASSERT_EQ(entrances.size(), 1);
    // Building (2, 1, 6): x from its z, z from the far side back by its x.
    EXPECT_EQ(entrances[0].pos, (Pos{105, 10, 203}));
}

}  // namespace
}  // namespace tessalune::tarrowfold
