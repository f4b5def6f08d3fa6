/*
 * Keeps the count of steps and the time of day, and reads either the system's clocks or simulated
 * ones. In simulated mode both the wall time and the work time follow from the clock's own
 * counters, so the same calls give the same readings.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessalune {
namespace {

constexpr double seconds_per_day = 24 * 60 * 60;
/// The start of the year 2024.
constexpr std::int64_t simulated_epoch_seconds = 1'704'067'200;
constexpr std::int64_t simulated_microseconds_per_reading = 5;

constexpr double night_ratio = 0.175;
constexpr double dawn_start_hour = 4.5;
constexpr double dawn_end_hour = 6.25;

template <class Unit, class SystemClock>
std::int64_t read_clock() {
    return std::chrono::duration_cast<Unit>(SystemClock::now().time_since_epoch()).count();
}

double within_day(double time) {
    const double fraction = time - std::floor(time);
    // A tiny negative time can round to exactly 1, which is midnight again.
    return fraction < 1 ? fraction : 0;
}

}  // namespace

std::int64_t Clock::wall_seconds() const {
    if (mode_ == Mode::simulated) {
        return simulated_epoch_seconds + seconds_away_ + steps_ / steps_per_second;
    }
    return read_clock<std::chrono::seconds, std::chrono::system_clock>();
}

std::int64_t Clock::work_microseconds() const {
    if (mode_ == Mode::simulated) {
        return simulated_work_ += simulated_microseconds_per_reading;
    }
    return read_clock<std::chrono::microseconds, std::chrono::steady_clock>();
}

void Clock::set_time_of_day(double time) {
    const double fraction = within_day(time);
    // Going from 0.9 to 0.1 passes midnight and counts a day; setting the same time again does
    // not.
    if (fraction < time_of_day_) {
        ++day_count_;
    }
    time_of_day_ = fraction;
}

void Clock::step(double time_speed) {
    step_began_ = work_microseconds();
    ++steps_;
    if (time_speed > 0) {
        set_time_of_day(time_of_day_ + time_speed * step_seconds / seconds_per_day);
    }
}

// Sets the fields directly, since set_time_of_day could count an extra day.
void Clock::restore(std::int64_t steps, double time_of_day, int day_count) {
    steps_ = steps;
    time_of_day_ = within_day(time_of_day);
    day_count_ = day_count;
}

// Dusk is the dawn run backwards.
double daylight_ratio(double time_of_day) {
    // Folds the day at noon: 18:00 and 6:00 both give 6 hours.
    const double hours_from_midnight = 24 * (0.5 - std::abs(within_day(time_of_day) - 0.5));
    const double risen =
        std::clamp((hours_from_midnight - dawn_start_hour) / (dawn_end_hour - dawn_start_hour), 0.0, 1.0);
    // Eases in and out: halfway through dawn, at 5.375 hours, the ratio is 0.5875.
    return std::lerp(night_ratio, 1.0, risen * risen * (3 - 2 * risen));
}

}  // namespace tessalune
