// What a tool can dig and how hard it hits, and the arithmetic that follows. The client predicts with it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/content/groups.h"

namespace tessalune {

/// How a tool digs the nodes of one group.
struct DigCapability {
    /// Seconds, by the node's rating in the group.
    std::map<int, double> times;
    /// Digs of a node at `max_level` until the tool breaks, tripled for each level below. 0: no wear.
    int uses = 20;
    /// The highest `level` of node that it digs.
    int max_level = 1;

    bool operator==(const DigCapability&) const = default;
};

struct ToolCapabilities {
    /// Seconds between punches for each to do full damage.
    double full_punch_interval = 1.4;
    int max_drop_level = 1;
    std::map<std::string, DigCapability, std::less<>> dig_groups;
    std::map<std::string, double, std::less<>> damage_groups;
    /// Punches until the tool breaks. If absent it follows from the first dig group. 0: no wear.
    std::optional<int> punch_attack_uses;
    /// Extra items that a creature killed with it drops, for each kind of drop.
    int looting_level = 0;

    bool operator==(const ToolCapabilities&) const = default;
};

struct DigParams {
    double seconds = 0;
    /// How many such digs the tool lasts. 0: no wear.
    int uses = 0;
    /// The dig group that was fastest.
    std::string group;
};

/// Nothing if the tool cannot dig such a node. Anything digs `dig_immediate` 2 in 0.5 s and 3 at once.
std::optional<DigParams> dig_params(const Groups& node_groups, const ToolCapabilities& tool);

struct HitParams {
    double damage = 0;
    /// How many such punches the tool lasts. 0: no wear.
    int uses = 0;
};

/// Armour ratings are the percentage of each kind of damage that gets through. `immortal` stops all.
HitParams hit_params(const Groups& armor_groups, const ToolCapabilities& tool, double time_from_last_punch);

/// The wear to add to `wear` so that a new tool breaks on exactly its `uses`th use.
int wear_per_use(int uses, int wear);

}  // namespace tessalune
