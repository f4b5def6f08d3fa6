// A block and the shell of nodes around it, in one array, so that every neighbour is a fixed step away.
#pragma once

#include <array>

#include "engine/map/map.h"

namespace tessalune::client {

/// A block and its 26 neighbours as they were at one moment, for a worker to read.
struct BlockSnapshot {
    BlockSnapshot(const Map& map, Pos block);

    Pos pos;
    /// x fastest, then y, then z. One that is not in memory is all "ignore".
    std::array<Block, 27> blocks;
};

struct Neighborhood {
    static constexpr int side = block_size + 2;
    static constexpr int volume = side * side * side;

    static constexpr int step(Pos by) { return by.x + side * (by.y + side * by.z); }
    /// From -1 to 16 on each axis.
    static constexpr int index(Pos in_block) { return step(in_block.offset(1, 1, 1)); }

    explicit Neighborhood(const BlockSnapshot& snapshot);
    /// One node at (0, 0, 0), in the open air.
    explicit Neighborhood(Voxel alone);

    std::array<Voxel, volume> voxels;
};

/// One node of a neighbourhood.
class Site {
public:
    Site(const Neighborhood& nodes, Pos in_block) : voxel_(&nodes.voxels[Neighborhood::index(in_block)]) {}

    Voxel voxel() const { return *voxel_; }
    /// At most one node away on each axis.
    Voxel at(Pos step) const { return voxel_[Neighborhood::step(step)]; }

private:
    const Voxel* voxel_;
};

}  // namespace tessalune::client
