// Two path searches: the engine's grid search fitted to a wider body, and an A* of the layer's own that
// knows the body's size and can climb, fly or swim.
#include <cmath>
#include <map>

#include "engine/physics/grid_path.h"
#include "engine/physics/rays.h"
#include "mods/brannock/brannock.h"

namespace tessalune::brannock {
namespace {

constexpr PathLimits lite_limits = {.search_distance = 32, .max_jump = 2, .max_drop = 2};
constexpr std::string_view snow = "default:snow";

// A position for which the kit returns no definition counts as open, not as a wall.
bool walkable_at(const World& world, Vec3 pos) {
    const NodeDef* def = gantrell::nodeatpos(world, pos);
    return def && def->walkable;
}

/// Fails where a wall two nodes high stands within the half-width, at the point's height.
bool is_clear(const World& world, Vec3 point, double width) {
    // Samples a square of columns one node apart, starting at the point less the width on both
    // axes. A single solid node at either height passes; a column fails when both of its nodes are
    // solid.
    const int steps = whole_steps(width);
    for (int i = 0; i <= steps; ++i) {
        const double x = point.x - width + i;
        for (int j = 0; j <= steps; ++j) {
            const double z = point.z - width + j;
            if (walkable_at(world, {x, point.y, z}) && walkable_at(world, {x, point.y + 1, z})) {
                return false;
            }
        }
    }
    return true;
}

// Takes the first fitting candidate from the low x, low z corner, not the nearest. The corner
// itself is 1.41 widths away and so is refused by the distance test. Without a candidate the point
// comes back unchanged, so the caller has to test the result again.
Vec3 move_off_wall(const World& world, Vec3 point, double width) {
    const int steps = whole_steps(width);
    for (int i = 0; i <= steps; ++i) {
        const double x = point.x - width + i;
        for (int j = 0; j <= steps; ++j) {
            const double z = point.z - width + j;
            const Vec3 candidate = {x, point.y, z};
            if (is_clear(world, candidate, width) && distance(candidate, point) < width) {
                return candidate;
            }
        }
    }
    return point;
}

/// Standable ground near the position, when there is no ground right under it.
Vec3 snap(const Brannock& layer, Vec3 pos, double reach) {
    if (walkable_at(layer.world, pos.offset(0, -1, 0))) {
        return pos;
    }
    const Area box = Area::between((pos - Vec3{reach, reach, reach}).rounded(),
                                   (pos + Vec3{reach, reach, reach}).rounded());
    const std::vector<Pos> ground = layer.world.find_nodes_under_air(box, layer.walkable_set());
    // The first node found is used, not the closest. With no ground in the box the position stays
    // as it was, and the grid search decides what to make of it.
    return ground.empty() ? pos : ground.front().above().center();
}

// A straight cell costs 10 and a diagonal one 14, close to 10 times the root of 2. For dx 3 and dz
// 1 that is 14 + 20 = 34. Height is left out.
int flat_cost(Pos a, Pos b) {
    const int dx = std::abs(a.x - b.x);
    const int dz = std::abs(a.z - b.z);
    return dx > dz ? 14 * dz + 10 * (dx - dz) : 14 * dx + 10 * (dz - dx);
}

// Height multiplies the flat cost: a straight step that also rises one node costs 10 * 2 = 20. A
// purely vertical step has no flat cost and so costs 0.
int step_cost(Pos a, Pos b) {
    return flat_cost(a, b) * (std::abs(a.y - b.y) + 1);
}

// Flat neighbours, diagonals included; the walker's step up or down is worked out in the search
// loop.
constexpr Pos walking_offsets[] = {{1, 0, 0},  {1, 0, 1},   {0, 0, 1},  {-1, 0, 1},
                                   {-1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};
// Diagonals here pair one horizontal axis with the vertical. A flat diagonal is missing, so a
// flier or swimmer makes it in two moves.
constexpr Pos free_offsets[] = {{1, 0, 0},   {0, 0, 1},   {-1, 0, 0}, {0, 0, -1}, {1, 1, 0},
                                {0, 1, 1},   {-1, 1, 0},  {0, 1, -1}, {1, -1, 0}, {0, -1, 1},
                                {-1, -1, 0}, {0, -1, -1}, {0, 1, 0},  {0, -1, 0}};

// `g` is the cost from the start and `f` adds the estimate to the goal; the search expands the
// lowest `f`. Only the start has no parent.
struct Entry {
    Pos pos;
    std::optional<Pos> parent;
    int g = 0, f = 0;
};

/// Ordered, so that a search always takes the same one of several equal entries.
struct PosLess {
    bool operator()(Pos a, Pos b) const { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
};
using Entries = std::map<Pos, Entry, PosLess>;

std::optional<std::vector<Vec3>> rebuild(const Entries& closed, const Entry& last) {
    std::vector<Vec3> path = {last.pos.center()};
    std::optional<Pos> parent = last.parent;
    // The step count cannot exceed the closed cells, so the walk back ends whatever the parents
    // hold.
    for (std::size_t steps = 0; parent && steps < closed.size(); ++steps) {
        const auto found = closed.find(*parent);
        if (found == closed.end()) {
            return {};
        }
        path.push_back(found->second.pos.center());
        parent = found->second.parent;
    }
    std::ranges::reverse(path);
    return path;
}

}  // namespace

std::optional<std::vector<Vec3>> find_path_lite(const Brannock& layer, Vec3 pos, Vec3 tpos, double width) {
    const World& world = layer.world;
    const Vec3 start = snap(layer, pos, width + 1);
    const Vec3 target = snap(layer, tpos, width);
    const std::optional<std::vector<Pos>> cells =
        find_grid_path(world.map(), start.rounded(), target.rounded(), lite_limits);
    if (!cells) {
        return {};
    }
    std::vector<Vec3> path;
    // Index 0 is left out, so a route of a single cell gives an empty list, which differs from the
    // empty optional for no route.
    for (std::size_t index = 1; index < cells->size(); ++index) {
        path.push_back((*cells)[index].center());
    }

    // Runs backwards so that an erasure does not shift entries still to be visited. The index is
    // signed, so an empty path starts at -1 and skips the loop.
    for (auto i = static_cast<std::ptrdiff_t>(path.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<std::ptrdiff_t>(path.size())) {
            continue;
        }
        // A waypoint so near the start is passed already; the last one is the goal and stays, fitted to
        // the body like the rest.
        const bool last = i + 1 == static_cast<std::ptrdiff_t>(path.size());
        if (distance(path[i], start) <= width + 1 && !last) {
            path.erase(path.begin() + i);
            continue;
        }
        // Room is wanted for one node more than the width, but a moved point is accepted if it is
        // clear at the plain width.
        if (!is_clear(world, path[i], width + 1)) {
            const Vec3 moved = move_off_wall(world, path[i], width + 1);
            if (is_clear(world, moved, width)) {
                path[i] = moved;
            }
        }
        // The waypoint lies in the snow node's own cell, so it is raised by one node.
        if (const std::optional<Node> node = world.loaded_node(path[i].rounded());
            node && node->name() == snow) {
            path[i].y += 1;
        }
        // Three or fewer waypoints are not thinned any further.
        if (path.size() <= 3) {
            continue;
        }
        if (distance(path[i], start) < width && !last) {
            path.erase(path.begin() + i);
        }
        if (i < 2 || i >= static_cast<std::ptrdiff_t>(path.size())) {
            continue;
        }
        const Vec3 a = path[i - 2];
        const Vec3 b = path[i];
        // A diagonal may change height between the two points, while a run along one axis must be
        // level.
        const bool diagonal = a.x != b.x && a.z != b.z;
        const bool straight =
            (a.x == b.x && a.y == b.y && a.z != b.z) || (a.z == b.z && a.y == b.y && a.x != b.x);
        if ((diagonal || straight) && line_of_sight(world.map(), a, b) && is_clear(world, start, width)) {
            // Drops the middle of three. The entry at i slides to i - 1 and is tested again next
            // turn, so long runs collapse: of waypoints 0 to 4 in clear sight, i = 4 drops 3, then
            // i = 3 drops 2, leaving 0, 1 and 4.
            path.erase(path.begin() + (i - 1));
        }
    }
    return path;
}

std::optional<std::vector<Vec3>> find_path(const World& world, Vec3 start_point, Vec3 goal_point,
                                           const PathSearch& search) {
    const Pos start = start_point.rounded();
    const Pos goal = goal_point.rounded();
    // A goal in the start's own column gives no path, whatever the height between them, even for a
    // climber or flier.
    if (start.x == goal.x && start.z == goal.z) {
        return {};
    }
    const bool walking = !search.fly && !search.swim;
    std::vector<Pos> offsets;
    if (walking) {
        offsets.assign(std::begin(walking_offsets), std::end(walking_offsets));
        if (search.climb) {
            offsets.push_back({0, 1, 0});
        }
    } else {
        offsets.assign(std::begin(free_offsets), std::end(free_offsets));
    }
    const auto walkable = [&](Pos pos) { return walkable_at(world, pos.center()); };
    // With ground beneath it the goal cell must be met exactly. Otherwise reaching its column at
    // any height is enough, so a walker can finish below a goal that hangs in the air.
    const bool goal_on_ground = walkable(goal.offset(0, -1, 0));

    Entries open, closed;
    open[start] = {start, {}, 0, flat_cost(start, goal)};
    int count = 1;
    while (count > 0 && !open.empty()) {
        auto lowest = open.begin();
        // The strict comparison keeps the first of equals in the map's order, which makes the
        // choice repeatable.
        for (auto entry = open.begin(); entry != open.end(); ++entry) {
            if (entry->second.f < lowest->second.f) {
                lowest = entry;
            }
        }
        const Entry current = lowest->second;
        open.erase(lowest);
        closed[current.pos] = current;

        const Pos c = current.pos;
        if (goal_on_ground ? c == goal : (c.x == goal.x && c.z == goal.z)) {
            return rebuild(closed, current);
        }
        --count;

        for (const Pos offset : offsets) {
            Pos n = c + offset;
            // Follows the terrain by one node. From y 10, a solid neighbour at 10 is entered at
            // 11, and ground at 8 is entered at 9. Ground at 7 also gives 9, which the support
            // test then refuses.
            if (walking && offset.y == 0) {
                if (walkable(n)) {
                    ++n.y;
                } else if (!walkable(n.offset(0, -1, 0))) {
                    --n.y;
                }
            }
            // A cell keeps the parent it was first given, so the chains that `rebuild` follows
            // cannot loop.
            if (open.contains(n) || closed.contains(n)) {
                continue;
            }
            // The ray runs at the new cell's height, from above or below the current cell, so a
            // ledge being stepped onto does not block it. Swimmers skip it because `line_of_sight`
            // stops at liquid.
            const bool sight =
                search.swim || line_of_sight(world.map(), Pos{c.x, n.y, c.z}.center(), n.center());
            const bool vertical = n.x == c.x && n.z == c.z;
            const bool supported =
                walkable(n.offset(0, -1, 0)) || search.fly || search.swim || (vertical && search.climb);
            const NodeDef* here = gantrell::nodeatpos(world, n.center());
            const bool medium = !search.swim || (here && gantrell::is_liquid(*here));
            if (sight && supported && medium &&
                is_moveable(world, n.center(), search.obj_width, search.obj_height)) {
                const int g = current.g + step_cost(c, n);
                // For a level straight step that leaves 3 straight cells to go, g grows by 10 and
                // f is the new g + 30.
                open[n] = {n, c, g, g + step_cost(n, goal)};
                ++count;
            }
        }
        // The limit is on cells waiting in `open`, which `count` mirrors, not on those already
        // closed. Giving up looks the same to the caller as finding no way.
        if (count > search.max_open) {
            return {};
        }
    }
    return {};
}

}  // namespace tessalune::brannock
