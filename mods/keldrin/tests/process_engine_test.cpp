/*
 * Runs small programs through the villager process engine and checks which instructions ran and in
 * what order. A call of the execution routine can make a scheduler pass, which starts, ends, swaps
 * and restores processes, and then an instruction tick, which runs the next queued instruction of
 * the front process. Both intervals are 1 second by default, so a step of 1 second brings both,
 * and the tests can count steps. A process that is interrupted leaves the queue and is held by the
 * one that replaced it, so the queue alone does not show all that is pending.
 */
#include "mods/keldrin/process_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessalune::keldrin {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Stands in for the villager's body in the world. The position is public so that a test can put
// the villager off its target and see whether the engine moves it.
class StubBody : public Body {
public:
    Vec3 position() const override { return at; }
    void move_to(Vec3 position) override { at = position; }
    Vec3 at{0, 0, 0};
};

/// An engine whose instructions note their runs: "t:note" writes its `text` to `ran`, "t:count" returns how
/// often it ran. Programs are made per test.
class ProcessEngine : public ::testing::Test {
protected:
    ProcessEngine()
        : log([this](LogLevel, std::string_view line) { lines.emplace_back(line); }, LogLevel::info) {
        engine.register_instruction("t:note", [this](Engine&, VillagerRecord&, const Args& args) {
            ran.push_back((*args)["text"].text_or("?"));
            return Value();
        });
        engine.register_instruction("t:count", [this](Engine&, VillagerRecord&, const Args&) {
            return Value(static_cast<double>(++counted));
        });
        // Adds the engine's own instructions, such as the wait and the interrupt options, which
        // some tests queue by name.
        register_engine_instructions(engine);
        villager.npc_name = "Mira";
        villager.body = &body;
    }

    /// A program that queues a note for each of its words.
    void notes(const std::string& program, std::vector<std::string> words) {
        // The words belong to the program and are only read, so it can be started many times, as a
        // state program is. With no words it queues nothing, which gives the tests a program that
        // is finished as soon as it has started.
        engine.register_program(program,
                                [words = std::move(words)](Engine& e, VillagerRecord& v, const Args&) {
                                    for (const std::string& word : words)
                                        e.enqueue(v, "t:note", make_args(Value::map({{"text", word}})));
                                });
    }
    static Args note(std::string_view text) { return make_args(Value::map({{"text", text}})); }
    static Args interrupt_to(std::string_view program) {
        return make_args(Value::map({{"new_program", program}}));
    }

    // Lists the queue from front to back. Held processes are missing from it and have to be looked
    // up through interrupted_process.
    std::vector<std::string> queue_names() const {
        std::vector<std::string> names;
        for (const ProcessRef& process : villager.execution.process_queue)
            names.push_back(process->program_name);
        return names;
    }
    // The default of 1 second equals both default intervals; a shorter step would leave some calls
    // without a pass or a tick.
    void steps(int count, double dtime = 1) {
        for (int i = 0; i < count; ++i)
            engine.execution_routine(villager, dtime);
    }

    // The order matters: the log's callback writes to lines, and the engine takes the log, so each
    // must exist before the next is built.
    std::vector<std::string> lines;
    Log log;
    Engine engine{log};
    StubBody body;
    VillagerRecord villager;
    std::vector<std::string> ran;
    int counted = 0;
};

TEST_F(ProcessEngine, InterruptOptionsDefaultToTrue) {
    // The third map holds a misspelt key. Unknown keys are ignored, so it gives the defaults like
    // the empty ones.
    for (const Value& given : {Value(), Value::map(), Value::map({{"allow_rightcklick", false}})})
        EXPECT_EQ(create_interrupt_options(given), (InterruptOptions{true, true, true}));
    EXPECT_EQ(create_interrupt_options(Value::map({{"allow_rightclick", false}})),
              (InterruptOptions{true, false, true}));
}

