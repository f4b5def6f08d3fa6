/*
 * Runs the walk_to_pos program of a villager in small built scenes: doors in a wall, near targets,
 * a diagonal, a closed box and a named place. Tests have start_walk execute the program once and
 * then look at the instructions it queued, whose order is the order in which the villager walks,
 * stands and uses doors. Where the outcome in the world matters, a test then sets running and
 * steps the game.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

const std::map<char, std::pair<std::string, int>> legend = {
    {'#', {"default:stone", 0}},
    {'D', {"doors:door_wood_a", 0}},
    {'h', {"doors:hidden", 0}},
};

// The helpers that read the queue or the interval need a current process, so start_walk has to
// come before them.
class Walking : public HouseTest {
protected:
    /// A wall across x at z = 2, two nodes high, with a wooden door at x = 0; `second` puts another door
    /// right behind it, at z = 3.
    void wall_with_door(bool second = false) {
        // The rows start at x = -3, so the fourth character, the door, lands on x = 0. The second
        // layer puts the hidden node at y = 1, above the door.
        build({-3, 0, 2}, {{"###D###"}, {"###h###"}}, legend);
        if (!second)
            return;
        // Hung the other way, so that the first one's swing is free.
        game.set_node({0, 0, 2}, "doors:door_wood_a", 2);
        build({-3, 0, 3}, {{"###D###"}, {"###h###"}}, legend);
    }
    /// Starts the walk as the current process, and gives what it queued, by name.
    std::vector<std::string> start_walk(Walker& walker, Value args) {
        // With the walker not running and its old processes dropped, the queue read below holds
        // only what this one execution of walk_to_pos added.
        walker.running = false;
        walker.record.execution.process_queue.clear();
        keldrin.engine.enqueue_program(walker.record, "keldrin:walk_to_pos", make_args(std::move(args)), {});
        keldrin.engine.execute_process(walker.record);
        std::vector<std::string> names;
        if (const ProcessRef process = keldrin.engine.get_current_process(walker.record))
            for (const InstructionRef& entry : process->instruction_queue)
                names.push_back(entry->name);
        return names;
    }
    static Value to(Vec3 pos) { return Value::map({{"end_pos", pos}}); }
    double interval(Walker& walker) {
        return keldrin.engine.get_current_process(walker.record)->execution_context.instr_interval;
    }
    // The reference points into the queued instruction, so it is read before the game is stepped
    // and the queue moves on.
    const Args& queued_args(Walker& walker, std::size_t index) {
        return keldrin.engine.get_current_process(walker.record)->instruction_queue.at(index)->args;
    }
};

constexpr std::string_view walk = "keldrin:walk_step";
constexpr std::string_view stand = "keldrin:stand";
constexpr std::string_view door = "keldrin:use_openable_node";
constexpr std::string_view pace = "keldrin:set_instruction_interval";

TEST_F(Walking, OpensAClosedDoorStepsThroughAndClosesItBehind) {
    wall_with_door();
    Walker& mira = villager({0, -0.5, 0});
    EXPECT_THAT(start_walk(mira, to({0, 0, 4})),
                ElementsAre(walk, stand, door, walk, walk, stand, door, walk, stand, pace));
    // Half a second for each node, which is a speed of two nodes a second.
    EXPECT_DOUBLE_EQ(interval(mira), 0.5);
    // The villager faces the door's node as it closes it behind.
    EXPECT_DOUBLE_EQ((*queued_args(mira, 5))["yaw"].number_or(-1), pi);
    EXPECT_EQ((*queued_args(mira, 6))["pos"].position(), (Vec3{0, 0, 2}));
    EXPECT_EQ(mira.record.npc_state.movement.walking.path.size(), 5u) << "its start and the four steps";

    mira.running = true;
    // The door looks the same before and after the walk, so its opening has to be caught while the
    // steps run. They cover 120 * 0.05 = 6 seconds.
    bool opened = false;
    for (int i = 0; i < 120; ++i) {
        game.step(0.05);
        opened = opened || game.node({0, 0, 2}).name() != "doors:door_wood_a";
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(game.node({0, 0, 2}).name(), "doors:door_wood_a") << "closed behind it";
    EXPECT_THAT(mira.position().x, DoubleNear(0, 0.05));
    EXPECT_THAT(mira.position().z, DoubleNear(4, 0.05));
    EXPECT_FALSE(mira.record.npc_state.movement.walking.is_walking);
    EXPECT_TRUE(mira.record.npc_state.movement.is_idle);
}

TEST_F(Walking, OfTwoDoorsInARowOnlyTheFirstIsClosedAndAnOpenDoorIsLeftAlone) {
    wall_with_door(true);
    Walker& mira = villager({0, -0.5, 0});
    // Five walk steps for five nodes, but three uses of a door: one to open each of the two, and
    // one to close.
    EXPECT_THAT(start_walk(mira, to({0, 0, 5})), ElementsAre(walk, stand, door, walk, stand, door, walk,
                                                             stand, door, walk, walk, stand, pace));
    mira.remove();

    // Takes the second door out of its wall, which leaves a gap, so the next walk meets only the
    // first door.
    game.set_node({0, 0, 3}, "air");
    game.set_node({0, 1, 3}, "air");
    keldrin.engine.execute_instruction(
        villager({0, -0.5, 0}).record, instr::USE_OPENABLE,
        make_args(Value::map({{"pos", Pos{0, 0, 2}}, {"command", node_ops::doors::command::OPEN}})));
    // If the door were still closed, the walk below would not show how an open one is treated.
    ASSERT_NE(game.node({0, 0, 2}).name(), "doors:door_wood_a");
    EXPECT_THAT(start_walk(villager({0, -0.5, 0}), to({0, 0, 4})),
                ElementsAre(walk, walk, walk, walk, stand, pace));
}

TEST_F(Walking, NearTargetsNeedNoSearch) {
    Walker& mira = villager({0, -0.5, 0});
    // 0.7 of a node still counts as being there, while 0.75 below already makes a step.
    EXPECT_TRUE(start_walk(mira, to({0, 0, 0.7})).empty());
    EXPECT_TRUE(game.logged("[keldrin] WARNING: walk_to_pos Found start_pos == end_pos"));

    // One step at one node a second, then a stand an interval later.
    EXPECT_THAT(start_walk(mira, to({0, 0, 0.75})), ElementsAre(stand));
    // The single step is carried out at once rather than queued, so it shows in the velocity and
    // only the stand is left in the queue.
    EXPECT_EQ(mira.velocity(), (Vec3{0, 0, 1}));
    EXPECT_EQ(mira.record.npc_state.movement.walking.target_pos, (Vec3{0, -0.5, 0.75}));
    EXPECT_DOUBLE_EQ(interval(mira), 1);

    EXPECT_EQ(start_walk(mira, to({0, 0, 2})).back(), pace) << "two nodes away is a path";
}

TEST_F(Walking, TheLastStepAimsAtTheTargetAndDiagonalsAreFaster) {
    Walker& mira = villager({0, -0.5, 0});
    EXPECT_THAT(start_walk(mira, to({2, 0, 2})), ElementsAre(walk, walk, stand, pace));
    // A diagonal node is longer by the square root of two, so a speed of about 2.83 covers it in
    // the same half second as a straight one.
    EXPECT_DOUBLE_EQ((*queued_args(mira, 0))["speed"].number_or(0), 2 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ((*queued_args(mira, 1))["speed"].number_or(0), 2) << "the final step is never raised";
}

TEST_F(Walking, WithoutAPathTheVillagerIsPutOnTheTargetUnlessTold) {
    // A box with no way out.
    build({-2, 0, -2},
          {{"#####", "#   #", "#   #", "#   #", "#####"},
           {"#####", "#   #", "#   #", "#   #", "#####"},
           {"#####", "#####", "#####", "#####", "#####"}},
          legend);
    Walker& mira = villager({0, -0.5, 0});
    mira.set_acceleration({});
    Value stay = to({0, 0, 6});
    // The warning about teleporting is logged even so; the flag only keeps the villager from being
    // moved.
    stay.set("enforce_move", false);
    EXPECT_TRUE(start_walk(mira, stay).empty());
    EXPECT_TRUE(game.logged("[keldrin] WARNING: walk_to_pos Unable to find path. Teleporting to: (0,0,6)"));
    EXPECT_EQ(mira.position(), (Vec3{0, -0.5, 0}));
    start_walk(mira, to({0, 0, 6}));
    // The villager is put one node above the target's own height, at y = 1 for y = 0.
    EXPECT_EQ(mira.position(), (Vec3{0, 1, 6}));
}

TEST_F(Walking, AtAPlaceItStandsWhereItIsUsedFromAndFacesIt) {
    Walker& mira = villager({0, -0.5, 0});
    // The bed is at x = 4 and is used from x = 3, so the villager has to stop at 3 and turn toward
    // 4.
    mira.record.places_map["bed_primary"] = {"bed_primary", {4, 0, 0}, {3, 0, 0}, "owned"};
    start_walk(mira, Value::map({{"end_pos", "bed_primary"}}));
    mira.running = true;
    game.step(5);
    EXPECT_THAT(mira.position().x, DoubleNear(3, 0.2));
    EXPECT_DOUBLE_EQ(mira.yaw(), 3 * pi / 2) << "east, toward the bed";
    EXPECT_TRUE(start_walk(mira, Value::map({{"end_pos", "no_such_place"}})).empty());
    EXPECT_TRUE(game.logged(
        "[keldrin] WARNING: Got nil position in 'walk_to_pos' using args.pos: \"no_such_place\""));
}

}  // namespace
}  // namespace tessalune::keldrin
