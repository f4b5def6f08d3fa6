// Timing a run of game steps, alike in every benchmark that asks what a crowd of creatures costs the game's
// thread: each step's real time, and the thread's own processor time, whose difference on a loaded machine is
// time spent waiting for a core.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <span>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "tools/harness/harness.h"

namespace tessalune {

/// One game step, kept out of line so that a profiler can be told to look inside it alone:
///     valgrind --tool=callgrind --toggle-collect='*measured_step*' build/tessalune-bench ...
/// The barrier after the step keeps the call from becoming a jump, so that a sampling profiler finds this
/// function on the stack too.
[[gnu::noinline]] inline void measured_step(Harness& game) {
    game.step();
    benchmark::ClobberMemory();
}

/// The processor time that this thread has used, in milliseconds.
inline double thread_milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct StepTimes {
    /// Each step's real time in milliseconds, in the order of the steps.
    std::vector<double> milliseconds;
    /// The thread's processor time over all the steps.
    double processor_milliseconds = 0;

    /// Sets the counters `mean_ms`, `median_ms`, `p99_ms`, `max_ms` and `cpu_mean_ms`.
    void count_into(benchmark::State& state) const {
        std::vector<double> sorted = milliseconds;
        std::ranges::sort(sorted);
        const auto steps = static_cast<double>(sorted.size());
        double sum = 0;
        for (const double taken : sorted) {
            sum += taken;
        }
        state.counters["mean_ms"] = sum / steps;
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["p99_ms"] = sorted[static_cast<std::size_t>(steps * 0.99)];
        state.counters["max_ms"] = sorted.back();
        state.counters["cpu_mean_ms"] = processor_milliseconds / steps;
    }
};

/// Times `steps` calls of `timed(step)`, each after an untimed call of `before(step)`.
template <class Timed, class Before>
StepTimes time_steps(int steps, Timed&& timed, Before&& before) {
    StepTimes times;
    times.milliseconds.reserve(static_cast<std::size_t>(steps));
    for (int step = 0; step < steps; ++step) {
        before(step);
        const auto start = std::chrono::steady_clock::now();
        const double processor_start = thread_milliseconds();
        timed(step);
        times.processor_milliseconds += thread_milliseconds() - processor_start;
        times.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

/// A `before` for `time_steps` that gives every player full health once a second, so that a fight goes on,
/// and adds what each had lost to `lost`.
inline auto restoring_health(std::span<SimulatedPlayer* const> people, int& lost) {
    return [people, &lost](int step) {
        if (step % steps_per_second == 0) {
            for (SimulatedPlayer* person : people) {
                lost += player_hp_max - (*person)->hp();
                (*person)->set_hp(player_hp_max);
            }
        }
    };
}

/// Times `steps` game steps.
inline StepTimes time_steps(Harness& game, int steps) {
    return time_steps(
        steps, [&](int) { measured_step(game); }, [](int) {});
}

}  // namespace tessalune
