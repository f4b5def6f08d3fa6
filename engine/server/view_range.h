// How far the server lets a player see, which bounds what is sent and what is worth working on.
#pragma once

#include "engine/server/package.h"

namespace tessalune {

/// In nodes: the setting "max_view_range", at most 512.
int max_view_range(const Settings& settings, const WorldInfo& info);

}  // namespace tessalune
