/*
 * Builds columns of shutters, half doors, hatches and gates on the stone floor and clicks or digs
 * them as Bob. What a click changes is read back from the nodes: their names for shutters and
 * gates, their param2 for half doors and hatches. Two kinds of change reach beyond the clicked
 * node: shutters pass theirs along a column, and a lower half door takes a matching upper half
 * with it. Shutters also follow the clock, so that part runs the world forward instead of
 * clicking.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

constexpr std::string_view open_shutter = "cottages:window_shutter_open";
constexpr std::string_view closed_shutter = "cottages:window_shutter_closed";

struct Doorlike : CottagesTest {
    // Reads names from the spot upward, so index 0 is the lowest node and a whole column compares
    // in one expectation.
    std::vector<std::string> column(int height) {
        std::vector<std::string> names;
        names.reserve(height);
        for (int y = 0; y < height; ++y) {
            names.push_back(game.node(spot.above(y)).name());
        }
        return names;
    }
};

TEST_F(Doorlike, ShuttersCarryAChangeThreeUpAndThreeDown) {
    for (int y = 0; y < 5; ++y) {
        game.set_node(spot.above(y), closed_shutter, 2);
    }
    // The click lands on y = 0, so three further shutters follow, y = 1 to 3, and the fifth at y =
    // 4 is out of reach.
    bob.click(spot);
    const std::string open(open_shutter), closed(closed_shutter);
    EXPECT_EQ(column(5), (std::vector<std::string>{open, open, open, open, closed}));
    EXPECT_EQ(game.node(spot.above(2)).param2, 2);

    // The run stops at the first node that is not in the old state.
    game.set_node(spot.above(2), "default:wood");
    // With y = 4 open as well, both shutters above the wood are in the old state and within three
    // of the next click at y = 1. Only the wood can then keep them from closing.
    game.set_node(spot.above(4), open_shutter);
    bob.click(spot.above(1));
    EXPECT_EQ(column(5), (std::vector<std::string>{closed, closed, "default:wood", open, open}));
}

TEST_F(Doorlike, ShuttersOpenByDayAndCloseAtNight) {
    game.set_node(spot, closed_shutter);
    game.set_node(spot.offset(2, 0, 0), open_shutter);
    game->clock.set_time_of_day(0.2);
    // The change comes with passing time, not with setting the clock, hence the wait for the first
    // shutter.
    EXPECT_TRUE(game.step_until([&] { return game.node(spot).is(open_shutter); }, 300));
    EXPECT_TRUE(game.node(spot.offset(2, 0, 0)).is(open_shutter));
    game->clock.set_time_of_day(0.81);
    EXPECT_TRUE(game.step_until([&] { return game.node(spot).is(closed_shutter); }, 300));
    // 0.1 still counts as night: both shutters must stay closed through the whole wait.
    game->clock.set_time_of_day(0.1);
    game.step(120);
    EXPECT_TRUE(game.node(spot).is(closed_shutter));
    EXPECT_EQ(game.node(spot.offset(2, 0, 0)).name(), closed_shutter);
}

TEST_F(Doorlike, HalfDoorsSwingAboutTheirHingeAndTakeTheUpperHalfAlong) {
    struct Case {
        std::string name;
        int before, after;
    };
    // Only the rotation within a group of four changes: 5 is 4 + 1 and becomes 4 + 2 = 6 for the
    // plain door, but 4 + 0 = 4 for the inverted one. Each swing is its own inverse, which the
    // second click relies on.
    for (const auto& [name, before, after] : std::vector<Case>{{"cottages:half_door", 0, 3},
                                                               {"cottages:half_door", 5, 6},
                                                               {"cottages:half_door_inverted", 5, 4},
                                                               {"cottages:half_door_inverted", 2, 3}}) {
        game.set_node(spot, name, before);
        game.set_node(spot.above(), name, before);
        bob.click(spot);
        EXPECT_EQ(shown(spot), fmt::format("{} {}", name, after));
        EXPECT_EQ(shown(spot.above()), fmt::format("{} {}", name, after));
        bob.click(spot.above());
        EXPECT_EQ(shown(spot.above()), fmt::format("{} {}", name, before)) << "the upper half moves alone";
        EXPECT_EQ(shown(spot), fmt::format("{} {}", name, after));
    }
    // The upper half follows only if it stands as the lower one does; with 1 above 0 it stays put.
    game.set_node(spot, "cottages:half_door", 0);
    game.set_node(spot.above(), "cottages:half_door", 1);
    bob.click(spot);
    EXPECT_EQ(shown(spot.above()), "cottages:half_door 1");
}

TEST_F(Doorlike, HatchesTurnAboutTheirHingesAndBack) {
    for (const auto& [before, after] :
         std::vector<std::pair<int, int>>{{0, 10}, {10, 0}, {7, 14}, {23, 17}}) {
        game.set_node(spot, "cottages:hatch_wood", before);
        bob.click(spot);
        EXPECT_EQ(shown(spot), fmt::format("cottages:hatch_wood {}", after));
    }
    // Turning twice must give back each of the 24 facings, so the table has to pair them up, as 0
    // with 10 and 7 with 14.
    for (int facing = 0; facing < 24; ++facing) {
        EXPECT_EQ(cottages.new_facedirs[cottages.new_facedirs[facing]], facing);
    }
    // 200 lies outside the 24 facings, and the click brings it to 0.
    game.set_node(spot, "cottages:hatch_steel", 200);
    bob.click(spot);
    EXPECT_EQ(shown(spot), "cottages:hatch_steel 0");
}

TEST_F(Doorlike, GatesLieDownAndDropClosed) {
    game.set_node(spot, "cottages:gate_closed", 1);
    bob.click(spot);
    EXPECT_EQ(shown(spot), "cottages:gate_open 1");
    // An open gate drops the closed one, while a closed shutter further down drops the open one.
    bob.dig(spot);
    EXPECT_EQ(bob.count("cottages:gate_closed"), 1);
    game.set_node(spot, closed_shutter);
    bob.dig(spot);
    EXPECT_EQ(bob.count(std::string(open_shutter)), 1);
}

TEST_F(Doorlike, AreCraftedFromWoodAndEachOther) {
    EXPECT_EQ(game.craft({{"default:wood", "", "default:wood"}}), "cottages:window_shutter_open");
    EXPECT_EQ(game.craft({{"default:wood"}, {"doors:door_wood"}}), "cottages:half_door 2");
    EXPECT_EQ(game.craft({{"cottages:half_door"}}), "cottages:half_door_inverted");
    EXPECT_EQ(game.craft({{"default:stick", "default:stick", "default:wood"}}), "cottages:gate_closed");
    EXPECT_EQ(game.craft({{"", "", "stairs:slab_wood"}, {"stairs:slab_wood", "default:stick", ""}}),
              "cottages:hatch_wood");
}

}  // namespace
}  // namespace tessalune
