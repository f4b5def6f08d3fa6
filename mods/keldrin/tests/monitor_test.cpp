/*
 * Checks the engine's monitor on a bare villager record, without a world, and then the small
 * helpers for translation, splitting, tag matching and logging. Time passes only through the
 * seconds handed to monitor_routine(): a pass advances the villager's timers, fires those that are
 * due and runs the queued callbacks. Timers and queue belong to the villager's record, while
 * handlers and callbacks are registered with the engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "mods/keldrin/keldrin.h"

namespace tessalune::keldrin {
namespace {

using ::testing::ElementsAre;

class Monitor : public ::testing::Test {
protected:
    Monitor() {
        // The constructor's body runs after all members are built, so the handler may use `fired`
        // although that is declared last. A timer started without arguments records an empty
        // string.
        engine.register_timer("t:chime", 5, [this](Engine&, VillagerRecord&, const Args& args) {
            fired.push_back(args ? (*args)["who"].text_or("") : "");
        });
    }

    // Declared before the engine, which takes it in its own initialiser.
    Log log{[](LogLevel, std::string_view) {}};
    Engine engine{log};
    VillagerRecord villager;
    std::vector<std::string> fired;
};

TEST_F(Monitor, TimersFireAtTheirIntervalRoundedUpToSteps) {
    // The name is taken, so this is refused and the first handler and its 5 seconds stay. With an
    // interval of 1 every pass below would fire.
    EXPECT_FALSE(engine.register_timer("t:chime", 1, {}));
    // The empty interval means the registered one. With passes of 2 seconds the timer reaches 2, 4
    // and 6, and fires on the third because 6 is the first value not below 5.
    engine.start_timer(villager, "t:chime", {}, make_args(Value::map({{"who", "Mira"}})));
    for (int i = 0; i < 9; ++i)
        engine.monitor_routine(villager, 2);
    // 6 s, 12 s, 18 s: nothing beyond the interval is carried over.
    EXPECT_THAT(fired, ElementsAre("Mira", "Mira", "Mira"));

    VillagerRecord other;
    // An interval given at the start replaces the registered 5 for this villager, so a single pass
    // of 2 seconds is enough. Had the second start changed it to 9, nothing would have fired.
    engine.start_timer(other, "t:chime", 2.0);
    engine.start_timer(other, "t:chime", 9.0);  // already running: unchanged
    engine.monitor_routine(other, 2);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(Monitor, AStoppedTimerIsRemovedByTheNextPassWithoutFiring) {
    engine.start_timer(villager, "t:chime", 1.0);
    engine.stop_timer(villager, "t:chime");
    engine.start_timer(villager, "t:chime", 1.0);  // stopped but not yet removed: still refused
    // This pass reaches the interval of 1 second, yet the stopped timer is dropped and not fired.
    engine.monitor_routine(villager, 1);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(villager.execution.monitor.timer.empty());
    // Once the pass has removed the entry, the same name can be started again. The unknown name
    // adds no entry, and a timer that has fired stays in the list.
    engine.start_timer(villager, "t:chime", 1.0);
    engine.start_timer(villager, "t:unknown");
    engine.monitor_routine(villager, 1);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(villager.execution.monitor.timer.size(), 1u);
}

TEST_F(Monitor, CallbacksRunLastQueuedFirstAndWaitWhileTheMonitorIsOff) {
    std::vector<std::string> order;
    for (const char* name : {"A", "B", "C"})
        engine.register_callback(callback_type::interaction, callback_subtype::on_rightclick, name,
                                 [&order, name](Engine&, VillagerRecord&) { order.push_back(name); });
    // A second callback of the same name is neither added nor put in the first one's place: the
    // order below holds a plain "A" once and no "second A".
    engine.register_callback(callback_type::interaction, "on_rightclick", "A",
                             [&order](Engine&, VillagerRecord&) { order.push_back("second A"); });
    EXPECT_TRUE(engine.callback_exists(callback_type::interaction, "on_rightclick"));
    EXPECT_FALSE(engine.callback_exists(callback_type::interaction, "on_punch"));
    EXPECT_FALSE(engine.callback_exists("nothing", "on_rightclick"));

    engine.start_timer(villager, "t:chime", 1.0);
    engine.monitor_routine(villager, 0.5);
    engine.enqueue_all_callbacks(villager, callback_type::interaction, "on_rightclick");
    villager.execution.monitor.enabled = false;
    // While the monitor is off, a pass neither runs callbacks nor advances timers. The timer stays
    // at 0.5 in spite of the 5 seconds, and the next half second brings it to exactly 1.
    engine.monitor_routine(villager, 5);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(villager.execution.monitor.timer.front().second.value, 0.5);

    villager.execution.monitor.enabled = true;
    engine.monitor_routine(villager, 0.5);
    EXPECT_THAT(order, ElementsAre("C", "B", "A"));
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_TRUE(villager.execution.monitor.to_execute.empty());
}

TEST_F(Monitor, ProgramsAndInstructionsQueueTheirCallbacks) {
    int seen = 0;
    engine.register_callback(callback_type::program, "p", "count", [&](Engine&, VillagerRecord&) { ++seen; });
    engine.register_callback(callback_type::instruction, "i", "count",
                             [&](Engine&, VillagerRecord&) { ++seen; });
    engine.register_instruction("i", [](Engine&, VillagerRecord&, const Args&) { return Value(); });
    // The program runs an instruction from its body, and each of the two queues its own callback,
    // hence two entries from one call.
    engine.register_program(
        "p", [](Engine& e, VillagerRecord& v, const Args&) { e.execute_instruction(v, "i", {}); });
    engine.execute_program(villager, "p", make_args());
    EXPECT_EQ(villager.execution.monitor.to_execute.size(), 2u);
    engine.monitor_routine(villager, 0);
    EXPECT_EQ(seen, 2);
}

TEST(Translator, ReplacesNumberedPlaceholders) {
    const std::vector<std::string> two = {"Ada", "bread"};
    // Without arguments the text comes back untouched. A number may stand in brackets, but a
    // closing bracket without an opening one is plain text. `@@` gives one `@` and keeps the digit
    // after it from being replaced, and an `@` before a letter stays.
    const struct {
        std::string_view text;
        std::vector<std::string> arguments;
        std::string_view shown;
    } cases[] = {
        {"@1 wants @2", {}, "@1 wants @2"},
        {"@1 wants @2", two, "Ada wants bread"},
        {"@(1)!", two, "Ada!"},
        {"@1) done", two, "Ada) done"},
        {"@@1 and @1", two, "@1 and Ada"},
        {"mail@home @x", two, "mail@home @x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translate(c.text, c.arguments), c.shown) << c.text;
}

TEST(Utilities, SplitAndSubsets) {
    // Separators in a row give no empty pieces, and without a given separator the text is split at
    // white space.
    EXPECT_THAT(split("restore  area", " "), ElementsAre("restore", "area"));
    EXPECT_THAT(split("  a\tb \n"), ElementsAre("a", "b"));
    EXPECT_TRUE(split("   ", " ").empty());

    using Tags = std::vector<std::string>;
    // The second argument is the one that must be contained in the first, and order doesn't
    // matter.
    EXPECT_TRUE(array_is_subset_of_array(Tags{"x", "y"}, Tags{"y", "x"}));
    EXPECT_FALSE(array_is_subset_of_array(Tags{"x"}, Tags{"x", "y"}));
    // A tag given twice is still one tag: an entry tagged "male" twice is no "male" "adult".
    EXPECT_FALSE(array_is_subset_of_array(Tags{"male", "male"}, Tags{"male", "adult"}));
}

TEST(Log, WritesOnlyItsLevelsThatAreOn) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    const Log log([&](LogLevel level, std::string_view line) { lines.emplace_back(level, line); },
                  LogLevel::info);
    const KeldrinLog keldrin(log);
    keldrin.write(KeldrinLog::DEBUG, "{}", "unseen");
    keldrin.write(KeldrinLog::EXECUTION, "{}", "unseen");
    // Of the three levels only ERROR is on here, and its line reaches the engine's log at info
    // level.
    keldrin.write(KeldrinLog::ERROR, "no {} here", "bed");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::info);
    EXPECT_EQ(lines[0].second, "[keldrin] ERROR: no bed here");
}

/// Counts how often it is written out.
struct Costly {
    // A pointer, because the formatter gets the object as const and still has to count.
    int* written;
};

}  // namespace
}  // namespace tessalune::keldrin

// A specialisation of fmt's template can't be declared inside tessalune::keldrin, and it has to be
// known before the first write() of a Costly. That is why the namespaces close above and open
// again below.
template <>
struct fmt::formatter<tessalune::keldrin::Costly> {
    // Consumes nothing of the format specification, so only a plain `{}` is accepted.
    constexpr auto parse(format_parse_context& context) { return context.begin(); }
    auto format(const tessalune::keldrin::Costly& costly, format_context& context) const {
        ++*costly.written;
        return fmt::format_to(context.out(), "costly");
    }
};

namespace tessalune::keldrin {
namespace {

TEST(Log, WritesOutNothingThatTheEngineLogLeavesOut) {
    std::vector<std::string> lines;
    int written = 0;
    const Log quiet([&](LogLevel, std::string_view line) { lines.emplace_back(line); }, LogLevel::action);
    // The engine's log stops at action and would drop the line, so write() must find that out
    // before it formats: the count stays 0.
    KeldrinLog(quiet).write(KeldrinLog::INFO, "a {} line", Costly{&written});
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(lines.empty());

    const Log all([&](LogLevel, std::string_view line) { lines.emplace_back(line); }, LogLevel::info);
    KeldrinLog(all).write(KeldrinLog::WARNING, "a {} line", Costly{&written});
    EXPECT_EQ(written, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"[keldrin] WARNING: a costly line"});
}

}  // namespace
}  // namespace tessalune::keldrin
