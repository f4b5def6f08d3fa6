/*
 * Gives villagers single instructions through run() and checks what each one leaves behind: yaw,
 * velocity, animation frames, movement flags, nodes and log lines. The fixture's villager is seen
 * from two sides: instructions go to its record `self`, and the effects on the body are read from
 * the walker `mira`. The last tests work on the engine itself, where running an instruction or
 * program queues its callbacks and a later monitor_routine() pass calls them. A test that expects
 * a callback's effect therefore has to run that pass first.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::DoubleNear;

class Instructions : public HouseTest {
protected:
    Instructions() { mira.running = false; }

    Walker& mira = villager({0, -0.5, 0});
    // A reference into mira's own record, so it must be declared after mira: members are
    // initialised in the order of their declaration.
    VillagerRecord& self = mira.record;
};

// Compares each axis within 1e-9, for vectors that come out of sines and cosines. The sine of the
// double nearest to pi is about 1.2e-16 and not 0, so an exact comparison would fail.
void expect_near(Vec3 actual, Vec3 expected) {
    EXPECT_THAT(actual.x, DoubleNear(expected.x, 1e-9));
    EXPECT_THAT(actual.y, DoubleNear(expected.y, 1e-9));
    EXPECT_THAT(actual.z, DoubleNear(expected.z, 1e-9));
}

TEST_F(Instructions, RotateByDirectionPositionsOrYaw) {
    // The yaw is measured so that 0 looks along +z and pi/2 along -x, as the step from the origin
    // to (-3,0,0) shows. Two positions one above the other give no horizontal direction and so 0.
    // A numeric yaw wins over a dir, here even over 9, and a yaw that is no number counts as 0.
    for (const auto& [args, yaw] : std::vector<std::pair<Value, double>>{
             {Value::map({{"dir", 4}}), 7 * pi / 4},
             {Value::map({{"start_pos", Vec3{0, 0, 0}}, {"end_pos", Vec3{0, 5, 0}}}), 0},
             {Value::map({{"start_pos", Vec3{0, 0, 0}}, {"end_pos", Vec3{-3, 0, 0}}}), pi / 2},
             {Value::map({{"dir", 9}, {"yaw", 1.0}}), 1.0},
             {Value::map({{"yaw", "north"}}), 0},
             {Value::map({{"yaw", 2.5}}), 2.5}}) {
        // None of the expected yaws is 0.3, so an instruction that did nothing would fail in every
        // case, those that expect 0 included.
        mira.set_yaw(0.3);
        run(self, instr::ROTATE, args);
        EXPECT_DOUBLE_EQ(mira.yaw(), yaw) << serialize(args);
    }
}

TEST_F(Instructions, AWalkingStepSetsTheVelocityTurnsAndWalks) {
    run(self, instr::WALK_STEP, Value::map({{"dir", 4}}));
    // A diagonal step has the full speed on both axes, so the villager covers about 1.41 nodes a
    // second and not 1.
    EXPECT_EQ(mira.velocity(), (Vec3{1, 0, 1}));
    EXPECT_DOUBLE_EQ(mira.yaw(), 7 * pi / 4);
    EXPECT_EQ(mira.animation->frames, (FrameRange{ANIMATION_WALK_START, ANIMATION_WALK_END}));
    EXPECT_EQ(mira.animation->speed, 30);

    // With a yaw in place of a dir, the velocity is speed * (-sin yaw, 0, cos yaw): for pi and 2
    // that is (about 0, 0, -2).
    run(self, instr::WALK_STEP, Value::map({{"yaw", pi}, {"speed", 2}}));
    expect_near(mira.velocity(), {0, 0, -2});

    run(self, instr::WALK_STEP, Value::map({{"dir", 1}, {"target_pos", Vec3{1, -0.5, 0}}}));
    const Movement& movement = self.npc_state.movement;
    EXPECT_TRUE(movement.walking.is_walking);
    EXPECT_FALSE(movement.is_idle);
    EXPECT_EQ(movement.walking.target_pos, (Vec3{1, -0.5, 0}));
    // Standing has to undo all that the step set: the walking flag, the idle flag and the
    // velocity.
    run(self, instr::STAND);
    EXPECT_FALSE(movement.walking.is_walking);
    EXPECT_TRUE(movement.is_idle);
    EXPECT_EQ(mira.velocity(), Vec3{});
}

TEST_F(Instructions, AStepWithoutAFreeDirectionLeavesTheVillagerAsItWas) {
    // Shuts the four sides of the node the villager stands in, so that the search for a free
    // orthogonal direction finds none.
    for (const Pos side : {Pos{1, 0, 0}, Pos{-1, 0, 0}, Pos{0, 0, 1}, Pos{0, 0, -1}})
        game.set_node(side, "default:stone");
    mira.set_yaw(0.3);
    for (const Value& args : {Value::map({{"dir", "random_orthogonal"}, {"start_pos", Vec3{0, 0, 0}}}),
                              Value::map({{"dir", "random"}}), Value::map({{"dir", -1}}),
                              Value::map({{"dir", "sideways"}, {"start_pos", Vec3{0, 0, 0}}})}) {
        // Nothing but the yaw was set before the loop, and nothing is reset between the cases. The
        // exact comparison with 0.3 holds only if no case writes the yaw.
        run(self, instr::WALK_STEP, args);
        EXPECT_EQ(mira.velocity(), Vec3{}) << serialize(args);
        EXPECT_EQ(mira.yaw(), 0.3);
    }
}

TEST_F(Instructions, PosturesSetTheirStateAndFrames) {
    mira.set_yaw(0.3);
    run(self, instr::SIT, Value::map({{"pos", Vec3{0, 1, 0}}}));
    EXPECT_TRUE(self.npc_state.movement.is_sitting);
    EXPECT_EQ(mira.yaw(), 0.3) << "sitting without a direction keeps the yaw";
    EXPECT_EQ(mira.position(), (Vec3{0, 1, 0}));
    EXPECT_EQ(mira.animation->frames, (FrameRange{ANIMATION_SIT_START, ANIMATION_SIT_END}));

    // Postures exclude each other: lying down also has to clear the sitting flag.
    run(self, instr::LAY);
    EXPECT_TRUE(self.npc_state.movement.is_laying);
    EXPECT_FALSE(self.npc_state.movement.is_sitting);
    EXPECT_EQ(mira.animation->frames, (FrameRange{ANIMATION_LAY_START, ANIMATION_LAY_END}));

    run(self, instr::STAND, Value::map({{"dir", 3}}));
    EXPECT_DOUBLE_EQ(mira.yaw(), pi / 2);
    EXPECT_EQ(mira.animation->frames, (FrameRange{ANIMATION_STAND_START, ANIMATION_STAND_END}));

    // The frames are taken as given, here with the loop switched off.
    run(self, "keldrin:set_animation",
        Value::map({{"start_frame", 189}, {"end_frame", 198}, {"frame_loop", false}}));
    EXPECT_EQ(mira.animation->frames, (FrameRange{189, 198}));
    EXPECT_FALSE(mira.animation->loop);
}

TEST_F(Instructions, FreezeSwitchesRightClicksOnlyWhenAsked) {
    // The result tells whether right-clicks were switched off. An absent disable_rightclick leaves
    // the flag alone, whereas an explicit false switches them on again.
    EXPECT_EQ(run(self, instr::FREEZE, Value::map({{"freeze", true}})), Value(false));
    EXPECT_TRUE(self.enable_rightclick_interaction);
    EXPECT_EQ(run(self, instr::FREEZE, Value::map({{"disable_rightclick", true}})), Value(true));
    EXPECT_FALSE(self.enable_rightclick_interaction);
    run(self, instr::FREEZE, Value::map({{"disable_rightclick", false}}));
    EXPECT_TRUE(self.enable_rightclick_interaction);
    EXPECT_TRUE(game.logged("[keldrin] INFO: Enabling right-click interrupts for NPC Mira: true"));
}

TEST_F(Instructions, DoorsOpenOnlyWhenTheyAreShutAndOnlyForWhoMayOpenThem) {
    const Pos door{0, 0, 3};
    // The wall has to come before the door, because the filled box covers the door's two nodes as
    // well.
    game.fill({{-2, 0, 3}, {2, 1, 3}}, "default:stone");
    game.set_node(door, "doors:door_wood_a");
    game.set_node(door.above(), "doors:hidden");
    // Returns the name of the node after the command, so a command that is refused or has nothing
    // to do shows as an unchanged name.
    const auto use = [&](int command) {
        run(self, instr::USE_OPENABLE, Value::map({{"pos", door}, {"command", command}, {"dir", 2}}));
        return game.node(door).name();
    };
    using namespace node_ops::doors::command;
    EXPECT_EQ(use(CLOSE), "doors:door_wood_a") << "already shut";
    EXPECT_EQ(use(OPEN), "doors:door_wood_c");
    EXPECT_EQ(use(OPEN), "doors:door_wood_c") << "already open";
    EXPECT_EQ(use(CLOSE), "doors:door_wood_a");

    game.set_node(door, "doors:door_steel_a");
    game.meta(door).set_string("owner", "ann");
    EXPECT_EQ(use(OPEN), "doors:door_steel_a") << "another's locked door";
    // Ownership is compared with the villager's npc_id, not with its shown name.
    game.meta(door).set_string("owner", self.npc_id);
    EXPECT_EQ(use(OPEN), "doors:door_steel_c");

    // Gates carry their state in other names than doors do, `_closed` and `_open` in place of `_a`
    // and `_c`, and the same command must handle both.
    game.set_node(door, "cottages:gate_closed");
    EXPECT_EQ(use(OPEN), "cottages:gate_open");
    game.set_node(door, "default:stone");
    EXPECT_EQ(use(OPEN), "default:stone");
}

TEST_F(Instructions, TimingInstructionsSteerTheCurrentProcess) {
    Engine& engine = keldrin.engine;
    // The program's body is empty, so whatever is found in the process's queue was put there by
    // the instructions under test.
    engine.register_program("t:timed", [](Engine&, VillagerRecord&, const Args&) {});
    engine.enqueue_program(self, "t:timed", make_args(), {});
    engine.execute_process(self);
    const ProcessRef process = engine.get_current_process(self);
    ASSERT_TRUE(process);

    // A wait of 5 sets the interval to 5 - 1 = 4 and appends an instruction that puts it back to
    // 1. A wait of 1 gives 0 by the same sum.
    run(self, instr::WAIT, Value::map({{"time", 5}}));
    EXPECT_EQ(process->execution_context.instr_interval, 4);
    ASSERT_EQ(process->instruction_queue.size(), 1u);
    EXPECT_EQ(process->instruction_queue.back()->name, instr::SET_INTERVAL);
    EXPECT_EQ((*process->instruction_queue.back()->args)["interval"], Value(1)) << "the reset, at the end";
    run(self, instr::WAIT, Value::map({{"time", 1}}));
    EXPECT_EQ(process->execution_context.instr_interval, 0) << "the next instruction at the next step";

    // Switched off first, so that the call without arguments can be seen to set it back to true.
    process->interrupt_options.allow_rightclick = false;
    run(self, "keldrin:set_interrupt_options");
    EXPECT_TRUE(process->interrupt_options.allow_punch);
    EXPECT_TRUE(process->interrupt_options.allow_rightclick);
    EXPECT_TRUE(process->interrupt_options.allow_schedule);
    EXPECT_TRUE(game.logged("[keldrin] INFO: New process: "));
}

TEST_F(Instructions, AnUnknownProgramIsReportedAndRunsNothing) {
    int runs = 0;
    // A callback may be registered for a program that doesn't exist; running that name must still
    // queue nothing, which the monitor's pass below would bring to light.
    keldrin.engine.register_callback(callback_type::program, "t:absent", "t:seen",
                                     [&](Engine&, VillagerRecord&) { ++runs; });
    keldrin.engine.execute_program(self, "t:absent", make_args());
    EXPECT_TRUE(game.logged("[keldrin] ERROR: Attempted to execute program with name \"t:absent\".\n"
                            "Program doesn't exists."));
    keldrin.engine.monitor_routine(self, 0);
    EXPECT_EQ(runs, 0) << "no callback of it is queued";
}

TEST_F(Instructions, RegistriesRefuseASecondNameAndQueueCallbacksBeforeRunning) {
    Engine& engine = keldrin.engine;
    EXPECT_FALSE(engine.register_instruction(std::string(instr::SIT), {}));
    EXPECT_TRUE(game.logged("[keldrin] ERROR: Attempted to register instrcution with name: "
                            "\"keldrin:sit\".\nInstruction already exists."));
    EXPECT_FALSE(engine.register_program("keldrin:use_bed", {}));
    EXPECT_TRUE(game.logged("[keldrin] ERROR: Attempted to register program with name: "
                            "\"keldrin:use_bed\".\nProgram already exists."));
    EXPECT_TRUE(game.logged("[keldrin] INFO: Successfully registered program '\"keldrin:use_sittable\"'"));

    int rotations = 0;
    engine.register_callback(callback_type::instruction, instr::ROTATE, "t:a",
                             [&](Engine&, VillagerRecord&) { ++rotations; });
    engine.register_callback(callback_type::instruction, instr::ROTATE, "t:b",
                             [&](Engine&, VillagerRecord&) { ++rotations; });
    engine.register_callback(callback_type::program, instr::STAND, "t:c",
                             [&](Engine&, VillagerRecord&) { ++rotations; });
    // The stand runs the rotation inside it: two callbacks of that one, none of the program's kind.
    run(self, instr::STAND, Value::map({{"dir", 1}}));
    EXPECT_EQ(self.execution.monitor.to_execute.size(), 2u);
    EXPECT_EQ(rotations, 0) << "they wait for the monitor's pass";
    // An unknown instruction gives an empty value and leaves the queue at its two entries.
    EXPECT_EQ(run(self, "t:nowhere"), Value());
    EXPECT_EQ(self.execution.monitor.to_execute.size(), 2u);
    keldrin.engine.monitor_routine(self, 0);
    EXPECT_EQ(rotations, 2);
}

}  // namespace
}  // namespace tessalune::keldrin
