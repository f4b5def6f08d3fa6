/*
 * Plans whole villages from a fixed seed and checks the rules that their plots, roads and field
 * tracks must keep. Planning holds what the planner needs; its plan() fills in centre, size and
 * type and lets generate_village write the result into the record's to_add_data, which the tests
 * then read. The tests check distances, order and overlaps, so they hold for a range of centres.
 * Others call generate_village directly, on a record that already holds a plan or a plot, to see
 * what it leaves alone.
 */
#include <gmock/gmock.h>

#include "mods/tarrowfold/layout.h"
#include "mods/tarrowfold/tests/test_design.h"

namespace tessalune::tarrowfold {
namespace {

struct Planning {
    Configuration config;
    TestDesign design;
    Translator translate{"tarrowfold"};
    VillageNoise noise{42};

    // Put together anew for each call, so a test can change `design` between two plannings. The
    // seed 42 is the same as that of `noise`; both describe one world.
    LayoutContext context() { return {config, world_seed_part(42), design, translate}; }

    VillageRecord plan(int x, int z, int size, std::string type) {
        VillageRecord village{.vx = x, .vz = z, .vs = size, .vh = 6, .village_type = std::move(type)};
        generate_village(village, noise, context());
        return village;
    }
};

struct Centre {
    int x, z, size;
    std::string_view type;
};
constexpr Centre centres[] = {
    {0, 0, 40, "velm"},           {517, -230, 25, "velm"},       {-1400, 950, 60, "velm"},
    {3000, 3000, 30, "medieval"}, {-777, -3333, 60, "medieval"}, {120, 4444, 45, "medieval"},
};

// Plots that only touch do not overlap: with x 0 and width 5, a neighbour at x 5 fails the test 5
// < 0 + 5. Height is not looked at.
bool overlaps(const PlotEntry& a, const PlotEntry& b) {
    return a.x < b.x + b.bsizex && b.x < a.x + a.bsizex && a.z < b.z + b.bsizez && b.z < a.z + a.bsizez;
}

TEST(Layout, BuildingsStandInTheCoreApartFromEachOtherAndOneNodeFromTheirRoad) {
    for (const auto& [x, z, size, type] : centres) {
        Planning planning;
        const VillageRecord village = planning.plan(x, z, size, std::string(type));
        const std::vector<PlotEntry>& plots = village.to_add_data.bpos;
        ASSERT_GT(plots.size(), 10) << village.id();
        // Collected in a pass of its own, because a road comes after its plots in the list and the
        // loop below needs it while looking at them.
        std::map<int, const PlotEntry*> roads;
        for (const PlotEntry& plot : plots) {
            if (plot.is_road()) {
                roads[plot.road_nr] = &plot;
            }
        }
        // The map is sorted by number, so its last key is the highest: roads 1, 2 and 4 would give
        // 3 against 4.
        EXPECT_EQ(roads.size(), roads.rbegin()->first) << "roads are numbered from 1 without gaps";
        std::set<int> finished_roads;
        for (std::size_t i = 0; i < plots.size(); ++i) {
            const PlotEntry& plot = plots[i];
            EXPECT_EQ(plot.y, 6);
            if (plot.is_road()) {
                finished_roads.insert(plot.road_nr);
                continue;
            }
            // A road's plots come before the road itself.
            EXPECT_FALSE(finished_roads.contains(plot.road_nr)) << village.id();
            // The lowest bit of `corner` picks the far end in x and the next bit that in z, so
            // corner 2 is x, z + bsizez.
            for (int corner = 0; corner < 4; ++corner) {
                EXPECT_TRUE(planning.noise.inside_village(plot.x + (corner & 1) * plot.bsizex,
                                                          plot.z + (corner >> 1) * plot.bsizez, village));
            }
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(overlaps(plot, plots[j])) << village.id() << " plots " << j + 1 << ", " << i + 1;
            }
            const PlotEntry& road = *roads.at(plot.road_nr);
            const bool road_along_x = road.bsizex > road.bsizez;
            // Side 1 lies at the higher coordinate, so the gap is measured from the road's far
            // edge there and from the plot's far edge on the other side. A road at z 10 of width 3
            // ends at 13, and a plot at z 14 has the gap of 1.
            const int gap =
                road_along_x
                    ? (plot.side == 1 ? plot.z - (road.z + road.bsizez) : road.z - (plot.z + plot.bsizez))
                    : (plot.side == 1 ? plot.x - (road.x + road.bsizex) : road.x - (plot.x + plot.bsizex));
            EXPECT_EQ(gap, 1) << village.id() << " plot " << i + 1;
            EXPECT_EQ(plot.o, road_along_x ? (plot.side == 1 ? 3 : 1) : (plot.side == 1 ? 0 : 2));
        }
        EXPECT_TRUE(plots.back().is_road() || village.village_type == "medieval");

        // The main road runs out of the village's land at both ends.
        const PlotEntry& main_road = *roads.at(1);
        EXPECT_FALSE(planning.noise.inside_village_area(main_road.x, main_road.z, village));
        EXPECT_FALSE(planning.noise.inside_village_area(main_road.x + main_road.bsizex - 3,
                                                        main_road.z + main_road.bsizez - 1, village));
    }
}

TEST(Layout, AVillageGetsThePlanItsCentreSaysAndKeepsIt) {
    Planning planning;
    VillageRecord village = planning.plan(-1400, 950, 60, "velm");
    // A second set of objects shows that the plan follows from seed and record alone and not from
    // what was planned before.
    Planning elsewhere;
    EXPECT_EQ(elsewhere.plan(-1400, 950, 60, "velm"), village);
    EXPECT_FALSE(village.name.empty());
    ASSERT_EQ(village.to_add_data.plantlist.size(), 2);
    EXPECT_EQ(village.to_add_data.plantlist[0], (village_records::PlantChoice{11, 250}));
    EXPECT_EQ(village.to_add_data.plantlist[1], (village_records::PlantChoice{12, 3}));

    // Made once: a different catalogue later renews only the name.
    const village_records::VillagePlan plan = village.to_add_data;
    // With this setting a fresh plan would come out differently, so equality shows that the
    // existing one was kept.
    planning.design.only_building = 2;
    generate_village(village, planning.noise, planning.context());
    EXPECT_EQ(village.to_add_data, plan);
}

TEST(Layout, FieldTracksRunBetweenThePlotsOfMedievalVillagesOnly) {
    Planning planning;
    const VillageRecord medieval = planning.plan(-777, -3333, 60, "medieval");
    const std::vector<DirtRoad>& tracks = medieval.to_add_data.dirt_roads;
    EXPECT_FALSE(tracks.empty());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // Written as a plot so that overlaps() can take it; the other fields don't matter there.
        const PlotEntry track{
            .x = tracks[i].x, .z = tracks[i].z, .bsizex = tracks[i].bsizex, .bsizez = tracks[i].bsizez};
        EXPECT_EQ(tracks[i].y, 6);
        for (const PlotEntry& plot : medieval.to_add_data.bpos) {
            EXPECT_FALSE(overlaps(track, plot));
        }
        for (std::size_t j = 0; j < i; ++j) {
            const PlotEntry other{
                .x = tracks[j].x, .z = tracks[j].z, .bsizex = tracks[j].bsizex, .bsizez = tracks[j].bsizez};
            // Tracks may cross but not lie on each other: o 0 and 2 run the same way, as do 1 and
            // 3, and only such pairs are forbidden to overlap.
            EXPECT_FALSE(overlaps(track, other) && tracks[i].o % 2 == tracks[j].o % 2);
        }
    }
    EXPECT_TRUE(planning.plan(0, 0, 40, "velm").to_add_data.dirt_roads.empty());
}

