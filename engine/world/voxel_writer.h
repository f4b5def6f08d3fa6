// The one way by which a node in memory changes, so that light, liquids and periodic actions hear of each.
#pragma once

#include "engine/world/lighting.h"
#include "engine/world/liquid_queue.h"
#include "engine/world/periodic_actions.h"

namespace tessalune {

class VoxelWriter {
public:
    VoxelWriter(BlockStore& store, Lighting& lighting, LiquidQueue& liquids, PeriodicActions& actions)
        : store_(store), lighting_(lighting), liquids_(liquids), actions_(actions) {}

    /// A voxel's place in its block, and the id and param2 that it is to have.
    struct Change {
        int index;
        Voxel voxel;
    };

    /// The block must be in memory. Writing "ignore" does nothing.
    void write(Pos pos, ContentId id, int param2);
    /// The same for many voxels of one block, which is found only once.
    void write(Pos block, const std::vector<Change>& changes);
    /// Call after a run of writes; mending many at once is much cheaper.
    void mend_light() { lighting_.mend(); }
    /// The same after writes in bulk.
    void mend_light_in_bulk() { lighting_.mend_in_bulk(); }

private:
    /// Tells light, liquids and periodic actions of a change in the block.
    void spread_word(Pos pos, ContentId old_id, ContentId id, Pos block, BlockRecord& record);

    BlockStore& store_;
    Lighting& lighting_;
    LiquidQueue& liquids_;
    PeriodicActions& actions_;
};

}  // namespace tessalune
