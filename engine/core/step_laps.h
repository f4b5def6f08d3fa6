// How long each part of the last step took: what the benchmarks give for the longest steps of a crowd.
// A lap costs two reads of the clock, so it is kept on in every build.
#pragma once

#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

namespace tessalune {

class StepLaps {
public:
    using Lap = std::pair<std::string_view, double>;

    /// Forgets the last step's laps and starts the clock of the first part.
    void start() {
        laps_.clear();
        last_ = std::chrono::steady_clock::now();
    }
    /// Ends the part that ran since `start` or the last lap. `part` must outlive the laps.
    void lap(std::string_view part) {
        const auto now = std::chrono::steady_clock::now();
        laps_.emplace_back(part, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

    /// Each part's name and milliseconds, in the order they ran.
    const std::vector<Lap>& laps() const { return laps_; }

private:
    std::vector<Lap> laps_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace tessalune
