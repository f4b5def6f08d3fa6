/*
 * Writes the village generator's messages to the engine's log, where the level decides both
 * whether a message appears and which log method takes it.
 */
#include "mods/tarrowfold/village_log.h"

#include "engine/core/translation.h"

namespace tessalune::tarrowfold {

void VillageLog::print(int level, std::string_view message) const {
    if (!is_shown(level)) {
        return;
    }
    // Resolved only after the threshold check, so hidden messages cost nothing here.
    const std::string plain = plain_text(message);
    switch (level) {
    case DEBUG_LEVEL_NORMAL: log_.action("[tarrowfold] {}", plain); break;
    case DEBUG_LEVEL_WARNING: log_.warning("[tarrowfold] {}", plain); break;
    default: log_.info("[tarrowfold] {}", plain); break;
    }
}

}  // namespace tessalune::tarrowfold
