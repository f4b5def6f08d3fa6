// Keeps steps to the beat of real time. A short delay is caught up; after a long one the beat starts anew.
#pragma once

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/core/clock.h"

namespace tessalune {

class Pace {
public:
    using Time = std::chrono::steady_clock::time_point;

    /// When the next step is due.
    Time due() const { return due_; }

    /// Call as a step begins. Returns the seconds since the one before began.
    double begin_step() {
        const Time now = std::chrono::steady_clock::now();
        due_ = std::max(due_, now - longest_catch_up) + beat;
        return std::chrono::duration<double>(now - std::exchange(last_, now)).count();
    }

private:
    static constexpr std::chrono::milliseconds beat{1000 / steps_per_second};
    static constexpr std::chrono::milliseconds longest_catch_up{500};

    Time due_ = std::chrono::steady_clock::now();
    Time last_ = due_;
};

}  // namespace tessalune
