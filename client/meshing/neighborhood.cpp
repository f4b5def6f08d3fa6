/*
 * Copies a block and its 26 neighbours out of the map, then lays the middle one and a shell one
 * node thick into a single flat array, row by row along x.
 */
#include "client/meshing/neighborhood.h"

#include <algorithm>

namespace tessalune::client {

BlockSnapshot::BlockSnapshot(const Map& map, Pos block) : pos(block) {
    auto copy = blocks.begin();
    for (const Pos neighbor : Area::around(block, 1)) {
        if (const Block* found = map.find(neighbor)) {
            *copy = *found;
        }
        ++copy;
    }
}

Neighborhood::Neighborhood(const BlockSnapshot& snapshot) {
    for (int z = -1; z <= block_size; ++z) {
        for (int y = -1; y <= block_size; ++y) {
            // The shifts give -1, 0 or 1 for before, inside and past the block. So y = 16 and z =
            // -1 pick block 13 + 3 - 9 = 7, with its neighbours along x at 6 and 8.
            const Block* middle = &snapshot.blocks[13 + 3 * (y >> 4) + 9 * (z >> 4)];
            const int source = index_in_block({0, y, z});
            Voxel* row = &voxels[index({0, y, z})];
            row[-1] = middle[-1].get(source + block_size - 1);
            row[block_size] = middle[1].get(source);
            middle->copy(source, block_size, row);
        }
    }
}

Neighborhood::Neighborhood(Voxel alone) {
    voxels.fill({air_id, sunlight});
    voxels[index({})] = alone;
}

}  // namespace tessalune::client
