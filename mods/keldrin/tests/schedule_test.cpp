/*
 * Tests the hourly schedule on a bare Engine with no game world. Entries written with put_entries
 * wait in a villager's day until execution_routine meets their hour, picks among them and puts the
 * chosen ones into the process queue. The hour last handled stays in schedules.lock, which keeps
 * it from being handled twice. The tests read the queue, the lock and the log lines. The last one
 * reads the saved form of a day, which names its job as long as the two are equal.
 */
#include "mods/keldrin/schedule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessalune::keldrin {
namespace {

using schedule::Type;
using ::testing::ElementsAre;

class Schedule : public ::testing::Test {
protected:
    Schedule() {
        for (const char* name : {"sleep", "walk", "eat", "other"})
            engine.register_program(name, [](Engine&, VillagerRecord&, const Args&) {});
        schedule::create(villager, Type::generic, 0);
    }

    static ScheduleEntry entry(std::string name, std::optional<int> chance = {},
                               std::optional<std::vector<int>> depends = {}) {
        return {std::move(name), make_args(), {}, false, chance, std::move(depends)};
    }
    std::vector<std::string> queue_names() const {
        std::vector<std::string> names;
        for (const ProcessRef& process : villager.execution.process_queue)
            names.push_back(process->program_name);
        return names;
    }
    /// One step at the given hour and minute.
    void step_at(int hour, double minute = 0, double dtime = 0.1) {
        // The time of day is a fraction of 24 hours: 9:30 gives 9.5 / 24, about 0.396. The minute
        // may itself be a fraction.
        schedule::execution_routine(engine, villager, dtime, (hour + minute / 60) / 24, random);
    }

