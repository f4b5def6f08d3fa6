// The nodes' timers. They live in their blocks' records; those of active blocks are also on one agenda.
#pragma once

#include <set>
#include <utility>

#include "engine/world/block_store.h"

namespace tessalune {

class NodeTimers {
public:
    NodeTimers(const WorldContext& context, BlockStore& store) : context_(context), store_(store) {}

    // These do nothing where the block is not in memory.
    void start(Pos pos, double timeout, double elapsed);
    void stop(Pos pos);
    const NodeTimer* find(Pos pos) const;

    /// The block has become active, or has stopped being so.
    void enroll(Pos block, const BlockRecord& record);
    void dismiss(Pos block, const BlockRecord& record);

    void step();

private:
    void fire(Pos pos, NodeTimer timer);

    WorldContext context_;
    BlockStore& store_;
    /// Under the step at which they are due.
    std::set<std::pair<std::int64_t, Pos>> agenda_;
};

}  // namespace tessalune
