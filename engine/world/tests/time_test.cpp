/*
 * Checks what the world does as time passes: node timers, periodic actions and load conversions. A
 * player in the origin's block keeps the land around it awake, and moving or removing the player
 * puts blocks to sleep. Opening the world again keeps its saved nodes and timers but needs
 * handlers and actions to be registered anew, which is why several tests pass the same set-up
 * twice.
 */
#include "engine/world/tests/world_fixture.h"

namespace tessalune {
namespace {

using testing::ElementsAre;

class TimeTest : public WorldFixture {
protected:
    TimeTest() { player_blocks = {{}}; }

    // With no player the blocks go to sleep and may be unloaded. The player is put back
    // afterwards, but blocks wake only in a later step.
    void stay_away(double seconds) {
        player_blocks = {};
        pass_seconds(seconds);
        player_blocks = {{}};
    }

    int runs = 0;
    // Shared by actions and conversions; it counts into runs, so a test that measures more than
    // once must reset that in between.
    const std::function<void(Pos, Node)> count_run = [this](Pos, Node) { ++runs; };
};

TEST_F(TimeTest, ATimerRearmsOnTrueUnlessItsHandlerStartedAnother) {
    std::vector<double> elapsed;
    open([&] {
        content->edit_node("t:stone").on_timer = [&](Pos pos, double seconds) {
            elapsed.push_back(seconds);
            if (elapsed.size() == 2) {
                // The handler also returns true here, which would rearm the timer with 1 second.
                // The timer it started itself wins, so the third call comes after 0.3.
                world->start_timer(pos, 0.3);
            }
            return elapsed.size() < 3;
        };
    });
    world->set_node({}, "t:stone");
    // The timer starts with half of its second already gone, and the nine steps below are not
    // enough to use up the rest.
    world->start_timer({}, 1, 0.5);
    step(9);
    EXPECT_THAT(elapsed, ElementsAre());
    pass_seconds(10);
    EXPECT_THAT(elapsed, ElementsAre(1, 1, 0.3));
    EXPECT_FALSE(world->is_timer_started({}));
}

TEST_F(TimeTest, ASleepingTimerIsToldAllTheTimeThatPassed) {
    std::vector<double> elapsed;
    const auto set_up = [&] {
        content->edit_node("t:stone").on_timer = [&](Pos, double seconds) {
            elapsed.push_back(seconds);
            return false;
        };
    };
    open(set_up);
    step();
    world->set_node({}, "t:stone");
    world->start_timer({}, 1);
    stay_away(99.95);
    EXPECT_FALSE(world->is_loaded({}));
    open(set_up);
    step();
    // One call tells of the whole time, 99.95 seconds away plus the step after reopening, instead
    // of a hundred calls of one second.
    EXPECT_THAT(elapsed, ElementsAre(100));
}

TEST_F(TimeTest, AnActionRunsOncePerIntervalWhereItsConditionsHold) {
    std::map<Pos, int> visits;
    open([&] {
        world->register_periodic_action({.nodes = "t:stone",
                                         .neighbors = "t:ore",
                                         .interval = 2,
                                         .chance = 1,
                                         .max_y = 5,
                                         .action = [&](Pos pos, Node) { ++visits[pos]; }});
    });
    step();
    // Neighbours across a block's corner, across a face, and within one block.
    for (const Pos pos : {Pos{-1, -1, -1}, Pos{20, 5, 0}, Pos{5, 3, 5}, Pos{20, 6, 5}, Pos{40, 0, 0}}) {
        world->set_node(pos, "t:stone");
        world->set_node(pos.offset(1, 1, 1), "t:ore");
    }
    world->set_node({9, 0, 9}, "t:stone");
    world->set_node({9, 3, 9}, "t:stone");
    pass_seconds(6);
    // Six seconds at an interval of 2 make 3 runs. Y 5 still counts as within max_y and y 6 does
    // not, the stones at x 9 have no ore beside them, and x 40 lies in a block too far from the
    // player to be awake.
    EXPECT_EQ(visits, (std::map<Pos, int>{{{-1, -1, -1}, 3}, {{5, 3, 5}, 3}, {{20, 5, 0}, 3}}));
}

// A block is enrolled again whenever it gains a kind of node and whenever it wakes, and still has one turn
// in each interval; one that sleeps has none.
TEST_F(TimeTest, ABlockEnrolledAgainOrWokenAgainHasOneTurnAnInterval) {
    std::map<Pos, int> visits;
    open([&] {
        world->register_periodic_action(
            {.nodes = "t:stone", .interval = 1, .chance = 1, .catch_up = false, .action = [&](Pos pos, Node) {
                 ++visits[pos];
             }});
    });
    step();
    const Pos near{3, 4, 5}, far{100, 4, 5};
    world->set_node(near, "t:stone");
    world->set_node(near.offset(1, 0, 0), "t:ore");
    world->set_node(near.offset(2, 0, 0), "t:lamp");
    pass_seconds(3);
    // The ore and the lamp each bring the block a new kind of node, yet three seconds still give
    // three turns.
    EXPECT_EQ(visits, (std::map<Pos, int>{{near, 3}}));

    // Each round puts the near block to sleep and wakes it again. If a waking left an extra
    // enrolment behind, the count after the next four seconds would exceed 4.
    for (int round = 0; round < 3; ++round) {
        player_blocks = {block_of(far)};
        pass_seconds(1);
        player_blocks = {{}};
        step();
    }
    visits.clear();
    pass_seconds(4);
    EXPECT_EQ(visits, (std::map<Pos, int>{{near, 4}}));

    player_blocks = {block_of(far)};
    pass_seconds(2);
    EXPECT_TRUE(visits.size() == 1 && visits[near] == 4) << "a sleeping block has no turn";
}

TEST_F(TimeTest, AnActionSkipsNodesThatItHasRemovedOrMadeInTheSameRun) {
    open([&] {
        world->register_periodic_action(
            {.nodes = "t:stone", .interval = 1, .chance = 1, .action = [&](Pos pos, Node) {
                 ++runs;
                 world->remove_node(pos.offset(1, 0, 0));
                 world->set_node(pos.above(), "t:stone");
             }});
    });
    fill({{0, 0, 0}, {1, 0, 0}}, "t:stone");
    pass_seconds(1);
    // The run at the origin removes the stone beside it and makes one above. Either of them would
    // raise the count to 2 if the list of nodes were not checked again, or were still growing.
    EXPECT_EQ(runs, 1);
}

TEST_F(TimeTest, ChancesAreKeptAndImproveOnceAfterASleep) {
    for (const auto& [chance, catch_up] : {std::pair{4, false}, std::pair{64, true}}) {
        const PeriodicAction action = {
            .nodes = "t:stone", .interval = 5, .chance = chance, .catch_up = catch_up, .action = count_run};
        open([&] { world->register_periodic_action(action); });
        fill(nodes_of(Pos{}), "t:stone");
        runs = 0;
        pass_seconds(100);
        // The block holds 16 * 16 * 16 = 4096 stones, so a run is expected to hit 1024 of them at
        // a chance of 4 and 64 at a chance of 64. A hundred seconds hold 20 runs.
        const double per_run = double(block_volume) / chance;
        EXPECT_NEAR(runs, 20 * per_run, 2 * per_run);

        stay_away(80);
        runs = 0;
        pass_seconds(5);
        // After 80 seconds asleep and 5 awake, 85 / 5 = 17 intervals have passed. With catch-up
        // the one run hits about 17 * 64 = 1088 nodes, without it the usual 1024.
        EXPECT_NEAR(runs, (catch_up ? 17 : 1) * per_run, 150);
    }
}

// Each action runs only on the blocks that hold its nodes, whichever other kinds they hold, and a group that
// is named before all its nodes are registered counts them all.
TEST_F(TimeTest, EachActionRunsOnTheBlocksThatHoldItsNodesAndOnlyWhileAwake) {
    std::map<std::string, std::set<Pos>> visited;
    const auto visit = [&](const std::string& name) {
        // The name is copied because the parameter is gone by the time the action runs, while the
        // map outlives the actions' calls.
        return [&visited, name](Pos pos, Node) { visited[name].insert(block_of(pos)); };
    };
    open([&] {
        world->register_periodic_action(
            {.nodes = "group:rock", .interval = 1, .chance = 1, .action = visit("rock")});
        // Registered after the group was named above, so a group resolved at once would miss it.
        content->register_node("t:granite", {.groups = {{"rock", 1}}}, {});
        world->register_periodic_action(
            {.nodes = "t:lamp", .interval = 1, .chance = 1, .action = visit("lamp")});
        world->register_periodic_action(
            {.nodes = {"t:leaves", "t:granite"}, .interval = 1, .chance = 1, .action = visit("leaves")});
    });
    player_blocks = {{0, 5, 0}, {3, 5, 0}};
    step();
    world->set_node({0, 80, 0}, "t:granite");
    world->set_node({1, 80, 0}, "t:lamp");
    world->set_node({48, 80, 0}, "t:leaves");
    world->set_node({49, 80, 0}, "t:lamp");
    world->set_node({16, 80, 0}, "t:lamp");
    pass_seconds(2);
    const Pos first = block_of({0, 80, 0}), second = block_of({16, 80, 0}), third = block_of({48, 80, 0});
    EXPECT_EQ(visited["rock"], std::set<Pos>{first});
    EXPECT_EQ(visited["lamp"], (std::set<Pos>{first, second, third}));
    EXPECT_EQ(visited["leaves"], (std::set<Pos>{first, third}));

    visited.clear();
    player_blocks = {{3, 5, 0}};
    pass_seconds(2);
    EXPECT_EQ(visited["lamp"], std::set<Pos>{third}) << "the blocks left behind sleep";
    EXPECT_EQ(visited["leaves"], std::set<Pos>{third});
    EXPECT_TRUE(visited["rock"].empty());
}

TEST_F(TimeTest, AConversionRunsOnceAndOnlyOnOlderBlocks) {
    int every_load = 0;
    const auto set_up = [&] {
        world->register_load_conversion({.name = "t:once", .nodes = "t:retired", .action = count_run});
        world->register_load_conversion(
            {.name = "t:always", .nodes = "t:retired", .run_at_every_load = true, .action = [&](Pos, Node) {
                 ++every_load;
             }});
    };
    // The node is registered for this opening alone. Later ones do not know it, and the
    // conversions must still find it by name.
    open([&] { content->register_node("t:retired", {}, {}); });
    const ContentId retired = content->id("t:retired");
    world->set_node({}, "t:retired");

    open(set_up);
    world->set_node({100, 0, 0}, content->node(retired));
    player_blocks = {{}, block_of({100, 0, 0})};
    step();
    open(set_up);
    step();
    // The block at x 100 was first made with the conversion already registered, so it is not older
    // and is passed over. The origin's block is converted in the second opening and not again in
    // the third.
    EXPECT_EQ(runs, 1);
    // Two nodes in each of two openings, as the action leaves the nodes in place.
    EXPECT_EQ(every_load, 4);
}

}  // namespace
}  // namespace tessalune
