/*
 * Searches for a shortest walk between two cells by A*, in portions that can be spread over
 * several steps. The constructor drops both ends to the ground, advance takes the most promising
 * cell from the frontier and adds the cells that Ground lets a walker reach from it, and finish
 * turns the outcome into the result. Everything kept between portions is in State. The map is
 * passed in anew each time, so it should be the one the search began with.
 */
#include "engine/physics/grid_path.h"

#include <queue>
#include <unordered_map>

namespace tessalune {
namespace {

/// A search that has reached so many cells gives up, so that no step stalls on it.
constexpr std::size_t max_cells = 100'000;
constexpr Pos sideways[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

// Serves as both the cost of a move and the estimate to the goal. No series of moves can cost less
// than this distance, so the estimate is never too high and the path found is a shortest one.
int steps_between(Pos a, Pos b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
}

/// Where a walker can stand and go.
class Ground {
public:
    Ground(const Map& map, const Area& bounds, const PathLimits& limits)
        : map_(map), bounds_(bounds), limits_(limits) {}

    /// Where someone who is let go in `cell` comes to stand.
    std::optional<Pos> landing(Pos cell) const {
        // A drop of 0 is the cell itself, which must be open. From height 5 above a solid cell at
        // 2, the third try returns 3, so max_drop must be at least 2. A negative limit counts as
        // 0.
        for (int drop = 0; drop <= std::max(limits_.max_drop, 0) && is_open(cell.below(drop)); ++drop) {
            if (is_solid(cell.below(drop + 1))) {
                return cell.below(drop);
            }
        }
        return std::nullopt;
    }

    std::optional<Pos> walk(Pos cell, Pos step) const {
        const Pos ahead = cell + step;
        if (!is_solid(ahead)) {
            return landing(ahead);
        }
        // Climbing needs headroom: each cell above the walker up to the jump height must be open.
        // Over a wall two cells high, the second try succeeds if max_jump allows it.
        for (int jump = 1; jump <= limits_.max_jump && is_open(cell.above(jump)); ++jump) {
            if (is_open(ahead.above(jump))) {
                return ahead.above(jump);
            }
        }
        return std::nullopt;
    }

private:
    bool is_solid(Pos cell) const { return map_.content().flags(map_.voxel(cell).id).walkable; }
    bool is_open(Pos cell) const {
        return bounds_.contains(cell) && map_.voxel(cell).id != ignore_id && !is_solid(cell);
    }

    const Map& map_;
    Area bounds_;
    PathLimits limits_;
};

// The cheapest way known so far to a cell: its cost from the start and the cell before it.
struct Arrival {
    int cost;
    Pos from;
};

struct Candidate {
    int estimate;
    /// Among equal estimates the nearest to the goal goes first, which crosses open ground directly.
    int remaining;
    Pos cell;

    // Compares the members in the order of their declaration, so that order decides what is
    // searched first. The cell comes last and settles ties the same way each time.
    auto operator<=>(const Candidate&) const = default;  // NOLINT(modernize-use-nullptr): a false alarm
};

std::vector<Pos> trace_back(const std::unordered_map<Pos, Arrival>& arrivals, Pos start, Pos goal) {
    std::vector<Pos> path = {goal};
    while (path.back() != start) {
        path.push_back(arrivals.at(path.back()).from);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

struct GridPathSearch::State {
    Pos from, to;
    Area bounds;
    PathLimits limits;
    std::optional<Pos> start, goal;
    std::unordered_map<Pos, Arrival> arrivals;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> frontier;
    bool done = false;
    std::optional<std::vector<Pos>> result;

    void finish(std::optional<std::vector<Pos>> path) {
        done = true;
        // An end that hangs in the air is joined to the ground below it.
        if (path && *start != from) {
            path->insert(path->begin(), from);
        }
        if (path && *goal != to) {
            path->push_back(to);
        }
        result = std::move(path);
        // The search data is no longer needed, so cells_reached falls to 0 once a search has
        // finished here.
        arrivals = {};
        frontier = {};
    }
};

GridPathSearch::GridPathSearch(const Map& map, Pos from, Pos to, const PathLimits& limits)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.from = from;
    s.to = to;
    s.limits = limits;
    if (!is_inside_world(from) || !is_inside_world(to)) {
        s.done = true;
        return;
    }
    // The search never leaves the box around both ends, widened by this distance, so a longer
    // detour counts as no path.
    s.bounds = Area::between(from, to).grown(std::clamp(limits.search_distance, 0, world_limit));
    const Ground ground(map, s.bounds, limits);
    s.start = ground.landing(from);
    s.goal = ground.landing(to);
    if (!s.start || !s.goal) {
        s.done = true;
        return;
    }
    // The start is its own predecessor at cost 0. Its estimate may be 0 because it is alone in the
    // frontier.
    s.arrivals = {{*s.start, {0, *s.start}}};
    s.frontier.push({0, 0, *s.start});
}

GridPathSearch::GridPathSearch(GridPathSearch&&) noexcept = default;
GridPathSearch& GridPathSearch::operator=(GridPathSearch&&) noexcept = default;
GridPathSearch::~GridPathSearch() = default;

bool GridPathSearch::done() const {
    return state_->done;
}

const std::optional<std::vector<Pos>>& GridPathSearch::result() const {
    return state_->result;
}

std::size_t GridPathSearch::cells_reached() const {
    return state_->arrivals.size();
}

// Returns whether the search is over. The budget counts newly reached cells, and since one cell
// can add up to four, it may be exceeded by three.
bool GridPathSearch::advance(const Map& map, std::size_t cells) {
    State& s = *state_;
    if (s.done) {
        return true;
    }
    const Ground ground(map, s.bounds, s.limits);
    const Pos goal = *s.goal;
    const std::size_t until = s.arrivals.size() + cells;
    while (s.arrivals.size() < until) {
        // No way left and giving up both end without a path; the result does not tell them apart.
        if (s.frontier.empty() || s.arrivals.size() >= max_cells) {
            s.finish(std::nullopt);
            return true;
        }
        const Pos cell = s.frontier.top().cell;
        s.frontier.pop();
        // Checked when the goal is taken out, not when it is first reached, as a cheaper way to it
        // may still turn up before then.
        if (cell == goal) {
            s.finish(trace_back(s.arrivals, *s.start, goal));
            return true;
        }
        for (const Pos step : sideways) {
            const std::optional<Pos> next = ground.walk(cell, step);
            if (!next) {
                continue;
            }
            // Height counts as well: a step to the side that drops two cells costs 3.
            const Arrival arrival = {s.arrivals.at(cell).cost + steps_between(cell, *next), cell};
            const auto [known, is_new] = s.arrivals.try_emplace(*next, arrival);
            // A cheaper way replaces the old one and queues the cell again. The older candidate
            // stays in the queue and does no harm, since it leads to nothing cheaper.
            if (is_new || arrival.cost < known->second.cost) {
                known->second = arrival;
                const int remaining = steps_between(*next, goal);
                s.frontier.push({arrival.cost + remaining, remaining, *next});
            }
        }
    }
    return false;
}

std::optional<std::vector<Pos>> find_grid_path(const Map& map, Pos from, Pos to, const PathLimits& limits) {
    GridPathSearch search(map, from, to, limits);
    // The budget equals the limit on cells, so this one call either finds the path or leaves the
    // result empty.
    search.advance(map, max_cells);
    return search.result();
}

}  // namespace tessalune
