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

    /// The block must be in memory. Writing "ignore" does nothing.
    void write(Pos pos, ContentId id, int param2);
    /// Call after a run of writes; mending many at once is much cheaper.
    void mend_light() { lighting_.mend(); }

private:
    BlockStore& store_;
    Lighting& lighting_;
    LiquidQueue& liquids_;
    PeriodicActions& actions_;
};

}  // namespace tessalune