TEST_F(ProcessEngine, ProcessIdsWrapAfterTenThousand) {
    notes("p", {});
    // No step is taken in between, so the processes pile up unstarted and keep their ids. Ids run
    // from 1 to 10000 and then go on with 0 and 1, so an id is not unique in a queue this long.
    for (int i = 0; i < 10002; ++i)
        engine.enqueue_program(villager, "p", make_args(), {});
    const auto& queue = villager.execution.process_queue;
    EXPECT_EQ(queue[0]->id, 1);
    EXPECT_EQ(queue[9999]->id, 10000);
    EXPECT_EQ(queue[10000]->id, 0);
    EXPECT_EQ(queue[10001]->id, 1);
    engine.set_state_program(villager, "p", make_args(), {});
    // The state process takes no number from this sequence.
    EXPECT_EQ(villager.execution.state_process->id, std::nullopt);
}

TEST_F(ProcessEngine, StateProgramRunsWhenNothingElseIsQueuedAndSwitchesTheMonitor) {
    notes("idle", {"look", "yawn"});
    engine.set_state_program(villager, "idle", make_args(), {});
    // Setting a state program just stores it; a scheduler pass puts it in the queue once nothing
    // else is there, and that also turns the monitor on.
    EXPECT_TRUE(villager.execution.process_queue.empty());
    EXPECT_FALSE(villager.execution.monitor.enabled);

    steps(1);  // the pass starts it, the tick runs its first instruction
    EXPECT_TRUE(villager.execution.monitor.enabled);
    EXPECT_THAT(queue_names(), ElementsAre("idle"));
    steps(2);  // "yawn"; then the lone state process, finished, runs its program again and "look" follows
    EXPECT_THAT(ran, ElementsAre("look", "yawn", "look"));

    // Variables of the state process live from one run to the next, and not past a new state program.
    engine.process_variables(villager).put("seen", 3);
    // These two steps run "yawn" and then start the program over, so the variable is checked
    // across a restart and not just within one run.
    steps(2);
    EXPECT_EQ(engine.process_variables(villager).get("seen"), Value(3));
    notes("wander", {"walk"});
    engine.set_state_program(villager, "wander", make_args(), {});
    steps(3);
    EXPECT_THAT(queue_names(), ElementsAre("wander"));
    // The new state program is a new process with a variable store of its own.
    EXPECT_TRUE(engine.process_variables(villager).get("seen").is_nothing());
}

TEST_F(ProcessEngine, PriorityEnqueueStandsBehindTheCurrentProcess) {
    notes("p", {});
    // Rebuilds the queue from the given names for each case and then inserts A and B, so the cases
    // don't affect one another.
    auto names = [&](const std::vector<std::string>& before) {
        villager.execution.process_queue.clear();
        for (const std::string& name : before)
            engine.enqueue_program(villager, name, make_args(), {});
        engine.priority_enqueue(villager, {{"A", make_args(), {}, false}, {"B", make_args(), {}, false}});
        return queue_names();
    };
    // The first entry counts as current and keeps its place, while the inserted ones go ahead of
    // the others in the order given.
    EXPECT_THAT(names({"C", "D", "E"}), ElementsAre("C", "A", "B", "D", "E"));
    EXPECT_THAT(names({"C"}), ElementsAre("C", "A", "B"));
    EXPECT_THAT(names({}), ElementsAre("A", "B"));
    // Being first in the queue does not start a process; that is left to the next pass.
    EXPECT_EQ(villager.execution.process_queue.front()->state, ProcessState::INACTIVE);
}

