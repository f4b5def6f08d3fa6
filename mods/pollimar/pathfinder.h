// Path searches that spend only a slice of time at each call. One that is not finished waits in the
// creature's `path_data` for the next call, or until the creature halts.
//
// Each gives the nodes from the start to the goal, or an empty path for "none now; ask again".
#pragma once

#include <vector>

#include "engine/core/geometry.h"

namespace tessalune::pollimar {

class Creature;

using Path = std::vector<Pos>;

struct PathRequest {
    Vec3 start, goal;
    /// Half the side of the box that has to get through, and its height.
    double width = 0.5, height = 1;
    /// The search gives up when more nodes than this are waiting.
    int max_open = 100;
    bool climb = false, fly = false, swim = false;
};

/// A* over a copy of the land, within the creature's tracking range. Its start follows the creature.
Path find_lvm_path(Creature& self, const PathRequest& request);
/// A* over the land as it is.
Path find_path(Creature& self, const PathRequest& request);
/// Theta*: only the corners of the way, each in sight of the next.
Path find_theta_path(Creature& self, const PathRequest& request);

}  // namespace tessalune::pollimar
