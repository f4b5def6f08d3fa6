/*
 * Works out digging time, punch damage and wear from a tool's capabilities and the groups of what
 * it meets. Digging and punching both report a number of uses, with 0 for no wear, and
 * wear_per_use turns such a number into the wear of a single use. Nothing here keeps state.
 */
#include "engine/content/tool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/content/item_stack.h"

namespace tessalune {
namespace {

/// The wear that breaks a new tool, and so also the most uses that wear can count.
constexpr int whole_life = max_wear + 1;

// Triples the uses for each level: 20 uses two levels below give 180. The cap is applied while the
// number is still a double, since the power may not fit an int.
int uses_below_max_level(int uses, int levels_below) {
    return uses <= 0 ? 0 : static_cast<int>(std::min<double>(uses * std::pow(3, levels_below), whole_life));
}

// A stated count wins, even 0. Otherwise the group first in name order decides, as if it dug a
// node of level 1: 10 uses at max_level 3 give 90.
int punch_uses(const ToolCapabilities& tool) {
    if (tool.punch_attack_uses || tool.dig_groups.empty()) {
        return tool.punch_attack_uses.value_or(0);
    }
    const DigCapability& first = tool.dig_groups.begin()->second;
    return uses_below_max_level(first.uses, std::max(first.max_level - 1, 0));
}

}  // namespace

std::optional<DigParams> dig_params(const Groups& node_groups, const ToolCapabilities& tool) {
    const int immediacy = node_groups["dig_immediate"];
    if ((immediacy == 2 || immediacy == 3) && !tool.dig_groups.contains("dig_immediate")) {
        return DigParams{.seconds = immediacy == 2 ? 0.5 : 0, .group = "dig_immediate"};
    }
    std::optional<DigParams> fastest;
    for (const auto& [group, capability] : tool.dig_groups) {
        const int levels_below = capability.max_level - node_groups["level"];
        const auto time = capability.times.find(node_groups[group]);
        if (levels_below < 0 || time == capability.times.end()) {
            continue;
        }
        // Nodes at the tool's level and one below take the listed time; two below, 3 s becomes 1.5
        // s.
        const double seconds = time->second / std::max(levels_below, 1);
        if (!fastest || seconds < fastest->seconds) {
            fastest = DigParams{seconds, uses_below_max_level(capability.uses, levels_below), group};
        }
    }
    return fastest;
}

HitParams hit_params(const Groups& armor_groups, const ToolCapabilities& tool, double time_from_last_punch) {
    if (armor_groups["immortal"] != 0) {
        return {};
    }
    double damage = 0;
    for (const auto& [group, amount] : tool.damage_groups) {
        damage += amount * armor_groups[group] / 100;
    }
    // A punch after half the interval does half the damage, and an interval of 0 never reaches the
    // division.
    if (tool.full_punch_interval > 0 && time_from_last_punch < tool.full_punch_interval) {
        damage *= std::max(time_from_last_punch, 0.0) / tool.full_punch_interval;
    }
    return {damage, punch_uses(tool)};
}

// After n uses the wear is n / uses of a whole life, rounded down, so the remainders never add up to a use.
int wear_per_use(int uses, int wear) {
    if (uses <= 0) {
        return 0;
    }
    // With no more uses than units of wear, each use adds at least 1.
    const std::int64_t total = std::min(uses, whole_life);
    // Recovers the finished uses from the wear. With a life of 10 and 3 uses, wear 0, 3 and 6 give
    // 0, 1 and 2 done, and the steps are 3, 3 and 4.
    const std::int64_t done = ((wear + 1) * total - 1) / whole_life;
    return static_cast<int>((done + 1) * whole_life / total - done * whole_life / total);
}

}  // namespace tessalune
