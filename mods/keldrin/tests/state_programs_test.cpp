/*
 * Runs the programs that fill a villager's time in a simulated game: idling, wandering, querying
 * for nodes and following a player. The first three can be the state process, which set_state
 * replaces, while following interrupts as a process of its own. A test places the villager and the
 * player ann, lets the game step through seconds, then reads the position, the yaw or the process
 * arguments. Those arguments matter because programs write into them or hand changed ones to their
 * successor.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::DoubleNear;

class StatePrograms : public HouseTest {
protected:
    // Gives an empty string when there is no state process, so a comparison fails with a message
    // instead of dereferencing null.
    std::string state_program(Walker& walker) {
        const ProcessRef& state = walker.record.execution.state_process;
        return state ? state->program_name : std::string();
    }
    // Needs a state process to exist, so check state_program first. The reference belongs to the
    // process of this moment: fetch it again after a step, which may have replaced that process.
    const Value& state_args(Walker& walker) { return *walker.record.execution.state_process->arguments; }
    void set_state(Walker& walker, std::string program, Value args) {
        keldrin.engine.set_state_program(walker.record, std::move(program), make_args(std::move(args)), {});
    }
};

TEST_F(StatePrograms, AnIdlerTurnsTowardTheFirstPlayerOrVillagerNearItButNotTowardItself) {
    Walker& mira = villager({0, -0.5, 0});
    const auto acknowledge = [&](double radius) {
        return run(mira.record, "keldrin:idle:acknowledge_objects",
                   Value::map({{"obj_search_radius", radius}}));
    };
    EXPECT_EQ(acknowledge(4), Value(false)) << "only itself";
    ann.move_to({3, -0.5, 0});
    mira.set_yaw(0);
    EXPECT_EQ(acknowledge(4), Value(true));
    // Yaw 0 looks along +z and grows counterclockwise, so +x lies at three quarters of a turn,
    // about 4.71.
    EXPECT_DOUBLE_EQ(mira.yaw(), 3 * pi / 2) << "east, toward ann";
    EXPECT_EQ(acknowledge(2), Value(false)) << "out of range";
}

TEST_F(StatePrograms, TheNightIdlerStandsStillAndNeverWanders) {
    Walker& mira = villager({0, -0.5, 0});
    ann.move_to({2, -0.5, 0});
    set_state(mira, "keldrin:idle", Value::map({{"acknowledge_nearby_objs", false}, {"wander_chance", 0}}));
    // Facing ann would need a yaw of about 4.71, so a turn toward her would show against this 1.
    mira.set_yaw(1);
    game.step(60);
    EXPECT_EQ(state_program(mira), "keldrin:idle");
    EXPECT_DOUBLE_EQ(mira.yaw(), 1) << "it does not look at visitors";
    EXPECT_THAT(mira.position().x, DoubleNear(0, 1e-6));
}

TEST_F(StatePrograms, AVisitorWhoNeverRightClicksIsIgnoredAfterAWhileAndThenLookedAtAgain) {
    Walker& mira = villager({0, -0.5, 0});
    ann.move_to({2, -0.5, 0});
    set_state(mira, "keldrin:idle",
              Value::map({{"acknowledge_nearby_objs", true}, {"max_acknowledge_time", 10}}));
    game.step(5);
    EXPECT_EQ(state_program(mira), "keldrin:idle");
    // A right-click in the first ten seconds puts the check off by ten more.
    keldrin.engine.enqueue_all_callbacks(mira.record, callback_type::interaction,
                                         callback_subtype::on_rightclick);
    // Now 13 seconds in, past the first check at 10, which the right-click has put off to 20.
    game.step(8);
    EXPECT_EQ(state_program(mira), "keldrin:idle");
    // At 25 seconds the second check has passed with no new click, so the villager has wandered
    // off.
    game.step(12);
    ASSERT_EQ(state_program(mira), "keldrin:wander");
    EXPECT_EQ(state_args(mira)["acknowledge_nearby_objs"], Value(false));

    // Its wandering off lasts as long as it looked: then it idles, looking again.
    game.step(12);
    EXPECT_EQ(state_program(mira), "keldrin:idle");
    // The wandering began at about 20 and ended at about 30. At 37 the new idling has not yet
    // reached its own limit of 10 seconds.
    EXPECT_EQ(state_args(mira)["acknowledge_nearby_objs"], Value(true));
}

TEST_F(StatePrograms, WhatTheDaySetsAfterAVisitorWasIgnoredStaysAsItWasSet) {
    Walker& mira = villager({0, -0.5, 0});
    ann.move_to({2, -0.5, 0});
    set_state(mira, "keldrin:idle",
              Value::map({{"acknowledge_nearby_objs", true}, {"max_acknowledge_time", 10}}));
    game.step(14);
    ASSERT_EQ(state_program(mira), "keldrin:wander");
    ASSERT_EQ(state_args(mira)["acknowledge_nearby_objs"], Value(false));
    // An hour seats it on a bench, looking about but never wandering off.
    set_state(mira, "keldrin:idle", Value::map({{"acknowledge_nearby_objs", true}, {"wander_chance", 0}}));
    // The wandering begun at about 10 seconds would have given way to idling at about 20. This
    // runs to 34, so a return still pending from it would show by replacing the state set above.
    game.step(20);
    EXPECT_EQ(state_program(mira), "keldrin:idle");
    EXPECT_EQ(state_args(mira)["wander_chance"], Value(0));
}

TEST_F(StatePrograms, AWandererWalksBackOnceItHasStrayedTooFar) {
    game.fill({{-20, -1, -20}, {20, -1, 20}}, "default:stone");
    Walker& mira = villager({0, -0.5, 0});
    // With an idle_chance of 0 it does not change over to idling, so the program is still
    // wandering at the end.
    set_state(mira, "keldrin:wander", Value::map({{"chance", 100}, {"idle_chance", 0}, {"max_radius", 3}}));
    double farthest = 0;
    // Small steps, 60 seconds in all, so that the farthest point on the way is seen and not just
    // the last position.
    for (int i = 0; i < 1200; ++i) {
        game.step(0.05);
        farthest = std::max(farthest, std::hypot(mira.position().x, mira.position().z));
    }
    EXPECT_GT(farthest, 2) << "it does wander";
    // The limit is above max_radius because the villager turns back only once it is already beyond
    // 3.
    EXPECT_LT(farthest, 5) << "but not away";
    EXPECT_EQ(state_program(mira), "keldrin:wander");
}

class Following : public StatePrograms {
protected:
    Following() { game.fill({{-20, -1, -20}, {20, -1, 20}}, "default:stone"); }
    void follow(Walker& walker, std::string player) {
        // The flag comes first: the program ends when it finds its flag false, and the interrupt
        // must not start without it.
        add_flag(walker.record, "follow_player", true);
        keldrin.engine.interrupt(walker.record, "keldrin:follow",
                                 make_args(Value::map({{"target", "player"},
                                                       {"radius", 5},
                                                       {"player_name", std::move(player)},
                                                       {"follow_flag", "follow_player"}})),
                                 Value::map({{"allow_schedule", false}}));
    }
    bool follows(Walker& walker) {
        // There may be no current process, hence the null test. Only the current one counts, not
        // one waiting behind it.
        const ProcessRef current = keldrin.engine.get_current_process(walker.record);
        return current && current->program_name == "keldrin:follow";
    }
};

TEST_F(Following, TheVillagerKeepsUpAndStopsNearThePlayer) {
    Walker& mira = villager({0, -0.5, 0});
    ann.move_to({4, -0.5, 0});
    follow(mira, "ann");
    game.step(3);
    // It started 4 away, so it has moved, and the next line shows that it did not walk right up to
    // her.
    EXPECT_LT(distance(mira.position(), ann->position()), 3.5);
    EXPECT_GT(distance(mira.position(), ann->position()), 1);
    EXPECT_TRUE(follows(mira));
    // Out of sight it stands, and looks farther with every check, up to the limit.
    ann.move_to({-15, -0.5, 15});
    // The villager is at least 21 from ann now, so even the largest radius of 20 does not find her
    // and the search keeps growing from 5.
    game.step(12);
    EXPECT_DOUBLE_EQ((*keldrin.engine.get_current_process(mira.record)->arguments)["radius"].number_or(0),
                     20);
    EXPECT_TRUE(follows(mira));
}

TEST_F(Following, AFlagSetFalseOrAPlayerWhoLeftEndsIt) {
    Walker& mira = villager({0, -0.5, 0});
    ann.move_to({6, -0.5, 0});
    follow(mira, "ann");
    game.step(1);
    update_flag(mira.record, "follow_player", false);
    game.step(1.5);
    EXPECT_FALSE(follows(mira));
    // Ending removes the flag instead of leaving it false, and follow() below adds it anew.
    EXPECT_TRUE(get_flag(mira.record, "follow_player").is_nothing()) << "the flag is gone";

    SimulatedPlayer& bob = game.join("bob", Vec3{6, -0.5, 6});
    follow(mira, "bob");
    game.step(1);
    EXPECT_TRUE(follows(mira));
    // The arguments hold only the name "bob", so the process outlives the player and has to notice
    // that the name leads to nobody.
    game.leave(bob);
    game.step(1.5);
    EXPECT_FALSE(follows(mira)) << "nobody to follow";
}

TEST_F(Following, ItsCallbackRunsOnceOnReachingThePlayerAndTheFollowingEnds) {
    std::vector<std::string> greeted;
    // The arguments are plain values, so they carry the callback's name and the function is looked
    // up here.
    keldrin.on_reach.add("test:greet", [&](VillagerRecord& self, Object& player) {
        greeted.push_back(self.npc_name + " meets " + player.player_name());
    });
    Walker& mira = villager({0, -0.5, 0});
    ann.move_to({5, -0.5, 0});
    add_flag(mira.record, "follow_player", true);
    keldrin.engine.interrupt(mira.record, "keldrin:follow",
                             make_args(Value::map({{"target", "player"},
                                                   {"player_name", "ann"},
                                                   {"radius", 8},
                                                   {"follow_flag", "follow_player"},
                                                   {"on_reach", "test:greet"}})),
                             {});
    game.step(6);
    // Exactly one greeting, though the villager goes on standing near ann for the rest of the six
    // seconds.
    EXPECT_EQ(greeted, std::vector<std::string>{"Mira meets ann"});
    EXPECT_FALSE(follows(mira));
    EXPECT_DOUBLE_EQ(mira.properties->step_height, 1.1) << "as it was while following";
}

class NodeQuery : public StatePrograms {
protected:
    NodeQuery() {
        // Each run leaves its name in notes, so their order is the order of execution.
        keldrin.engine.register_program("test:note", [this](Engine&, VillagerRecord&, const Args& a) {
            notes.push_back((*a)["name"].text_or(""));
        });
    }
    // An executable written as data, in the form the query takes for nodes found and for none
    // found.
    static Value note(std::string name) {
        return Value::map({{"program_name", "test:note"},
                           {"arguments", Value::map({{"name", std::move(name)}})},
                           {"interrupt_options", Value::map()}});
    }
    std::vector<std::string> notes;
};

TEST_F(NodeQuery, RunsTheProgramsOfTheNodeFoundInTurnAndHandsOverAfterItsCount) {
    game.set_node({2, 0, 0}, "farming:wheat_8");
    Walker& mira = villager({0, -0.5, 0});
    set_state(mira, "keldrin:node_query",
              Value::map({{"nodes", Value::list({"farming:wheat_8"})},
                          {"range", 4},
                          {"vertical_range_limit", 1},
                          {"on_found_executables",
                           Value::map({{"farming:wheat_8", Value::list({note("first"), note("second")})}})},
                          {"count", 2},
                          {"state_program_on_finished",
                           Value::map({{"program_name", "keldrin:idle"},
                                       {"arguments", Value::map({{"wander_chance", 0}})}})}}));
    // Long enough for the first run. The ASSERT below keeps the indexing within bounds if it did
    // not happen.
    game.step(4);
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0], "first");
    EXPECT_EQ(notes[1], "second");
    // The query leaves the node it chose under this key in the villager's places.
    const Place& target = mira.record.places_map.at("calculated_target_pos");
    EXPECT_EQ(target.pos, (Pos{2, 0, 0}));
    EXPECT_EQ(target.status, "shared");
    // Two full runs give 2 + 2 notes and the third gives one, which makes 5. The idling that
    // follows has a wander_chance of 0, so it is still there at the end.
    game.step(40);
    // Three runs, the count plus one. The third hands over, and a state process that has been replaced is
    // not taken up again after an interrupt: its second program never runs.
    EXPECT_EQ(notes.size(), 5u) << testing::PrintToString(notes);
    EXPECT_EQ(state_program(mira), "keldrin:idle");
}

TEST_F(NodeQuery, ANodeThatCannotBeReachedStartsNothingAndNoneFoundQueuesTheOthers) {
    game.set_node({2, 0, 0}, "farming:wheat_8");
    // Stone on all four level sides leaves no place beside the wheat to stand on.
    for (const Pos side : {Pos{3, 0, 0}, Pos{1, 0, 0}, Pos{2, 0, 1}, Pos{2, 0, -1}})
        game.set_node(side, "default:stone");
    Walker& mira = villager({0, -0.5, 0});
    mira.running = false;
    const Value query =
        Value::map({{"nodes", Value::list({"farming:wheat_8"})},
                    {"range", 4},
                    {"on_found_executables", Value::map({{"farming:wheat_8", Value::list({note("found")})}})},
                    {"on_not_found_executables", Value::list({note("none"), note("none again")})}});
    keldrin.engine.enqueue_program(mira.record, "keldrin:node_query", make_args(query), {});
    // The process is run by hand and the game is not stepped in this test, so the queues can be
    // read just as the query left them.
    keldrin.engine.execute_process(mira.record);
    // A node found but out of reach counts neither as found nor as missing: no program from either
    // list is started.
    EXPECT_TRUE(keldrin.engine.get_current_process(mira.record)->instruction_queue.empty());
    EXPECT_FALSE(mira.record.places_map.contains("calculated_target_pos"));

    game.set_node({2, 0, 0}, "air");
    // Drops the first query, so that the count below starts from the second alone.
    mira.record.execution.process_queue.clear();
    keldrin.engine.enqueue_program(mira.record, "keldrin:node_query", make_args(query), {});
    keldrin.engine.execute_process(mira.record);
    // The query itself is still at the front, with its two programs queued behind it in the order
    // of the list.
    ASSERT_EQ(mira.record.execution.process_queue.size(), 3u);
    EXPECT_EQ(mira.record.execution.process_queue[1]->program_name, "test:note");
    EXPECT_EQ((*mira.record.execution.process_queue[2]->arguments)["name"], Value("none again"));
}

}  // namespace
}  // namespace tessalune::keldrin