    std::vector<std::string> lines;
    // Members are built in the order declared: the sink writes to lines and the engine takes the
    // log, so each must stand after what it uses.
    Log log{[this](LogLevel, std::string_view line) { lines.emplace_back(line); }, LogLevel::info};
    Engine engine{log};
    VillagerRecord villager;
    Random random{7};
};

TEST_F(Schedule, ChanceAndDependencyChooseTheEntries) {
    // Dependencies count entries from 1. Walk is taken at 100 and sleep refused at 0, so the entry
    // that depends on 2 falls out, and so does the fifth, which names itself. The last names 1 and
    // 2, and one of them taken is enough.
    schedule::put_entries(villager, Type::generic, 0, 8,
                          {entry("walk", 100), entry("sleep", 0), entry("eat"),
                           entry("other", {}, std::vector{2}), entry("other", {}, std::vector{5}),
                           entry("other", {}, std::vector<int>{}), entry("eat", {}, std::vector{1, 2})});
    step_at(8);
    EXPECT_THAT(queue_names(), ElementsAre("walk", "eat", "eat"));
    EXPECT_THAT(lines,
                testing::Contains(testing::AllOf(
                    testing::StartsWith("[keldrin] INFO: Enqueueing the following programs into process "
                                        "queue for time: 8\n"),
                    testing::HasSubstr("\"chance\":100"), testing::HasSubstr("\"depends\":[1,2]"))))
        << "the entries taken, whole";
}

TEST_F(Schedule, EachHourIsHandledOnceInItsWindow) {
    schedule::put_entries(villager, Type::generic, 0, 9, {entry("walk")});
    step_at(9, 10);  // a sixth of the hour: past a step of a tenth of a second
    EXPECT_EQ(villager.schedules.lock, -1);
    // Five steps within the first 2.4 seconds of the hour: the first queues walk and marks the
    // hour, which turns the other four away.
    for (int i = 0; i < 5; ++i)
        step_at(9, 0.01 * i);
    EXPECT_THAT(queue_names(), ElementsAre("walk"));
    step_at(9, 30, 1);  // a step of a second passes the test at any moment, and the hour is still done
    EXPECT_EQ(villager.execution.process_queue.size(), 1u);
}

// A night skipped in bed goes from 22 to a morning hour: that hour is handled too.
TEST_F(Schedule, AnyHourOtherThanTheLastCounts) {
    schedule::put_entries(villager, Type::generic, 0, 6, {entry("walk")});
    // 6 is less than 22, so the hour must be compared with the lock for being different, not for
    // being later.
    villager.schedules.lock = 22;
    step_at(6);
    EXPECT_THAT(queue_names(), ElementsAre("walk"));
    villager.schedules.lock = 23;
    step_at(0);
    EXPECT_EQ(villager.schedules.lock, 0);
}

TEST_F(Schedule, SelectionsStandBehindTheCurrentProcessUnlessItForbids) {
    schedule::put_entries(villager, Type::generic, 0, 10, {entry("sleep"), entry("walk"), entry("eat")});
    engine.enqueue_program(villager, "other", make_args(), {});
    engine.enqueue_program(villager, "other", make_args(), {});
    step_at(10);
    // The three keep their own order and go ahead of the second "other". Putting each in turn
    // right behind the head would give eat, walk, sleep.
    EXPECT_THAT(queue_names(), ElementsAre("other", "sleep", "walk", "eat", "other"));

    villager.execution.process_queue.clear();
    engine.enqueue_program(villager, "other", make_args(), Value::map({{"allow_schedule", false}}));
    step_at(11);
    schedule::put_entries(villager, Type::generic, 0, 12, {entry("walk")});
    villager.schedules.enabled = false;
    step_at(12);
    // Hour 11 was marked although the current process forbids scheduling. With the schedules
    // disabled not even the mark is made, so the lock does not reach 12.
    EXPECT_EQ(villager.schedules.lock, 11);
    EXPECT_THAT(queue_names(), ElementsAre("other"));
}

TEST_F(Schedule, DaySchedulesAreMadeOnceAndListsReplacedOrChecked) {
    schedule::put_entries(villager, Type::generic, 0, 7, {entry("walk")});
    schedule::create(villager, Type::generic, 0);
    ASSERT_TRUE(schedule::get(villager, Type::generic, 0, 7));
    for (int day = 1; day <= 7; ++day)
        schedule::create(villager, Type::generic, day);
    // The keys are 0 to 6: asking for day 7 adds none.
    EXPECT_EQ(villager.schedules.generic.size(), 7u);
    EXPECT_FALSE(villager.schedules.generic.contains(7));

    schedule::put_check(villager, Type::generic, 0, 7, Value("sunny"));
    EXPECT_EQ(schedule::get(villager, Type::generic, 0, 7)->entries.size(), 1u);
    // Unlike put_entries, set_entries does not make an hour that is missing: hour 8 still does not
    // exist afterwards.
    schedule::set_entries(villager, Type::generic, 0, 8, {entry("eat")});
    EXPECT_FALSE(schedule::get(villager, Type::generic, 0, 8));
    schedule::put_entries(villager, Type::generic, 0, 7, {entry("eat"), entry("eat")});
    EXPECT_EQ(schedule::get(villager, Type::generic, 0, 7)->entries.size(), 2u);

    schedule::create(villager, Type::date_based, std::string("12:24"));
    schedule::put_entries(villager, Type::date_based, std::string("12:24"), 7, {entry("sleep")});
    const VillagerRecord loaded = VillagerRecord::load(*deserialize(serialize(villager.save())));
    EXPECT_EQ(serialize(loaded.save()), serialize(villager.save()));
    // Equal texts alone would not show a field that save() leaves out both times, so two entries
    // are read from the loaded record itself.
    EXPECT_EQ(loaded.schedules.generic.at(0).at(7).entries[1].program_name, "eat");
    EXPECT_EQ(loaded.schedules.date_based.at("12:24").at(7).entries[0].program_name, "sleep");
}

// The save remembers that the day is its job's; whatever changes the day after one save reaches the next.
TEST_F(Schedule, EveryChangeToADaySavedByItsJobsNameReachesTheNextSave) {
    const JobDay job{{8, {{.program_name = "walk", .arguments = make_args(Value::map({{"radius", 3}}))}}},
                     {9, {entry("eat")}}};
    const JobDays job_days = [&](std::string_view name) { return name == "farmer" ? &job : nullptr; };
    villager.occupation_name = "farmer";
    // The day must not share its arguments with the job. If it did, the radius set below would
    // change both, and they would still compare equal.
    villager.schedules.generic[0] = day_of_job(job);
    const auto saved_by_job = [&] { return villager.save(job_days)["schedules"]["generic"]["0"].has("job"); };
    ASSERT_TRUE(saved_by_job());
    ASSERT_TRUE(saved_by_job());

    // The hour's program grows the radius it was given, and ends.
    step_at(8);
    ASSERT_EQ(villager.execution.process_queue.size(), 1u);
    // The queued process holds the same arguments as the schedule's entry, so this write turns the
    // 3 in the villager's day into 5.
    villager.execution.process_queue.front()->arguments->set("radius", 5);
    villager.execution.process_queue.clear();
    const Value saved = villager.save(job_days);
    EXPECT_EQ(saved["schedules"]["generic"]["0"]["8"]["entries"].items().size(), 1u);
    const VillagerRecord loaded = VillagerRecord::load(saved, job_days);
    EXPECT_EQ((*loaded.schedules.generic.at(0).at(8).entries[0].arguments)["radius"], Value(5));
    EXPECT_FALSE(saved_by_job());

    // Back to the job's, then an hour written over.
    villager.schedules.generic[0][8].entries[0].arguments->set("radius", 3);
    EXPECT_TRUE(saved_by_job());
    schedule::put_entries(villager, Type::generic, 0, 9, {entry("other")});
    EXPECT_FALSE(saved_by_job());
    schedule::put_entries(villager, Type::generic, 0, 9, {entry("eat")});
    EXPECT_TRUE(saved_by_job());
    schedule::remove(villager, Type::generic, 0, 9);
    EXPECT_FALSE(saved_by_job());

    // A copy compares its own day afresh.
    schedule::put_entries(villager, Type::generic, 0, 9, {entry("eat")});
    EXPECT_TRUE(saved_by_job());
    // The original has just been saved as its job's day. That result must not go along with the
    // copy, whose hour 9 is about to differ.
    VillagerRecord copy = villager;
    copy.schedules.generic[0][9].entries[0].program_name = "sleep";
    EXPECT_FALSE(copy.save(job_days)["schedules"]["generic"]["0"].has("job"));
}

}  // namespace
}  // namespace tessalune::keldrin