TEST(Layout, ALoneHouseKeepsItsPlotAndGetsGrassAroundIt) {
    Planning planning;
    VillageRecord house{
        .vx = 10, .vz = 10, .vs = 16, .vh = 10, .village_type = "velm", .is_single_house = true};
    // The plot is in the record before planning, with road_nr 0 as no road leads to it, and must
    // come back unchanged as the only entry.
    const PlotEntry plot{.x = 5, .y = 10, .z = 6, .btype = 1, .bsizex = 7, .bsizez = 5, .road_nr = 0};
    house.to_add_data.bpos = {plot};
    generate_village(house, planning.noise, planning.context());
    EXPECT_EQ(house.to_add_data.bpos, std::vector{plot});
    EXPECT_TRUE(house.to_add_data.dirt_roads.empty());
    // The second plant choice is 30 here, where the village planned above has 3.
    EXPECT_EQ(house.to_add_data.plantlist[1], (village_records::PlantChoice{12, 30}));
    EXPECT_THAT(plain_text(house.name), testing::StartsWith("House "));
    EXPECT_FALSE(house.to_add_data.replacements.empty());
}

TEST(Layout, AVillageTypeThatGivesNoBuildingGetsItsMainRoadAlone) {
    Planning planning;
    // Without buildings the planner must come to an end by itself; the main road is laid all the
    // same.
    planning.design.gives_nothing = true;
    const VillageRecord village = planning.plan(0, 0, 40, "velm");
    ASSERT_EQ(village.to_add_data.bpos.size(), 1);
    EXPECT_TRUE(village.to_add_data.bpos[0].is_road());
    EXPECT_EQ(planning.design.choices, 2);
}

TEST(Layout, CountsThePlotsWhereSomebodyLivesOrWorks) {
    Planning planning;
    VillageRecord village;
    // Building 3 stands on two plots, and a road and the number 99 are mixed in, so six entries
    // give a count of 3.
    for (const int building : {1, 2, 3, 3, PlotEntry::road, 99}) {
        village.to_add_data.bpos.push_back({.btype = building});
    }
    EXPECT_EQ(count_inhabitated_buildings(village, planning.design), 3);
}

}  // namespace
}  // namespace tessalune::tarrowfold
