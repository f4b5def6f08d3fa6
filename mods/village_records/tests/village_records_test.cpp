/*
 * Checks that a village comes back from its stored form unchanged, that damaged input is refused
 * or trimmed, and that places inside a building land on the right node of its plot. The storage
 * tests share one sample village and damage copies of its stored form. The transform tests use
 * small plots whose results can be worked out by hand, with a stand-alone turn function in place
 * of a real rotation table.
 */
#include <gmock/gmock.h>

#include "mods/village_records/plot_transform.h"

namespace tessalune::village_records {
namespace {

// The house fills in the fields of a lived-in plot and the road those of a road, so that the round
// trip covers both. The road sets no `btype`, which leaves it at the default that is stored as
// "road".
VillageRecord sample_village() {
    VillageRecord village{.vx = -400, .vz = -1234, .vs = 30, .vh = 12, .village_type = "medieval"};
    village.name = "Ashford";
    village.optimal_height = 12;
    village.artificial_snow = false;
    village.nr = 3;
    village.anz_buildings = 9;
    village.ownerlist = {"ann"};
    PlotEntry house{.x = -410, .y = 12, .z = -1240, .btype = 7, .bsizex = 9, .bsizez = 7, .brotate = 1};
    house.mirror = true;
    house.o = 3;
    house.road_nr = 2;
    house.side = 2;
    house.beds.push_back({.pos = {-405, 13, -1237}, .p2 = 2, .bnr = 1, .first_name = "Maud", .gender = "f"});
    house.workplaces.push_back({{-404, 13, -1236}, 41, 3});
    house.worker = Worker{.works_as = "smith", .title = "coppersmith", .lives_at = 1};
    house.can_edit = {"bob"};
    PlotEntry road{.x = -420, .y = 12, .z = -1234, .bsizex = 40, .bsizez = 4, .road_nr = 1};
    road.road_material = 55;
    road.xdir = true;
    road.parent_road_plot = 0;
    village.to_add_data.bpos = {house, road};
    village.to_add_data.replacements = {{"default:dirt", "default:dirt_with_grass"}};
    village.to_add_data.dirt_roads = {{.x = -430, .y = 12, .z = -1230, .bsizex = 3, .bsizez = 2, .o = 0}};
    village.to_add_data.plantlist = {{.id = 21, .p = 250}, {.id = 30, .p = 1}};
    return village;
}

TEST(VillageRecords, SurviveTheirStoredForm) {
    const VillageRecord village = sample_village();
    EXPECT_EQ(village.id(), "-400:-1234");
    const std::optional<Value> read_back = deserialize(serialize(to_value(village)));
    ASSERT_TRUE(read_back);
    // Compares whole records, so a field that is written but not read back, or the reverse, shows
    // up here once the sample gives it a value other than its default.
    EXPECT_EQ(village_from_value(*read_back), village);
    EXPECT_EQ((*read_back)["to_add_data"]["bpos"].items()[1]["btype"].text(), "road");
}

TEST(VillageRecords, RefuseWhatCannotBeAVillageAndDropDamagedParts) {
    std::string reason;
    EXPECT_FALSE(village_from_value(Value::map({{"vx", 1e9}, {"vz", 0}}), &reason));
    EXPECT_THAT(reason, testing::HasSubstr("outside the world"));
    // Within the world, but not a whole number, and coordinates are not rounded.
    EXPECT_FALSE(village_from_value(Value::map({{"vx", 0.5}, {"vz", 0}})));

    Value stored = to_value(sample_village());
    Value plan = stored["to_add_data"];
    Value::List plots = plan["bpos"].items();
    // The first added plot has a text for x, the second a building number below 1. Both are
    // dropped, while the two sound plots and the village itself remain.
    plots.push_back(Value::map({{"x", "west"}, {"y", 0}, {"z", 0}, {"btype", 1}}));
    plots.push_back(Value::map({{"x", 0}, {"y", 0}, {"z", 0}, {"btype", -3}, {"bsizex", 1}, {"bsizez", 1}}));
    plan.set("bpos", Value::list(plots));
    stored.set("to_add_data", plan);
    const std::optional<VillageRecord> village = village_from_value(stored);
    ASSERT_TRUE(village);
    EXPECT_EQ(village->to_add_data.bpos.size(), 2);

    // 5000 plots exceed the limit of 4096. Each of them is readable, so it is the length of the
    // list alone that refuses the village.
    plan.set("bpos", Value::list(Value::List(5000, plots[0])));
    stored.set("to_add_data", plan);
    EXPECT_FALSE(village_from_value(stored, &reason));
    EXPECT_THAT(reason, testing::HasSubstr("larger"));
}

// Packs its arguments into one decimal number, so a test can see what the transform asked for:
// facing 5, two turns and `Mirror::z` give 522.
int plain_turn(int facing, int quarter_turns, Mirror mirror) {
    return facing * 100 + quarter_turns * 10 + static_cast<int>(mirror);
}

TEST(PlotTransform, PutsTheBuildingsFirstNodeAtTheCornerOfEachTurn) {
    const PlotEntry plot{.x = 10, .y = 5, .z = 20, .btype = 1, .bsizex = 6, .bsizez = 4};
    const BuildingFrame building{.yoff = -1};
    // The first node has offset 0, 0. One quarter turn puts it at z = 20 + 3, two at x = 10 + 5 as
    // well. The height is 5 - 1 + 1 - 1 = 4.
    const Pos expected[] = {{10, 4, 20}, {10, 4, 23}, {15, 4, 23}, {15, 4, 20}};
    for (int turns = 0; turns < 4; ++turns) {
        PlotEntry turned = plot;
        turned.brotate = turns;
        EXPECT_EQ(transform_coordinates({1, 1, 1}, turned, building).pos, expected[turns]) << turns;
    }
}

TEST(PlotTransform, MirrorsAlongTheAxisTheBuildingIsStoredOn) {
    PlotEntry plot{.x = 0, .y = 0, .z = 0, .btype = 1, .bsizex = 6, .bsizez = 4, .mirror = true};
    // Facing along z as stored: mirrored across z, in the plot's own extents.
    EXPECT_EQ(transform_coordinates({1, 1, 1}, plot, {}).pos, (Pos{0, 0, 3}));
    plot.brotate = 1;
    // Offsets 1, 0: sideways, the mirror uses the plot's x extent, so z becomes 5 - 0. The turn
    // then gives x = 5 and z = 3 - 1 = 2.
    EXPECT_EQ(transform_coordinates({2, 1, 1}, plot, {}).pos, (Pos{5, 0, 2}));
    // Stored turned by a quarter (`axis` 1): mirrored across x, whichever way its front faced.
    plot.brotate = 0;
    EXPECT_EQ(transform_coordinates({1, 1, 1}, plot, {.front = 0, .axis = 1}).pos, (Pos{5, 0, 0}));
    EXPECT_EQ(transform_coordinates({1, 1, 1}, plot, {.front = 1}).pos, (Pos{0, 0, 3})) << "not by the front";
    plot.brotate = 3;
    // Offsets 0, 1: mirrored along x over the plot's z extent, x becomes 3. Three turns then give
    // x = 5 - 1 = 4 and z = 3.
    EXPECT_EQ(transform_coordinates({1, 1, 2}, plot, {.front = 3, .axis = 1}).pos, (Pos{4, 0, 3}));
    // Along both axes.
    plot.brotate = 0;
    EXPECT_EQ(transform_coordinates({1, 1, 1}, plot, {.axis = 3}).pos, (Pos{5, 0, 3}));
}

TEST(PlotTransform, TurnsFacingValuesAsPlacementDoes) {
    PlotEntry plot{.x = 0, .y = 0, .z = 0, .btype = 1, .bsizex = 3, .bsizez = 3, .brotate = 2};
    EXPECT_EQ(transform_coordinates({1, 1, 1, 0}, plot, {}, plain_turn).p2, 20);
    plot.mirror = true;
    EXPECT_EQ(transform_coordinates({1, 1, 1, 5}, plot, {}, plain_turn).p2, 522);
    EXPECT_EQ(transform_coordinates({1, 1, 1, 5}, plot, {.axis = 1}, plain_turn).p2, 521);
    // The two turns of the plot and the two that replace the double mirror make four, which is 0,
    // with no mirror left to pass on.
    EXPECT_EQ(transform_coordinates({1, 1, 1, 5}, plot, {.axis = 3}, plain_turn).p2, 500) << "a half more";
    // 24 is just past the last facing value, so the turn function is not asked at all.
    EXPECT_EQ(transform_coordinates({1, 1, 1, 24}, plot, {}, plain_turn).p2, std::nullopt);
    EXPECT_EQ(transform_coordinates({1, 1, 1}, plot, {}, plain_turn).p2, std::nullopt);
}

}  // namespace
}  // namespace tessalune::village_records
