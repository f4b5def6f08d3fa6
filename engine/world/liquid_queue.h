// The nodes at which a liquid may have to move. Liquid at rest is in no list and costs nothing. The list is
// not saved: a block that comes into memory is looked over instead.
#pragma once

#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/world/block_store.h"

namespace tessalune {

class LiquidQueue {
public:
    explicit LiquidQueue(BlockStore& store) : store_(store) {}

    void note_change(Pos pos);
    void note_block(Pos block, const std::vector<int>& restless);

    /// The node that has waited longest.
    std::optional<Pos> take();

private:
    void add(Pos pos);
    void note_seam(Pos block, Pos direction);

    BlockStore& store_;
    std::deque<Pos> order_;
    std::unordered_set<Pos> waiting_;
};

}  // namespace tessalune
