#include "mods/keldrin/path_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/text.h"

namespace tessalune::keldrin {

namespace {

/// The cost of a move: 10 a straight step, 14 a diagonal one, times one more than the nodes of climb or drop.
int move_cost(Pos from, Pos to) {
    const int dx = std::abs(to.x - from.x);
    const int dz = std::abs(to.z - from.z);
    const int dy = std::abs(to.y - from.y);
    return (14 * std::min(dx, dz) + 10 * (std::max(dx, dz) - std::min(dx, dz))) * (dy + 1);
}

/// Heights are left out.
int estimate(Pos from, Pos to) {
    const int dx = std::abs(to.x - from.x);
    const int dz = std::abs(to.z - from.z);
    return 14 * std::min(dx, dz) + 10 * (std::max(dx, dz) - std::min(dx, dz));
}

bool is_openable_name(std::string_view name) {
    return std::any_of(std::begin(openable_prefix), std::end(openable_prefix),
                       [&](std::string_view prefix) { return name.find(prefix) != std::string_view::npos; });
}

/// The cost from the start, the estimate to the goal, and their sum.
struct OpenEntry {
    Pos pos;
    int gCost, hCost, fCost;
};

struct Column {
    std::optional<Pos> stand;
    bool clear = false;
    /// Whether the node at the walker's current height is solid.
    bool blocked_at_height = true;
};

}  // namespace

WalkingBody WalkingBody::villager(const Box& collisionbox, int fear_height) {
    return {.height = static_cast<int>(std::ceil(collisionbox.max.y - collisionbox.min.y)),
            .jump_height = 1,
            .fear_height = fear_height};
}

PathFinder::PathFinder(const World& world, const Content& content, const KeldrinLog& log)
    : world_(world), content_(content), log_(log) {}

void PathFinder::learn_kinds() const {
    kinds_.assign(content_.id_count(), solid);
    for (std::size_t id = 0; id < kinds_.size(); ++id) {
        const NodeDef& def = content_.node(static_cast<ContentId>(id));
        if (def.id == ignore_id || !def.known)
            kinds_[id] = solid;
        else if (is_openable_name(def.name))
            kinds_[id] = def.walkable ? openable : open_air;
        else if (!def.walkable)
            kinds_[id] = open_air;
        else if (def.name == ceiling_board)
            kinds_[id] = board;
    }
}

PathFinder::Kind PathFinder::kind(Pos pos) const {
    const ContentId id = world_.map().voxel(pos).id;
    // Nodes are registered until start-up completes; a search during it learns the newer ones.
    if (id >= kinds_.size())
        learn_kinds();
    return id < kinds_.size() ? kinds_[id] : solid;
}

bool PathFinder::is_solid(Pos pos) const {
    return kind(pos) == solid;
}

NodeType PathFinder::node_type(Pos pos) const {
    switch (kind(pos)) {
    case open_air: return NodeType::walkable;
    case openable: return NodeType::openable;
    default: return NodeType::non_walkable;
    }
}

std::vector<PathEntry> PathFinder::decorate(const std::vector<Pos>& path) const {
    std::vector<PathEntry> decorated;
    decorated.reserve(path.size());
    for (const Pos pos : path)
        decorated.push_back({pos.center().offset(0, -0.5, 0), node_type(pos)});
    return decorated;
}

std::optional<std::vector<PathEntry>> PathFinder::find_decorated_path(Pos start, Pos goal,
                                                                      const WalkingBody& body) const {
    const auto path = find_path(start, goal, body);
    if (!path)
        return std::nullopt;
    return decorate(*path);
}

std::optional<std::vector<Pos>> PathFinder::find_path(Pos start, Pos goal, const WalkingBody& body) const {
    const auto fail = [&]() -> std::optional<std::vector<Pos>> {
        log_.write(KeldrinLog::ERROR, "Couldn't find path from {} to {}", start, goal);
        return std::nullopt;
    };

    // Where a walker stands that steps into the column of `p`, which lies at its current height.
    const auto standing_position = [&](Pos p) -> std::optional<Pos> {
        if (is_solid(p)) {
            for (int up = 1; up <= body.jump_height; ++up)
                if (!is_solid(p.above(up)))
                    return p.above(up);
            return std::nullopt;
        }
        for (int down = 1; down <= body.fear_height; ++down)
            if (is_solid(p.below(down)))
                return p.below(down - 1);
        return std::nullopt;
    };
    const auto free_from = [&](Pos bottom) {
        for (int i = 0; i < body.height; ++i)
            if (is_solid(bottom.above(i)))
                return false;
        return true;
    };

    std::vector<OpenEntry> open{{start, 0, estimate(start, goal), estimate(start, goal)}};
    /// Parents of every position reached, open or closed.
    std::unordered_map<Pos, Pos> parents;
    std::unordered_map<Pos, bool> closed;
    while (!open.empty()) {
        const auto best =
            std::min_element(open.begin(), open.end(), [](const OpenEntry& a, const OpenEntry& b) {
                return a.fCost < b.fCost || (a.fCost == b.fCost && a.hCost < b.hCost);
            });
        const OpenEntry current = *best;
        open.erase(best);
        closed[current.pos] = true;

        if (current.pos == goal) {
            std::vector<Pos> path;
            for (Pos at = goal; at != start; at = parents.at(at)) {
                path.push_back(at);
                if (path.size() > max_path_length)
                    return fail();
            }
            if (path.empty())
                return fail();
            std::reverse(path.begin(), path.end());
            return path;
        }

        // The nine columns around, z outer and x inner, the centre among them.
        Column columns[9];
        for (int i = 0; i < 9; ++i) {
            const Pos p = current.pos.offset(i % 3 - 1, 0, i / 3 - 1);
            Column& column = columns[i];
            column.blocked_at_height = is_solid(p);
            column.stand = standing_position(p);
            if (!column.stand)
                continue;
            if (column.stand->y > current.pos.y)
                column.clear = !is_solid(current.pos.above(body.height)) && free_from(*column.stand);
            else
                column.clear = free_from(p);
        }
        const auto passable = [&](int i) {
            return columns[i].stand && columns[i].clear && !columns[i].blocked_at_height;
        };
        // Each diagonal column with its two orthogonal neighbours.
        const auto cuts_corner = [&](int i) {
            switch (i) {
            case 0: return !passable(1) || !passable(3);
            case 2: return !passable(1) || !passable(5);
            case 6: return !passable(3) || !passable(7);
            case 8: return !passable(5) || !passable(7);
            default: return false;
            }
        };
        for (int i = 0; i < 9; ++i) {
            const Column& column = columns[i];
            if (!column.stand || *column.stand == current.pos || closed.contains(*column.stand) ||
                !column.clear || cuts_corner(i))
                continue;
            const Pos stand = *column.stand;
            const int g = current.gCost + move_cost(current.pos, stand);
            const int h = estimate(stand, goal);
            const auto known = std::find_if(open.begin(), open.end(),
                                            [&](const OpenEntry& entry) { return entry.pos == stand; });
            if (known == open.end())
                open.push_back({stand, g, h, g + h});
            else if (g < known->gCost)
                *known = {stand, g, h, g + h};
            else
                continue;
            parents[stand] = current.pos;
        }
        if (open.size() > max_open_positions)
            return fail();
    }
    // Every reachable position was tried: the goal cannot be reached.
    return fail();
}

}  // namespace tessalune::keldrin
