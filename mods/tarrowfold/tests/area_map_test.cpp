/*
 * Checks which code each column around a village gets and which plot or village it belongs to.
 * Plots go in first with a ring one column wide, tracks are laid over them, and the village pass
 * then fills columns that are still untouched. The order matters: a later plot or track replaces
 * an earlier mark, while the village pass leaves plots as they are. The tests read single columns
 * back or compare whole areas with values worked out anew.
 */
#include <gmock/gmock.h>

#include "mods/tarrowfold/area_map.h"

namespace tessalune::tarrowfold {
namespace {

const Area working{{-60, -48, -60}, {60, 63, 60}};

TEST(AreaMap, PlotsMarkTheirRingAndALaterPlotOrTrackWins) {
    VillageAreaMap map(working);
    // The road covers x 0 to 9 and z 0 to 2, the building x 2 to 5 and z 4 to 7. Their rings meet
    // on row z = 3, where the building's ring runs from x 1 to 6, so (3, 3) goes to the later plot
    // and (8, 3) stays with the road.
    const std::vector<PlotEntry> plots{
        {.x = 0, .z = 0, .btype = PlotEntry::road, .bsizex = 10, .bsizez = 3},
        {.x = 2, .z = 4, .btype = 7, .bsizex = 4, .bsizez = 4},
    };
    village_area_mark_buildings(map, 1, plots, false);
    EXPECT_EQ(map.at(5, 1).code, area_code::road);
    EXPECT_EQ(map.at(-1, 1).code, area_code::road_border);
    EXPECT_EQ(map.at(3, 5).code, area_code::building);
    EXPECT_EQ(map.at(3, 3).code, area_code::building_border) << "the later plot's ring over the road";
    EXPECT_EQ(map.at(8, 3).code, area_code::road_border);
    // The track lies on x = 1 from z = 3 to 8, the low x side of the building's ring, so both of
    // its ends replace a ring column.
    village_area_mark_dirt_roads(map, 1, {{.x = 1, .z = 3, .bsizex = 1, .bsizez = 6}});
    EXPECT_EQ(map.at(1, 3).code, area_code::dirt_road);
    EXPECT_EQ(map.at(1, 8).code, area_code::dirt_road);
    EXPECT_EQ(map.at(1, 3).list_position, 1);

    VillageAreaMap kept(working);
    village_area_mark_buildings(kept, 2, {{.x = 0, .y = 17, .z = 0, .btype = 7, .bsizex = 3, .bsizez = 3}},
                                true);
    for (const auto& [x, z] : {std::pair{-1, -1}, std::pair{1, 1}, std::pair{3, 0}}) {
        EXPECT_EQ(kept.at(x, z).code, area_code::kept_height) << x << "," << z;
        EXPECT_EQ(kept.at(x, z).kept_height, 17) << x << "," << z;
    }
    EXPECT_FALSE(kept.at(4, 0).marked);
}

TEST(AreaMap, EachColumnTakesTheBandOfTheLastVillageThatReachesIt) {
    const VillageNoise noise(11);
    const Noise blend(lone_house_blend_params(), 11);
    VillageRecord first{.vx = -10, .vz = 0, .vs = 20};
    VillageRecord second{.vx = 15, .vz = 5, .vs = 14};
    std::vector<VillageRecord*> villages{&first, &second};
    for (const bool terrain_blend : {true, false}) {
        VillageAreaMap map(working);
        village_area_mark_buildings(map, 1, {{.x = -12, .z = -2, .btype = 3, .bsizex = 5, .bsizez = 5}},
                                    false);
        village_area_mark_inside_village_area(map, villages, noise, blend, terrain_blend);
        std::set<double> seen;
        for (int x = working.min.x; x <= working.max.x; ++x) {
            for (int z = working.min.z; z <= working.max.z; ++z) {
                const AreaEntry& entry = map.at(x, z);
                ASSERT_TRUE(entry.marked);
                if (x >= -13 && x <= -7 && z >= -3 && z <= 3) {
                    continue;
                }
                const double n = noise.map_2d({{x, 0, z}, {x, 0, z}})[0];
                AreaEntry expected;
                // A later village that matches overwrites an earlier one. Positions count from 1,
                // hence the step back by one into the list.
                for (int position = 1; position <= 2; ++position) {
                    const double v = village_value(x, z, n, *villages[position - 1]);
                    if (v <= 40) {
                        expected = {.list_position = position, .code = 6};
                    } else if (v <= 80) {
                        expected = {.list_position = position, .code = 1};
                    } else if (v <= 160 && terrain_blend) {
                        // At v = 120 the fraction is 0.5 and the code -0.25. A column whose noise
                        // is -0.5 or less still goes to the village, but with code 0.
                        expected = {.list_position = position,
                                    .code = n > -0.5 ? -((v - 80) / 80) * ((v - 80) / 80) : 0.0};
                    }
                }
                EXPECT_EQ(entry.list_position, expected.list_position) << x << "," << z;
                EXPECT_DOUBLE_EQ(entry.code, expected.code) << x << "," << z;
                seen.insert(entry.code > 0 ? entry.code : entry.code < 0 ? -1 : 0);
            }
        }
        EXPECT_EQ(map.at(-10, 0).code, area_code::building) << "a plot keeps its own";
        EXPECT_TRUE(seen.contains(6) && seen.contains(1) && seen.contains(0));
        EXPECT_EQ(seen.contains(-1), terrain_blend);
    }
}

TEST(AreaMap, ALoneHouseMarksItsReserveFlatLandAndRingOnUntouchedColumnsOnly) {
    const VillageNoise noise(11);
    const Noise blend(lone_house_blend_params(), 11);
    // This village lies far outside the working area and puts the house in second place, so
    // position 2 in the map means the house.
    VillageRecord village{.vx = -500, .vz = -500, .vs = 20};
    VillageRecord house{.vx = 50, .vz = 0, .vs = 14, .is_single_house = true};
    // The plot covers x 46 to 52 and z -3 to 1 and its ring reaches x 53, so x = 54 is the first
    // column left for the village pass to fill.
    house.to_add_data.bpos.push_back({.x = 46, .z = -3, .btype = 5, .bsizex = 7, .bsizez = 5, .brotate = 0});
    std::vector<VillageRecord*> villages{&village, &house};
    VillageAreaMap map(working);
    village_area_mark_buildings(map, 2, house.to_add_data.bpos, false);
    village_area_mark_inside_village_area(map, villages, noise, blend, true);

    EXPECT_EQ(map.at(54, 0).code, area_code::building) << "the reserve's row beyond the ring";
    EXPECT_EQ(map.at(54, 0).list_position, 2);
    EXPECT_EQ(map.at(53, 0).code, area_code::building_border);
    EXPECT_EQ(map.at(50, 0).code, area_code::building);
    int ring = 0;
    int flat = 0;
    for (int x = working.min.x; x <= working.max.x; ++x) {
        for (int z = working.min.z; z <= working.max.z; ++z) {
            const AreaEntry& entry = map.at(x, z);
            EXPECT_NE(entry.code, area_code::free_core);
            EXPECT_NE(entry.code, area_code::dirt_road);
            if (entry.list_position == 2) {
                EXPECT_LE(std::hypot(x - 50, z), 14.01) << x << "," << z;
            }
            ring += entry.code < 0 ? 1 : 0;
            flat += entry.code == area_code::flat_land ? 1 : 0;
        }
    }
    EXPECT_GT(ring, 50);
    EXPECT_GT(flat, 0);
}

}  // namespace
}  // namespace tessalune::tarrowfold
