/*
 * Checks how the analysis of a building finds beds, workplaces and the ways out, and how the
 * result is put into words. A small room is drawn as rows of text, z by row and x by character,
 * and analysed in a test world. The paths are kept in path_info under the file name, with
 * |WORKPLACE added for workplaces, and what is already held there is used as it stands. Results
 * count positions from 1, while the cells of the drawing count from 0.
 */
#include "mods/mob_world_interaction/tests/plan.h"
#include "mods/tarrowfold/tarrowfold.h"
#include "tools/testing/test_world.h"

namespace tessalune::tarrowfold {
namespace {

using mob_world_interaction::Plan;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

constexpr std::string_view file = "tests/schems/cottage";

const std::map<char, Plan::Key> legend = {
    {'#', {"default:stone"}},
    {'D', {"doors:door_wood_a"}},
    {'h', {"doors:hidden"}},
    {'B', {"beds:bed_top", 1}},
    {'W', {"tarrowfold:mob_workplace_marker", 3}},
};

/// A room behind a door on its low x side at (1, 2, 4), with what `floor` puts on the floor.
Building cottage(const std::vector<std::string>& floor) {
    const std::string wall = "#######";
    std::vector<std::string> upper(7, "#.....#");
    upper.front() = upper.back() = wall;
    // This is the upper half of the door, over the D in the fourth row of the floor.
    upper[3][0] = 'h';
    Building building;
    building.data = mob_world_interaction::building(
        {.legend = legend, .layers = {{}, floor, upper, std::vector<std::string>(7, wall)}, .orients = {0}});
    const auto bed = building.data.last_name_index("beds:bed_top");
    const Pos size = building.data.size;
    // Rows run outside and characters inside, so beds are listed in reading order, which the
    // indices in the tests rely on. Layer 1 is the floor as drawn; if it holds no bed, nothing is
    // listed.
    for (int z = 0; z < size.z; ++z) {
        for (int x = 0; x < size.x; ++x) {
            if (const auto cell = building.data.scm_data_cache.get({x, 1, z});
                cell && bed && cell->name == *bed) {
                building.data.bed_list.push_back({{x, 1, z}, cell->param2, *bed});
            }
        }
    }
    return building;
}

// The second bed, in the sixth row, has stone on all four sides, so no path leads from it; the
// first and third can reach the door.
const std::vector<std::string> three_beds = {
    "#######", "#B....#", "#.....#", "D.....#", "##....#", "#B#B..#", "#######",
};

struct Analysis : testing::Test {
    TestWorld game;
    Tarrowfold& villages = game.package<Tarrowfold>();
};

TEST_F(Analysis, FindsTheBedsTheirWayOutAndTheFrontDoor) {
    Building building =
        cottage({"#######", "#B....#", "#.....#", "D.....#", "#.....#", "#B...B#", "#######"});
    villages.analyze_building_for_mobs(building, file, "house");
    EXPECT_EQ(building.short_file_name, file);
    EXPECT_EQ(building.bed_count, 3);
    ASSERT_THAT(building.bed_list, testing::SizeIs(3));
    EXPECT_EQ(building.bed_list[0], (BuildingPosition{2, 2, 2, 1}));
    EXPECT_EQ(building.bed_list[2], (BuildingPosition{6, 2, 6, 1}));
    ASSERT_THAT(building.stand_next_to_bed_list, testing::SizeIs(3));
    // Three beds share one front door, hence one entry. It is given as the cell outside, x = 0,
    // not the door's own x = 1.
    EXPECT_EQ(building.front_door_list,
              (std::vector<std::optional<BuildingPosition>>{BuildingPosition{0, 2, 4}}));
    EXPECT_THAT(building.all_entrances, Optional(ElementsAre(BuildingPosition{0, 2, 4, 0})));
    EXPECT_THAT(building.workplace_list, IsEmpty());
    ASSERT_TRUE(villages.path_info.contains(file));
    EXPECT_FALSE(villages.path_info.contains(std::string(file) + "|WORKPLACE"));
    EXPECT_EQ(analysis_summary(villages.path_info, std::string(file), "house"),
              "3 beds and no workplaces in tests/schems/cottage [house]");
}

TEST_F(Analysis, LeavesTheSpaceOfABedWithoutAWayOutEmpty) {
    Building building = cottage(three_beds);
    villages.analyze_building_for_mobs(building, file);
    ASSERT_THAT(building.bed_list, testing::SizeIs(3));
    EXPECT_TRUE(building.bed_list[0]);
    EXPECT_FALSE(building.bed_list[1]);
    EXPECT_TRUE(building.bed_list[2]);
    // Two places are filled, yet the count is 1, the number of beds before the empty place. Do not
    // take it for the size of bed_list.
    EXPECT_EQ(building.bed_count, 1);
}

TEST_F(Analysis, NumbersTheWorkplacesAsItScansAndLeadsThemOut) {
    Building building =
        cottage({"#######", "#....W#", "#.....#", "D.....#", "#W....#", "#.....#", "#######"});
    // The scan goes by rows, so the marker in the second row comes before the one in the fifth.
    // The 3 is the marker's param2 from the legend; in workplace_list both carry 2 instead.
    EXPECT_THAT(analyze_building_for_mobs_search_nodes(building.data, workplace_marker),
                ElementsAre(BuildingPosition{6, 2, 2, 3}, BuildingPosition{2, 2, 5, 3}));
    EXPECT_THAT(analyze_building_for_mobs_search_nodes(building.data, workplace_marker, true), IsEmpty());
    EXPECT_THAT(analyze_building_for_mobs_search_nodes(building.data, "default:glass"), IsEmpty());

    villages.analyze_building_for_mobs(building, file);
    EXPECT_EQ(building.workplace_list, (std::vector<std::optional<BuildingPosition>>{
                                           BuildingPosition{6, 2, 2, 2}, BuildingPosition{2, 2, 5, 2}}));
    EXPECT_THAT(building.all_entrances, Optional(ElementsAre(BuildingPosition{0, 2, 4, 0})));
    EXPECT_EQ(building.front_door_list,
              (std::vector<std::optional<BuildingPosition>>{BuildingPosition{0, 2, 4}}));
    EXPECT_EQ(building.bed_count, 0);

    // Known already, the paths are not searched again, so the entrances stay unknown.
    Building again = cottage({"#######", "#....W#", "#.....#", "D.....#", "#W....#", "#.....#", "#######"});
    villages.analyze_building_for_mobs(again, file);
    EXPECT_FALSE(again.all_entrances);
    EXPECT_EQ(again.front_door_list, building.front_door_list);
    EXPECT_EQ(again.workplace_list, building.workplace_list);
}

TEST_F(Analysis, LeavesABuildingWithoutBedsOrWorkplacesBare) {
    Building building =
        cottage({"#######", "#.....#", "#.....#", "D.....#", "#.....#", "#.....#", "#######"});
    villages.analyze_building_for_mobs(building, file, "well");
    EXPECT_THAT(building.bed_list, IsEmpty());
    EXPECT_THAT(building.front_door_list, IsEmpty());
    EXPECT_EQ(building.bed_count, 0);
    EXPECT_FALSE(building.all_entrances);
    // With nothing to lead out, no entry is written, not even an empty one, which the summary
    // would call broken.
    EXPECT_FALSE(villages.path_info.contains(file));
    EXPECT_FALSE(villages.path_info.contains(std::string(file) + "|WORKPLACE"));
    EXPECT_EQ(analysis_summary(villages.path_info, std::string(file), "well"),
              "nothing of intrest (no bed, no workplace) in tests/schems/cottage [well]");
}

TEST(AnalysisWithoutPathSearch, TakesWhatThePathInfoHolds) {
    TestWorld game{{}, game_without({"mob_world_interaction"})};
    Tarrowfold& villages = game.package<Tarrowfold>();
    EXPECT_EQ(villages.mob_world_interaction(), nullptr);
    // Two usable paths with an empty one between them, then the entrances. A bed takes the first
    // step of its path, with the fifth value as its last: {3, 2, 2, 2, 1} gives {3, 2, 2, 1}. The
    // step after it is the place to stand. The drawing has no bed at x = 3, so these positions
    // come from here.
    villages.path_info["tests/schems/hut"] = {{
        {{3, 2, 2, 2, 1}, {4, 2, 2, 0}, {2, 2, 4, 1}, {1, 2, 4, 0}},
        {},
        {{3, 2, 6, 2, 0}, {4, 2, 6, 0}, {2, 2, 4, 1}, {1, 2, 4, 0}},
        {{1, 2, 4, 0}, {0, 2, 4, 0}},
    }};
    Building hut = cottage(three_beds);
    villages.analyze_building_for_mobs(hut, "tests/schems/hut");
    EXPECT_EQ(hut.bed_list, (std::vector<std::optional<BuildingPosition>>{
                                BuildingPosition{3, 2, 2, 1}, std::nullopt, BuildingPosition{3, 2, 6, 0}}));
    EXPECT_EQ(hut.stand_next_to_bed_list[0], (BuildingPosition{4, 2, 2, 0}));
    EXPECT_EQ(hut.bed_count, 1);
    EXPECT_EQ(hut.front_door_list, (std::vector<std::optional<BuildingPosition>>{BuildingPosition{1, 2, 4}}));
    EXPECT_FALSE(hut.all_entrances);
    EXPECT_EQ(analysis_summary(villages.path_info, "tests/schems/hut", "hut"),
              "3 beds and no workplaces in tests/schems/hut [hut]");
}

TEST(ShortFileName, IsCutFromThePackageFolderToCharacter256) {
    EXPECT_EQ(short_file_name("tarrowfold/schems/inn_1_0", 1), "tarrowfold/schems/inn_1_0");
    EXPECT_EQ(short_file_name("/games/mods/tarrowfold/schems/inn_1_0", 13), "tarrowfold/schems/inn_1_0");
    const std::string long_name = "tarrowfold/schems/" + std::string(300, 'a');
    EXPECT_EQ(short_file_name(long_name, 1).size(), 256);
    // The cut is at character 256 of the full name, counted from 1, so starting at 11 leaves 256 -
    // 10 = 246 characters.
    EXPECT_EQ(short_file_name(long_name, 11), long_name.substr(10, 246));
}

TEST(AnalysisSummary, TellsWhatIsBroken) {
    PathInfo paths;
    paths["a"] = {};
    // The last list is not counted, so three lists mean two beds or workplaces. Here b has one bed
    // with an empty path, which makes it broken; its two workplaces are told of only once that
    // path is filled.
    paths["b"] = {{{}, {}}};
    paths["b|WORKPLACE"] = {{{{1, 1, 1, 2, 0}}, {{2, 2, 2, 2, 0}}, {}}};
    paths["c|WORKPLACE"] = {{{}, {}}};
    EXPECT_EQ(analysis_summary(paths, "a", "x"), "BROKEN paths for beds in a [x]");
    EXPECT_EQ(analysis_summary(paths, "b", "x"), "BROKEN paths for beds in b [x]");
    EXPECT_EQ(analysis_summary(paths, "c", "x"), "BROKEN paths for workplaces in c [x]");
    paths["b"] = {{{{1, 1, 1, 2, 0}}, {}}};
    EXPECT_EQ(analysis_summary(paths, "b", "x"), "1 beds and 2 workplaces in b [x]");
}

}  // namespace
}  // namespace tessalune::tarrowfold
