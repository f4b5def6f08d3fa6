// The hollows in the ground: winding tunnels, caverns that widen with depth, and pools of water or lava.
#pragma once

#include "engine/core/noise.h"
#include "engine/terrain/site.h"

namespace tessalune {

class Caves {
public:
    explicit Caves(std::uint64_t world_seed);

    /// Cuts tunnels and caverns, which run on from chunk to chunk.
    void carve(Site& site) const;
    /// Whether `carve` would take that node of the column.
    bool is_hollow(Pos pos, const Column& column) const;
    /// Adds chambers with a pool. Each lies inside the chunk and has a tight basin, so nothing flows.
    void add_pools(Site& site) const;

private:
    template <class Visit>
    void for_each_hollow(const Area& area, Visit visit) const;
    void dig_pool(Site& site, Pos center, Pos radius, ContentId liquid) const;

    Noise first_sheet_, second_sheet_, bore_, caverns_, pool_walls_;
};

}  // namespace tessalune