TEST_F(ProcessEngine, AQueuedProgramWaitsForTheRunningOneAndAnEmptyOneEndsInItsPass) {
    notes("walk", {"w1", "w2"});
    notes("empty", {});
    notes("sing", {"s1"});
    engine.enqueue_program(villager, "walk", make_args(), {});
    engine.enqueue_program(villager, "empty", make_args(), {});
    engine.enqueue_program(villager, "sing", make_args(), {});
    steps(1);
    EXPECT_THAT(queue_names(), ElementsAre("walk", "empty", "sing"));
    steps(2);  // w2; then walk ends and "empty" starts, to be looked at again by the next pass
    EXPECT_THAT(queue_names(), ElementsAre("empty", "sing"));
    steps(1);  // "empty" ends, "sing" starts and its first tick follows
    EXPECT_THAT(queue_names(), ElementsAre("sing"));
    EXPECT_THAT(ran, ElementsAre("w1", "w2", "s1"));

    // A program that queues nothing, started by a pass, ends in that pass.
    engine.enqueue_program(villager, "empty", make_args(), {});
    // "sing" is still in the queue after its last note, so the first of these steps has to end it
    // before "empty" can have its turn.
    steps(2);
    EXPECT_TRUE(villager.execution.process_queue.empty());
}

TEST_F(ProcessEngine, AnInterruptedProcessResumesAndRepeatsItsLastInstruction) {
    notes("walk", {"w1", "w2", "w3"});
    notes("talk", {"t1"});
    engine.enqueue_program(villager, "walk", make_args(), {});
    steps(2);
    EXPECT_THAT(ran, ElementsAre("w1", "w2"));

    engine.interrupt(villager, "talk", make_args(), {});
    EXPECT_THAT(lines, testing::Contains(testing::AllOf(HasSubstr("Interrupted process: "),
                                                        HasSubstr("\"walk\""), HasSubstr("\"w3\""))));
    // The interrupted process is not queued behind the new one but held by it, so that it returns
    // right when the interrupter ends.
    EXPECT_THAT(queue_names(), ElementsAre("talk"));
    const ProcessRef talk = villager.execution.process_queue.front();
    // An interrupt starts its program at once, without waiting for a pass.
    EXPECT_EQ(talk->state, ProcessState::RUNNING);
    ASSERT_TRUE(talk->interrupted_process);
    EXPECT_EQ(talk->interrupted_process->state, ProcessState::PAUSED);

    // Repeating w2 lets an instruction that was cut short, such as a step of a walk, be done
    // again. The repeat belongs to restoring the process and does not use up the instruction still
    // queued.
    steps(3);  // t1; talk ends and walk is restored, re-running w2, then w3
    EXPECT_THAT(ran, ElementsAre("w1", "w2", "t1", "w2", "w3"));
    EXPECT_THAT(lines, testing::Contains(HasSubstr("Re-executing instruction: \"t:note\"")));
}

TEST_F(ProcessEngine, TheInterruptInstructionLeavesItsQueueAndTheNextRunsOnce) {
    notes("talk", {"t1"});
    engine.register_program("walk", [](Engine& e, VillagerRecord& v, const Args&) {
        e.enqueue(v, "t:note", note("w1"));
        // When the interrupt is itself an instruction, it must be gone from the queue before the
        // process is paused. If it were repeated on return, "talk" would start over and over.
        e.enqueue(v, std::string(interrupt_instruction), interrupt_to("talk"), "ignored");
        e.enqueue(v, "t:note", note("w2"));
        e.enqueue(v, "t:note", note("w3"));
    });
    engine.enqueue_program(villager, "walk", make_args(), {});
    steps(6);
    // Each note occurs once: the last instruction before the pause was the interrupt, so w1 is not
    // repeated as it would be after an interrupt from outside.
    EXPECT_THAT(ran, ElementsAre("w1", "t1", "w2", "w3"));
    EXPECT_TRUE(engine.process_variables(villager).get("ignored").is_nothing());
}

