// Every clock that game code may read. Under test they are all simulated, so that a run can be repeated.
#pragma once

#include <cstdint>

namespace tessalune {

/// The game moves on in steps of this many seconds.
constexpr double step_seconds = 0.05;
constexpr int steps_per_second = 20;

class Clock {
public:
    enum class Mode { real, simulated };

    /// A simulated clock's wall clock stands `seconds_away` ahead of its game time: so long has its world
    /// lain shut down between its sessions.
    explicit Clock(Mode mode, std::int64_t seconds_away = 0) : mode_(mode), seconds_away_(seconds_away) {}

    /// Steps that the world has run, over all its sessions.
    std::int64_t steps() const { return steps_; }
    /// Seconds that the world has run, over all its sessions.
    double game_time() const { return static_cast<double>(steps_) / steps_per_second; }
    /// Game time in microseconds. It stands still within a step.
    std::int64_t microseconds() const { return steps_ * (1'000'000 / steps_per_second); }
    /// Seconds since 1970. A simulated clock counts game time from a fixed date.
    std::int64_t wall_seconds() const;
    /// For work that is cut into slices. A simulated clock moves on a few microseconds at each reading, which
    /// is how it stands in for time passing, so reading it counts as looking, not as changing the clock.
    std::int64_t work_microseconds() const;
    /// How long the work of this step has taken so far, on the same clock: work that can wait for a later
    /// step does less in a step that is long already.
    std::int64_t step_work_microseconds() const { return work_microseconds() - step_began_; }
    /// Ends the work of the step. Whoever runs the steps calls it once all of a step's work is done, the
    /// sending of its news included.
    void finish_step() { last_step_work_ = step_work_microseconds(); }
    /// How long the work of the last finished step took: work that runs early in a step can tell from it
    /// how much the rest of the step will take.
    std::int64_t last_step_work_microseconds() const { return last_step_work_; }

    /// From 0 up to 1; 0.5 is noon.
    double time_of_day() const { return time_of_day_; }
    /// Setting an earlier time moves on to the next day.
    void set_time_of_day(double time);
    int day_count() const { return day_count_; }

    /// `time_speed` is how many times faster than a real day the game's day passes.
    void step(double time_speed);
    void restore(std::int64_t steps, double time_of_day, int day_count);

private:
    Mode mode_;
    std::int64_t seconds_away_;
    std::int64_t steps_ = 0;
    mutable std::int64_t simulated_work_ = 0;
    std::int64_t step_began_ = 0;
    std::int64_t last_step_work_ = 0;
    double time_of_day_ = 0.5;
    int day_count_ = 0;
};

/// The strength of the sun at a time of day: 1 by day, about 0.17 at night, with a dawn and a dusk.
double daylight_ratio(double time_of_day);

}  // namespace tessalune
