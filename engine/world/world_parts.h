// What a world is made of inside. Each part uses only those above it.
#pragma once

#include "engine/world/block_keeper.h"
#include "engine/world/land_supply.h"
#include "engine/world/liquids.h"
#include "engine/world/meta_loans.h"
#include "engine/world/node_timers.h"
#include "engine/world/world.h"

namespace tessalune {

// Owns the parts of one world and ties them together by reference. Members are built in the order
// they are declared and destroyed in reverse, so moving one can leave another using a part that is
// not yet built or already gone. The store reports each inserted block to the liquid queue through
// a callback that holds `this`, so the struct must stay where it was built.
struct WorldParts {
    WorldParts(const WorldContext& context, World& world, Map& map)
        : context(context), store(context, map), liquids(context, world, liquid_queue, writer) {
        store.on_inserted = [this](Pos block, const std::vector<int>& restless) {
            liquid_queue.note_block(block, restless);
        };
    }

    WorldContext context;
    BlockStore store;
    MetaLoans metadata{store};
    NodeTimers timers{context, store};
    PeriodicActions actions{context, store};
    LoadConversions conversions{context, store};
    Lighting lighting{store};
    LiquidQueue liquid_queue{store};
    VoxelWriter writer{store, lighting, liquid_queue, actions};
    Liquids liquids;
    NewLand new_land{store, lighting, writer, conversions};
    LandSupply supply{context, store, new_land};
    BlockKeeper keeper{*this};
};

}  // namespace tessalune