// A dialogue opened while an interrupt waits first in the queue keeps it: the farmer still gets up.
TEST_F(ProcessEngine, AWaitingInterruptSurvivesAnotherPause) {
    notes("dialogue", {});
    notes("wake_up", {"up"});
    engine.register_program("sleep", [](Engine& e, VillagerRecord& v, const Args&) {
        e.enqueue(v, "t:note", note("lie"));
        e.enqueue(v, std::string(interrupt_instruction), interrupt_to("wake_up"));
    });
    engine.enqueue_program(villager, "sleep", make_args(), {});
    steps(1);
    engine.enqueue_program(villager, "dialogue", make_args(), {});
    // At this moment "sleep" has run "lie" and the interrupt to "wake_up" is next in its queue.
    // Pausing must keep that entry, though it is an interrupt that has not run yet.
    engine.interrupt(villager, "dialogue", make_args(), {});
    steps(5);
    // The second "lie" is the repeat on return from the dialogue. The waiting interrupt follows it
    // and leads to "up".
    EXPECT_THAT(ran, ElementsAre("lie", "lie", "up"));
}

TEST_F(ProcessEngine, AFinishedInterruptedProcessHandsWhatItHeldToTheInterrupter) {
    notes("walk", {"w1", "w2"});
    notes("dig", {"d1"});
    notes("query", {"q1"});
    engine.enqueue_program(villager, "walk", make_args(), {});
    steps(1);
    engine.interrupt(villager, "query", make_args(), {});  // holds walk
    steps(1);                                              // q1: query has no instructions left
    engine.interrupt(villager, "dig", make_args(), {});    // query is dropped, dig takes walk over
    // "query" was the one process that referred to "walk". Dropping it without passing "walk" on
    // would lose the walk for good.
    ASSERT_TRUE(villager.execution.process_queue.front()->interrupted_process);
    EXPECT_EQ(villager.execution.process_queue.front()->interrupted_process->program_name, "walk");
    steps(4);
    // "query" does not come back, and "walk" repeats w1 before it goes on to w2.
    EXPECT_THAT(ran, ElementsAre("w1", "q1", "d1", "w1", "w2"));
}

TEST_F(ProcessEngine, AStateProcessYieldsAndComesBackUnlessOutdated) {
    notes("idle", {"i"});
    notes("errand", {"e1", "e2"});
    engine.set_state_program(villager, "idle", make_args(), {});
    steps(1);
    engine.enqueue_program(villager, "errand", make_args(), {});
    steps(1);  // idle finished its batch, yields to errand, which starts: e1
    EXPECT_THAT(queue_names(), ElementsAre("errand"));
    // The yielding state process is held like an interrupted one, so it can return when the errand
    // is done.
    EXPECT_TRUE(villager.execution.process_queue.front()->interrupted_process->is_state_process);
    steps(3);  // e2; errand ends, idle is restored; then it runs again
    // "idle" had finished its batch before it yielded, so its return repeats nothing. The last "i"
    // comes from running the program again.
    EXPECT_THAT(ran, ElementsAre("i", "e1", "e2", "i"));

    // Replaced while held: dropped when the holder finishes, however fast the clock runs.
    engine.enqueue_program(villager, "errand", make_args(), {});
    ran.clear();
    steps(1);
    notes("work", {"k"});
    engine.set_state_program(villager, "work", make_args(), {});
    // While "errand" holds "idle", "work" takes over as the state program. "idle" now has the
    // older state process id, so it is dropped at the end of the errand. Comparing counted ids
    // works even when both were set at the same moment.
    steps(3);
    EXPECT_THAT(ran, ElementsAre("e1", "e2", "k"));
    EXPECT_THAT(queue_names(), ElementsAre("work"));
}

