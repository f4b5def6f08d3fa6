// The shortest walk from cell to cell for something one node in size, along x and z.
// The behaviour kit's creatures are to plan their light paths with it; until then only its tests call it.
#pragma once

#include <memory>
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

/// The same search, cut into slices, so that many walkers can search at once without stalling a step:
///
///     GridPathSearch search(map, from, to, {.max_jump = 2});
///     if (search.advance(map, 200)) { use(search.result()); }
///
/// Each slice reads the map as it is then.
class GridPathSearch {
public:
    GridPathSearch(const Map& map, Pos from, Pos to, const PathLimits& limits = {});
    GridPathSearch(GridPathSearch&&) noexcept;
    GridPathSearch& operator=(GridPathSearch&&) noexcept;
    ~GridPathSearch();

    /// Reaches up to `cells` more cells. True once the search is over, now or before.
    bool advance(const Map& map, std::size_t cells);
    bool done() const;
    /// Once done: the cells walked through, both ends included; nothing if there is no way.
    const std::optional<std::vector<Pos>>& result() const;
    /// The cells reached so far.
    std::size_t cells_reached() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tessalune
