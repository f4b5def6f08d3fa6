/*
 * Keeps delayed calls in a map ordered by due time and then serial number, so the first entry is
 * the next to run and calls due together run in the order they were armed. `every` is a chain of
 * `after`, and `step` runs what is due before the step listeners.
 */
#include "engine/server/schedule.h"

#include <vector>

#include "engine/core/clock.h"

namespace tessalune {

Schedule::Schedule(const Clock& clock, Guard& guard)
    : on_loaded(guard), on_step(guard), on_save(guard), on_shutdown(guard), clock_(clock), guard_(guard) {}

Schedule::Job Schedule::after(double seconds, std::function<void()> call) {
    constexpr double longest_delay = 1e9;  // seconds
    const std::int64_t delay = seconds > 0 ? std::llround(std::min(seconds, longest_delay) * 1e6) : 0;
    const std::int64_t now = clock_.microseconds();
    // A call due at 1,000,000 but run at 1,030,000 that arms another after 0.05 seconds gets
    // 1,050,000, not 1,080,000. The lower bound `now + 1` keeps a new call from being due at this
    // very reading of the clock.
    const Job job{std::max(running_due_.value_or(now) + delay, now + 1), ++last_serial_};
    calls_.emplace(job, Call{std::string(guard_.package()), std::move(call)});
    return job;
}

void Schedule::every(double seconds, std::function<void()> call) {
    after(seconds, [this, seconds, call = std::move(call)] {
        // Armed before the call, so that the chain goes on even if `call` throws.
        every(seconds, call);
        call();
    });
}

void Schedule::step() {
    laps.start();
    while (!calls_.empty() && calls_.begin()->first.first <= clock_.microseconds()) {
        // Taken out of the map first, so the call can arm and cancel others freely while it runs.
        const auto due = calls_.extract(calls_.begin());
        running_due_ = due.key().first;
        guard_.run(due.mapped().package, due.mapped().run);
    }
    running_due_.reset();
    laps.lap("delayed calls");
    on_step.emit_timed(laps, step_seconds);
}

}  // namespace tessalune
