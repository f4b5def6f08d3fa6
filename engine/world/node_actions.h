// What the world does to nodes by itself: now and then, or once when an old block is loaded.
#pragma once

#include <functional>
#include <string>

#include "engine/content/content.h"

namespace tessalune {

/// Runs on nodes in active blocks.
struct PeriodicAction {
    std::string label;
    NodeFilter nodes;
    /// Unless empty, one of the 26 neighbours must be among these.
    NodeFilter neighbors;
    /// Every `interval` seconds, each node is acted on one time in `chance`.
    double interval = 10;
    int chance = 50;
    /// Whether a block that wakes up gets a better chance once, for the runs that it slept through.
    bool catch_up = true;
    int min_y = -world_limit, max_y = world_limit;
    std::function<void(Pos pos, Node node)> action;
};

/// Runs once on each block that was stored before the world knew this name, when the block becomes active.
struct LoadConversion {
    std::string name;
    /// May name nodes that no longer have a definition.
    NodeFilter nodes;
    /// Whether to run each time any block becomes active, instead.
    bool run_at_every_load = false;
    std::function<void(Pos pos, Node node)> action;
};

}  // namespace tessalune
