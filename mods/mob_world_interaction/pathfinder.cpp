// A grid path search for walkers of a few nodes' height, which steps up and down, climbs ladders and passes
// doors as if they were open. It is bounded: at most `max_path_length` entries open at once.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <tuple>
#include <unordered_map>

#include "mods/mob_world_interaction/mob_world_interaction.h"

namespace tessalune::mob_world_interaction {
namespace {

// Costs of a straight and a diagonal step, in tenths of a node.
constexpr int straight_cost = 10;
constexpr int diagonal_cost = 14;

int estimate(Pos from, Pos to) {
    const int dx = std::abs(from.x - to.x);
    const int dz = std::abs(from.z - to.z);
    const int diagonal = std::min(dx, dz);
    return diagonal_cost * diagonal + straight_cost * (std::max(dx, dz) - diagonal);
}

/// Changing height by a node doubles a step's cost.
int step_cost(Pos from, Pos to) {
    return estimate(from, to) * (std::abs(from.y - to.y) + 1);
}

struct PosHash {
    std::size_t operator()(Pos pos) const {
        const auto part = [](int value) {
            return static_cast<std::size_t>(static_cast<std::uint32_t>(value));
        };
        return part(pos.x) * 73856093U ^ part(pos.y) * 19349663U ^ part(pos.z) * 83492791U;
    }
};

struct Entry {
    int g = 0, h = 0;
    std::optional<Pos> parent;
    /// When it was last written: among equal costs and estimates, the earlier goes first.
    std::uint64_t order = 0;
    int f() const { return g + h; }
};

/// One column of the 3 by 3 square around the current position.
struct Column {
    std::optional<Pos> ground;
    bool clear = false;
    /// Whether its node at the current height is in the way of the feet.
    bool blocks_feet = true;
};

/// The sides that a diagonal column shares with the current one, by the columns' numbers from 0.
constexpr std::array<std::pair<int, int>, 4> corner_sides = {{{1, 3}, {1, 5}, {3, 7}, {5, 7}}};
constexpr std::array<int, 4> corners = {0, 2, 6, 8};

}  // namespace

std::optional<std::vector<Pos>> MobWorldInteraction::find_path(Pos start, Pos target, const Mover& mover,
                                                               const BuildingRecord* building) const {
    const int height = mover.body_height();
    const auto node = [&](Pos pos) { return get_node(pos, building); };
    const auto blocks = [&](Pos pos, int cell, int of) { return walkable(node(pos), cell, of); };

    // Climbing counts only cells that are not climbable, so a ladder leads up or down any distance.
    const auto ground_level = [&](Pos cell) -> std::optional<Pos> {
        int counted = 0;
        if (blocks(cell, 1, 2)) {
            for (Pos at = cell;;) {
                counted += climbable(node(at)) ? 0 : 1;
                if (counted > mover.jump_height) {
                    return std::nullopt;
                }
                at = at.above();
                if (!blocks(at, 2, 2)) {
                    return at;
                }
            }
        }
        for (Pos at = cell;;) {
            counted += climbable(node(at)) ? 0 : 1;
            if (counted > mover.fear_height) {
                return std::nullopt;
            }
            at = at.below();
            if (blocks(at, 1, 2)) {
                return at.above();
            }
        }
    };
    // Stepping up, every cell is tested as the top of the body; otherwise each cell as the one it holds.
    const auto free_cells = [&](Pos from, bool stepping_up) {
        for (int up = 0; up < height; ++up) {
            if (blocks(from.above(up), stepping_up ? height : up + 1, height)) {
                return false;
            }
        }
        return true;
    };

    std::unordered_map<Pos, Entry, PosHash> open, closed;
    std::set<std::tuple<int, int, std::uint64_t, Pos>> queue;
    std::uint64_t written = 0;
    const auto write = [&](Pos pos, Entry entry) {
        if (const auto old = open.find(pos); old != open.end()) {
            queue.erase({old->second.f(), old->second.h, old->second.order, pos});
        }
        entry.order = written++;
        queue.insert({entry.f(), entry.h, entry.order, pos});
        open[pos] = entry;
    };
    write(start, {.g = 0, .h = estimate(start, target)});

    while (!queue.empty()) {
        const Pos current = std::get<Pos>(*queue.begin());
        queue.erase(queue.begin());
        const Entry entry = open.at(current);
        open.erase(current);
        closed[current] = entry;

        if (current == target) {
            std::vector<Pos> path;
            Pos at = target;
            while (const std::optional<Pos> parent = closed.at(at).parent) {
                path.push_back(at);
                if (static_cast<int>(path.size()) > pathfinder.max_path_length || !closed.contains(*parent)) {
                    return std::nullopt;
                }
                at = *parent;
            }
            if (path.empty()) {
                return std::nullopt;
            }
            std::reverse(path.begin(), path.end());
            return path;
        }

        std::array<Column, 9> columns;
        for (int index = 0; index < 9; ++index) {
            const Pos at = current.offset(index % 3 - 1, 0, index / 3 - 1);
            Column& column = columns[index];
            column.blocks_feet = blocks(at, 1, 2);
            column.ground = ground_level(at);
            if (!column.ground) {
                continue;
            }
            if (column.ground->y > current.y) {
                column.clear =
                    !blocks(current.above(height), height, height) && free_cells(*column.ground, true);
            } else {
                column.clear = free_cells(at, false);
            }
        }
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            const auto [first, second] = corner_sides[corner];
            const bool open_sides = columns[first].clear && !columns[first].blocks_feet &&
                                    columns[second].clear && !columns[second].blocks_feet;
            columns[corners[corner]].clear = columns[corners[corner]].clear && open_sides;
        }
        for (const Column& column : columns) {
            if (!column.clear || *column.ground == current || closed.contains(*column.ground)) {
                continue;
            }
            const Pos next = *column.ground;
            const int g = entry.g + step_cost(current, next);
            if (const auto known = open.find(next); known != open.end() && known->second.g <= g) {
                continue;
            }
            write(next, {.g = g, .h = estimate(next, target), .parent = current});
        }
        if (static_cast<int>(open.size()) > pathfinder.max_path_length) {
            return std::nullopt;
        }
    }
    return std::vector<Pos>{start};
}

}  // namespace tessalune::mob_world_interaction
