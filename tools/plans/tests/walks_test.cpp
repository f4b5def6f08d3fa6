#include "tools/plans/walks.h"

#include <gmock/gmock.h>

#include "engine/core/files.h"
#include "tools/schematic/source.h"
#include "tools/testing/test_world.h"

namespace tessalune::plans {
namespace {

// A hut of one room: floor in the ground layer, walls of two layers, a roof, the door in the -x wall and a
// bed against the back wall. Each case changes some letters of its second layer.
constexpr std::string_view hut = R"(
w = default:wood
f = default:stone
d = doors:door_wood_a param2 1
h = doors:hidden param2 1
B = cottages:bed_head
b = cottages:bed_foot
W = tarrowfold:mob_workplace_marker
layer
fffff
fffff
fffff
fffff
fffff
layer
wwwww
w...w
{}
w.bBw
wwwww
layer
wwwww
w...w
{}
w...w
wwwww
layer
wwwww
wwwww
wwwww
wwwww
wwwww
)";

class Walks : public ::testing::Test {
protected:
    Survey survey_of(std::string_view door_row, std::string_view bed_row = "w.bBw") {
        std::string above_door(door_row);
        std::ranges::replace(above_door, 'd', 'h');
        std::string text = fmt::format(fmt::runtime(hut), door_row, above_door);
        text.replace(text.find("w.bBw"), 5, bed_row);
        replace_file(folder_.path() / "hut.txt", text);
        return survey(schematic_tool::read_source(folder_.path() / "hut.txt"), game_->content, Front::low_x);
    }

    TestWorld game_;
    TemporaryFolder folder_;
};

TEST_F(Walks, ABedLeadsOutThroughTheFrontDoorUnlessItHasNoWayOrNoPlaceToStand) {
    const Survey fine = survey_of("d...w");
    ASSERT_THAT(fine.beds, ::testing::SizeIs(1));
    EXPECT_EQ(fine.beds[0].from, (Pos{3, 1, 3}));
    EXPECT_EQ(fine.beds[0].stand, (Pos{3, 1, 2}));
    EXPECT_EQ(fine.beds[0].door, (Pos{0, 1, 2}));
    EXPECT_EQ(fine.beds[0].path.back(), fine.outside);
    EXPECT_EQ(fine.outside, (Pos{-1, 1, 2}));
    EXPECT_TRUE(fine.all_leave_by_one_door());

    const std::pair<std::string_view, std::string_view> faults[] = {
        {"w...w", "has no way out"},
        {"....w", "leads out through no door"},
    };
    for (const auto& [door_row, fault] : faults) {
        EXPECT_THAT(survey_of(door_row).faults(), ::testing::ElementsAre(::testing::HasSubstr(fault)))
            << door_row;
    }
    // A workshop open to the road may be left without a door; a house may not.
    EXPECT_THAT(survey_of("....w", "w..Ww").faults(), ::testing::IsEmpty());
    EXPECT_THAT(survey_of("d...w", "w..Ww").workplaces, ::testing::SizeIs(1));
    // Walled in on every side.
    EXPECT_THAT(survey_of("d..ww", "wwwBw").faults(),
                ::testing::ElementsAre(::testing::HasSubstr("no place to stand")));
}

}  // namespace
}  // namespace tessalune::plans
