/*
 * Turns an exception caught by Guard::run into one line, logged every time but stored only while
 * there is room.
 */
#include "engine/core/guard.h"

namespace tessalune {

void Guard::report(std::string_view owner, const std::exception& fault) {
    constexpr std::size_t max_faults_kept = 100;
    std::string line = fmt::format("{}: {}", owner, fault.what());
    log_.error("{}", line);
    if (faults_.size() < max_faults_kept) {
        faults_.push_back(std::move(line));
    }
}

}  // namespace tessalune
