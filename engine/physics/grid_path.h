// The shortest walk from cell to cell for something one node in size, along x and z.
// The behaviour kit's creatures are to plan their light paths with it; until then only its tests call it.
#pragma once

#include <optional>
#include <vector>

#include "engine/map/map.h"

namespace tessalune {

struct PathLimits {
    /// How far beyond the box around both ends the path may stray.
    int search_distance = 16;
    int max_jump = 1;
    int max_drop = 3;
};

/// The cells walked through, both ends included; nothing if there is no way.
std::optional<std::vector<Pos>> find_grid_path(const Map& map, Pos from, Pos to,
                                               const PathLimits& limits = {});

}  // namespace tessalune