TEST_F(ProcessEngine, AYieldIntoAProcessHoldingOneQueuesTheStateProcess) {
    notes("idle", {"i"});
    notes("walk", {"w1", "w2"});
    notes("talk", {});
    engine.enqueue_program(villager, "walk", make_args(), {});
    steps(1);
    engine.interrupt(villager, "talk", make_args(), {});  // talk holds walk, and has nothing to do
    const ProcessRef talk = villager.execution.process_queue.front();
    // With nothing left to run, "talk" is ended by the first pass that finds it at the front.
    talk->instruction_queue.clear();
    engine.set_state_program(villager, "idle", make_args(), {});
    // Make the state process current ahead of talk, with its batch done, so it yields into talk.
    villager.execution.process_queue.insert(villager.execution.process_queue.begin(),
                                            villager.execution.state_process);
    // A running state process with an empty queue counts as having finished its batch, which is
    // the condition for yielding to the next process.
    villager.execution.state_process->state = ProcessState::RUNNING;
    // Calling the scheduler directly makes one pass without a tick, so the queue can be checked
    // between two passes.
    engine.process_scheduler(villager);
    // A process holds at most one other. As "talk" already has "walk", taking in "idle" would
    // overwrite it, so "idle" is queued behind instead.
    EXPECT_EQ(talk->interrupted_process->program_name, "walk");
    EXPECT_THAT(queue_names(), ElementsAre("talk", "idle"));
    engine.process_scheduler(villager);  // talk ends and gives walk back, behind the state process
    EXPECT_THAT(queue_names(), ElementsAre("idle", "walk"));
}

TEST_F(ProcessEngine, AnInterruptFromAStartingProgramTakesItsLaterInstructions) {
    notes("walk_to_plant", {"walk"});
    engine.register_program("farm", [](Engine& e, VillagerRecord& v, const Args&) {
        // The instruction is executed directly, while the program function of "farm" is still
        // running. From here on "walk_to_plant" is the current process, and since queueing goes to
        // the current process, "dig" and "plant" line up behind its "walk".
        e.execute_instruction(v, interrupt_instruction, interrupt_to("walk_to_plant"));
        e.enqueue(v, "t:note", note("dig"));
        e.enqueue(v, "t:note", note("plant"));
    });
    notes("other", {});
    engine.enqueue_program(villager, "other", make_args(), {});
    engine.enqueue_program(villager, "farm", make_args(), {});
    steps(4);
    EXPECT_THAT(ran, ElementsAre("walk", "dig", "plant"));
    EXPECT_TRUE(villager.execution.process_queue.empty());
}

TEST_F(ProcessEngine, InputWaitFreezesUntilReadyAndAnUnstartedProcessStartsThen) {
    notes("chat", {"c1", "c2"});
    engine.enqueue_program(villager, "chat", make_args(), {});
    steps(1);
    // Waiting stops both the scheduler and the ticks for this process: c2 stays queued for three
    // steps and runs in the first step after the ready call.
    engine.set_input_wait_state(villager);
    // The warning shows the whole queue: its processes with what they still have to do.
    EXPECT_THAT(lines, testing::Contains(testing::AllOf(HasSubstr("WARNING: Unable to pause current process"),
                                                        HasSubstr("\nCurrent queue: "), HasSubstr("\"chat\""),
                                                        HasSubstr("\"c2\""))));
    EXPECT_EQ(villager.execution.process_queue.front()->state, ProcessState::WAITING_USER_INPUT);
    steps(3);
    EXPECT_THAT(ran, ElementsAre("c1"));
    engine.set_ready_state(villager);
    steps(1);
    EXPECT_THAT(ran, ElementsAre("c1", "c2"));

    villager.execution.process_queue.clear();
    ran.clear();
    engine.enqueue_program(villager, "chat", make_args(), {});
    // "chat" has not been started, so its instruction queue is still empty. Going from waiting
    // straight to running would end it without a note; the pass has to start its program first.
    engine.set_input_wait_state(villager);
    engine.set_ready_state(villager);
    steps(2);
    EXPECT_THAT(ran, ElementsAre("c1", "c2"));
}

