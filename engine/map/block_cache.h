// Remembers where the blocks near one place are kept, so that finding them again costs no hash lookup.
// A table of blocks grows with the land in memory, and once it no longer fits in the processor's cache each
// lookup waits for memory; the work of a step stays near the players, and so does this.
#pragma once

#include <array>

#include "engine/core/geometry.h"

namespace tessalune {

/// Direct-mapped on the low four bits of each coordinate, so that any 16 blocks a side fit at once. It owns
/// nothing: whoever removes a block must `forget` it.
template <typename T>
class BlockCache {
public:
    /// Null if the block is not remembered.
    T* find(Pos block) const {
        const Slot& slot = slots_[index(block)];
        return slot.pos == block ? slot.value : nullptr;
    }
    void remember(Pos block, T* value) { slots_[index(block)] = {block, value}; }
    void forget(Pos block) {
        if (Slot& slot = slots_[index(block)]; slot.pos == block) {
            slot = {};
        }
    }

private:
    struct Slot {
        Pos pos;
        T* value = nullptr;
    };

    static constexpr std::size_t index(Pos block) {
        return static_cast<std::size_t>((block.x & 15) | (block.y & 15) << 4 | (block.z & 15) << 8);
    }

    std::array<Slot, 16 * 16 * 16> slots_{};
};

}  // namespace tessalune
