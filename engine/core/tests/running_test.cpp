/*
 * Checks the parts that keep a running world going: the clock's day count, the evenness of random
 * draws, events whose listeners fail, and worker threads. The worker tests also run with no
 * threads at all, where every job must still be done.
 */
#include <atomic>
#include <climits>
#include <mutex>

#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/workers.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tessalune {
namespace {

TEST(Clock, CountsDaysAtMidnightAndWhenSetBack) {
    Clock clock(Clock::Mode::simulated);
    // 900 seconds at speed 72 make 64,800 seconds, three quarters of a day. Ending at 0.25 thus
    // means a start at noon and one midnight passed.
    for (int step = 0; step < 900 * steps_per_second; ++step) {
        clock.step(72);
    }
    EXPECT_NEAR(clock.time_of_day(), 0.25, 1e-9);
    EXPECT_EQ(clock.day_count(), 1);
    // 0.1 is earlier than 0.25, so it is taken as the next day's.
    clock.set_time_of_day(0.1);
    EXPECT_EQ(clock.day_count(), 2);
    EXPECT_EQ(daylight_ratio(0.5), 1);
    EXPECT_LT(daylight_ratio(0.95), 0.2);
}

TEST(Random, TheFirstDrawsOfNeighbouringSeedsCoverTheRangeEvenly) {
    std::map<int, int> counts;
    for (int seed = 0; seed < 5000; ++seed) {
        // Takes only the first draw of each generator, with the ends in reverse order. 5000 seeds
        // over five numbers make about 1000 each.
        ++counts[Random(seed * 8).integer(2, -2)];
    }
    EXPECT_EQ(counts.size(), 5);
    for (int number = -2; number <= 2; ++number) {
        EXPECT_NEAR(counts[number], 1000, 120);
    }
    Random random(1);
    // The span here is 2^32, which would wrap to 0 in 32 bits and make every draw the same.
    EXPECT_NE(random.integer(INT_MIN, INT_MAX), random.integer(INT_MIN, INT_MAX));
}

TEST(Event, AFaultyListenerIsBlamedAndTheOthersStillHear) {
    const Log log([](LogLevel, std::string_view) {});
    Guard guard(log);
    Event<void()> event(guard);
    bool heard = false;
    // Added while the guard runs "doors:door", so the later fault is blamed on "doors" although
    // emit is called outside.
    guard.run("doors:door", [&] { event.add([] { throw Error("stuck"); }); });
    event.add([&] { heard = true; });
    event.emit();
    EXPECT_TRUE(heard);
    EXPECT_THAT(guard.take_faults(), testing::ElementsAre("doors: stuck"));
}

#ifdef __linux__
TEST(Workers, GiveWayAsFarAsTheyAreAskedAndTheCallerNot) {
    // On Linux each thread has its own priority, hence the thread's id and not the process's.
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    Workers workers(1, 5);
    std::atomic<int> seen = INT_MIN;
    workers.submit([&] { seen = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
    workers.wait_until_idle();
    // 19 is the weakest priority there is, so a larger sum stops there.
    EXPECT_EQ(seen, std::min(own + 5, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own);
}
#endif

TEST(Workers, FinishJobsThatJobsSubmit) {
    for (const int threads : {0, 3}) {
        std::atomic<int> done = 0;
        Workers workers(threads);
        for (int job = 0; job < 100; ++job) {
            // The inner job is submitted while the outer one runs, so waiting must also cover jobs
            // that did not exist when the wait began.
            workers.submit([&] { workers.submit([&] { ++done; }); });
        }
        workers.wait_until_idle();
        EXPECT_EQ(done, 100);
    }
}

TEST(Workers, RunEveryJobOfABatchOnceAndInTurnOnOneThread) {
    for (const int threads : {0, 1, 3}) {
        std::mutex mutex;
        std::vector<int> order, expected;
        Workers workers(threads);
        for (const int batch : {0, 1, 50}) {
            std::vector<std::function<void()>> jobs;
            for (int job = 0; job < batch; ++job) {
                // Batches of 1 and 50 give 100 and then 5000 to 5049. The numbers rise in order of
                // submission, so sorting is enough to compare them.
                expected.push_back(100 * batch + job);
                jobs.emplace_back([&, number = expected.back()] {
                    const std::scoped_lock lock(mutex);
                    order.push_back(number);
                });
            }
            workers.submit(std::move(jobs));
        }
        workers.wait_until_idle();
        // Several threads may finish jobs in any order; with none or one the order itself is
        // checked.
        if (threads > 1) {
            std::sort(order.begin(), order.end());
        }
        EXPECT_EQ(order, expected) << threads << " threads";
    }
}

}  // namespace
}  // namespace tessalune