TEST_F(ProcessEngine, TimersFireOncePerStepAtMost) {
    engine.register_program("count", [](Engine& e, VillagerRecord& v, const Args&) {
        for (int i = 0; i < 3; ++i)
            e.enqueue(v, "t:count", {}, "n");
    });
    engine.enqueue_program(villager, "count", make_args(), {});
    // Clearing the timer gives a known start: 0.4 and 0.8 stay below the interval of 1 and nothing
    // starts, while 1.2 brings the pass.
    villager.execution.scheduler_timer = 0;
    for (int i = 0; i < 2; ++i)
        engine.execution_routine(villager, 0.4);
    EXPECT_EQ(counted, 0);
    engine.execution_routine(villager, 0.4);  // 1.2 s: the pass starts it and its tick is not yet due
    EXPECT_EQ(counted, 0);
    // Five seconds in one step would cover five ticks, but one instruction runs. A long delay does
    // not make a villager rush through its queue.
    engine.execution_routine(villager, 5);
    EXPECT_EQ(counted, 1);
    // The third argument of the queueing call names the variable that receives the result, here
    // the running count.
    EXPECT_EQ(engine.process_variables(villager).get("n"), Value(1));
    engine.execution_routine(villager, 1);
    EXPECT_EQ(engine.process_variables(villager).get("n"), Value(2));
}

