// The village generator's log: each line has a level of its own, and only those up to the threshold are
// written, to the engine's log and never to standard output.
#pragma once

#include <string_view>

#include "engine/core/log.h"
#include "mods/tarrowfold/configuration.h"

namespace tessalune::tarrowfold {

class VillageLog {
public:
    VillageLog(const Log& log, int threshold) : log_(log), threshold_(threshold) {}

    /// "[tarrowfold] " and the message, with any translation marks resolved.
    void print(int level, std::string_view message) const;
    bool is_shown(int level) const { return level <= threshold_; }

private:
    const Log& log_;
    int threshold_;
};

}  // namespace tessalune::tarrowfold