TEST_F(ProcessEngine, AWalkingVillagerIsPutOnItsTargetAtATick) {
    notes("walk", {"a", "b"});
    engine.enqueue_program(villager, "walk", make_args(), {});
    // The body stands at 0 and the target is 0.5 away, which is far enough to be corrected at the
    // tick.
    villager.npc_state.movement.walking = {true, Vec3{0.5, 0, 0}};
    steps(1);
    EXPECT_EQ(body.at, (Vec3{0.5, 0, 0}));
    EXPECT_THAT(lines, testing::Contains(HasSubstr("Corrected position for walking NPC \"Mira\"")));
    lines.clear();
    // The distance is now 0.15, which is within the tolerance, so the body stays where it is and
    // nothing is logged.
    body.at = {0.35, 0, 0};
    steps(1);
    EXPECT_EQ(body.at, (Vec3{0.35, 0, 0}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcessEngine, ResultsGoToTheirVariableUnlessReadOnly) {
    engine.register_program("count", [](Engine& e, VillagerRecord& v, const Args&) {
        e.enqueue(v, "t:count", {}, "r");
        e.enqueue(v, "t:count", {}, "r");
    });
    engine.enqueue_program(villager, "count", make_args(), {});
    steps(1);
    auto variables = engine.process_variables(villager);
    EXPECT_EQ(variables.get("r"), Value(1));
    // The variable is removed first because putting a name that already exists is refused. It
    // comes back read-only, with a value that the next result can't be mistaken for.
    EXPECT_TRUE(variables.remove("r"));
    EXPECT_TRUE(variables.put("r", false, true));
    // The second instruction does run; just the storing of its result is refused and logged.
    steps(1);
    EXPECT_EQ(engine.process_variables(villager).get("r"), Value(false));
    EXPECT_THAT(lines, testing::Contains(HasSubstr("ERROR: Attempt to set value of readonly variable: r")));
}

TEST_F(ProcessEngine, VariableStoresRefuseDoublesAndReadOnlyWrites) {
    auto data = engine.permanent_data(villager);
    EXPECT_TRUE(data.put("home", "north"));
    // Putting is for new names and setting for existing ones, so a double put fails and the first
    // value stays.
    EXPECT_FALSE(data.put("home", "south"));
    EXPECT_THAT(lines.back(), HasSubstr("with name home faileddue to variable already existing: "));
    EXPECT_EQ(data.get("home"), Value("north"));
    EXPECT_EQ(data.get_or_put_if_nil("count", 4), Value(4));
    // The default of 9 is ignored because the first call stored 4.
    EXPECT_EQ(data.get_or_put_if_nil("count", 9), Value(4));
    EXPECT_TRUE(data.put("fixed", 1, true));
    EXPECT_FALSE(data.set("fixed", 2));
    EXPECT_FALSE(data.set("missing", 2));
    // Read-only guards the value against setting, not against removal. Removing returns the old
    // entry, and a second removal returns nothing.
    EXPECT_EQ(data.remove("fixed")->value, Value(1));
    EXPECT_FALSE(data.remove("fixed"));

    // Without a current process nothing is kept.
    auto variables = engine.process_variables(villager);
    EXPECT_FALSE(variables.put("x", 1));
    EXPECT_TRUE(variables.get("x").is_nothing());
    // The default is still returned so that the caller can go on, but it is not stored: the set
    // that follows fails.
    EXPECT_EQ(variables.get_or_put_if_nil("x", 2), Value(2));
    EXPECT_FALSE(variables.set("x", 3));
    EXPECT_FALSE(variables.remove("x"));
    // Instructions belong to the current process. With none, the instruction is dropped and no
    // process is made for it.
    engine.enqueue(villager, "t:note", note("lost"));
    EXPECT_TRUE(villager.execution.process_queue.empty());
}

TEST_F(ProcessEngine, UnknownNamesAreLoggedAndRunNothing) {
    // The fixture has already registered this name, so the call returns false and logs an error.
    EXPECT_FALSE(engine.register_instruction("t:note", {}));
    EXPECT_THAT(lines.back(), HasSubstr("ERROR"));
    engine.enqueue_program(villager, "nowhere", make_args(), {});
    steps(1);
    EXPECT_THAT(lines, testing::Contains(HasSubstr("Attempted to execute program with name \"nowhere\".")));
    // A process with an unknown program is taken out again, so it can't block the queue.
    EXPECT_TRUE(villager.execution.process_queue.empty());
}

TEST_F(ProcessEngine, EngineInstructionsSetIntervalsAndOptions) {
    engine.register_program("slow", [](Engine& e, VillagerRecord& v, const Args&) {
        e.enqueue(v, "keldrin:set_interrupt_options", make_args(Value::map({{"allow_rightclick", false}})));
        e.enqueue(v, "keldrin:wait", make_args(Value::map({{"time", 3}})), "waited");
        e.enqueue(v, "t:note", note("after"));
        e.enqueue(v, "t:note", note("next"));
    });
    engine.enqueue_program(villager, "slow", make_args(), {});
    steps(2);
    const ProcessRef slow = engine.get_current_process(villager);
    EXPECT_EQ(slow->interrupt_options, (InterruptOptions{true, false, true}));
    // A wait of 3 does not hold up the routine; it stretches the instruction interval to 2. The
    // wait runs in step 2, so the next instruction is due in step 4.
    EXPECT_EQ(slow->execution_context.instr_interval, 2);
    steps(1);
    EXPECT_TRUE(ran.empty());
    steps(3);
    // The reset stands at the end of the queue, so the longer interval also applies between the
    // two notes: "after" runs in step 4, "next" in step 6 and the reset in step 8.
    EXPECT_THAT(ran, ElementsAre("after", "next"));
    steps(2);  // the reset that the wait queued last
    EXPECT_EQ(slow->execution_context.instr_interval, 1);
    EXPECT_EQ(engine.execute_instruction(villager, "keldrin:set_instruction_interval",
                                         make_args(Value::map({{"freeze", true}}))),
              Value(false));
}

TEST_F(ProcessEngine, SharedArgumentsReachEveryQueuedInstruction) {
    // The program and both instructions get the same argument object, and the instruction changes
    // it in place: 3 becomes 4 and then 5. A copy for each instruction would give 4 twice and
    // leave the test's own object at 3.
    const Args radius = make_args(Value::map({{"radius", 3}}));
    engine.register_instruction("t:grow", [](Engine&, VillagerRecord&, const Args& args) {
        args->set("radius", (*args)["radius"].number_or(0) + 1);
        return (*args)["radius"];
    });
    engine.register_program("search", [](Engine& e, VillagerRecord& v, const Args& args) {
        e.enqueue(v, "t:grow", args, "r");
        e.enqueue(v, "t:grow", args, "r");
    });
    engine.enqueue_program(villager, "search", radius, {});
    steps(2);
    EXPECT_EQ((*radius)["radius"], Value(5));
}

TEST_F(ProcessEngine, SavingKeepsTheSharedGraph) {
    notes("idle", {"i1", "i2"});
    notes("errand", {"e1", "e2", "e3"});
    engine.set_state_program(villager, "idle", make_args(Value::map({{"mood", "calm"}})), {});
    steps(1);
    engine.permanent_data(villager).put("home", Vec3{1, 2, 3});
    // "idle" has run i1 and still has i2 queued when "errand" takes over. The state process is now
    // referred to from two sides: as the state process and as the one "errand" holds.
    engine.interrupt(villager, "errand", make_args(), Value::map({{"allow_schedule", false}}));
    engine.process_variables(villager).put("n", 7);
    // One argument object is queued twice, behind the errand's three notes, so it is found at
    // positions 3 and 4.
    const Args shared = make_args(Value::map({{"text", "x"}}));
    engine.enqueue(villager, "t:note", shared);
    engine.enqueue(villager, "t:note", shared);

    const auto text = serialize(villager.save());
    VillagerRecord loaded = VillagerRecord::load(*deserialize(text));
    // The body is a pointer to an object in the world and can't come out of the text, so it has to
    // be set again after loading.
    loaded.body = &body;
    // Saving the loaded record must give the same text, which catches fields that are saved but
    // not read back.
    EXPECT_EQ(serialize(loaded.save()), text);

    const Execution& e = loaded.execution;
    ASSERT_EQ(e.process_queue.size(), 1u);
    const ProcessRef errand = e.process_queue.front();
    EXPECT_FALSE(errand->interrupt_options.allow_schedule);
    // This compares pointers. Two equal copies would not do, since a change to the state process
    // would then miss the one that "errand" gives back.
    EXPECT_EQ(errand->interrupted_process, e.state_process);  // one entry, not two copies
    EXPECT_EQ(errand->instruction_queue[3]->args, errand->instruction_queue[4]->args);
    // "errand" has been started but no tick has come yet, so it has no current instruction.
    EXPECT_EQ(errand->current_instruction.entry, nullptr);
    EXPECT_EQ(e.state_process->interrupted_process, nullptr);
    // This state must be saved, because it is what makes i1 run again when "idle" is restored.
    EXPECT_EQ(e.state_process->current_instruction.state, InstructionState::INTERRUPTED);

    // The loaded villager goes on where it stood.
    std::swap(villager, loaded);
    ran.clear();
    steps(1);
    EXPECT_EQ(engine.process_variables(villager).get("n"), Value(7));
    // Six steps in all give seven notes: in the sixth, the pass ends "errand" and repeats i1 while
    // restoring "idle", and the tick of the same step runs i2.
    steps(5);  // the state process comes back, runs its interrupted "i1" again, then "i2"
    EXPECT_THAT(ran, ElementsAre("e1", "e2", "e3", "x", "x", "i1", "i2"));
    EXPECT_EQ(engine.permanent_data(villager).get("home"), Value(Vec3{1, 2, 3}));

    // Damaged records load as fresh ones.
    const VillagerRecord fresh = VillagerRecord::load(Value::map({{"execution", "garbage"}}));
    // Text where a map is expected gives an empty queue and the default interval instead of a
    // failure.
    EXPECT_TRUE(fresh.execution.process_queue.empty());
    EXPECT_EQ(fresh.execution.scheduler_interval, 1);
}

TEST_F(ProcessEngine, ANewStateProgramIsAlwaysNewerThanTheOld) {
    notes("a", {});
    for (int i = 0; i < 3; ++i)
        engine.set_state_program(villager, "a", make_args(), {});
    EXPECT_EQ(villager.execution.state_process->state_process_id, 3);
    const VillagerRecord loaded = VillagerRecord::load(*deserialize(serialize(villager.save())));
    // The counter is saved with the villager. If it began again at 0 after loading, a new state
    // program could get an id no higher than that of an old process still being held, and the
    // outdated one could pass for current.
    EXPECT_EQ(loaded.execution.state_process_counter, 3);
}

}  // namespace
}  // namespace tessalune::keldrin
