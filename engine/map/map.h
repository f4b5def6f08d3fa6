// The blocks that are in memory, and no rules about them. The server's World and the client each have one.
// Even reading moves a cache, so a Map belongs to one thread; workers get copies of its blocks.
#pragma once

#include <unordered_map>
#include <utility>

#include "engine/content/content.h"
#include "engine/map/block.h"
#include "engine/map/block_cache.h"

namespace tessalune {

class Map {
public:
    explicit Map(const Content& content) : content_(content) {}
    Map(const Map&) = delete;

    const Content& content() const { return content_; }

    /// Null if the block is not in memory. A block stays where it is until it is erased.
    const Block* find(Pos block) const {
        const Block* recent = recent_.find(block);
        return recent ? recent : look_up(block);
    }
    Block* find(Pos block) { return const_cast<Block*>(std::as_const(*this).find(block)); }
    Block& insert(Pos pos, Block block);
    void erase(Pos block);
    const std::unordered_map<Pos, Block>& blocks() const { return blocks_; }

    /// "ignore" where no block is.
    Voxel voxel(Pos pos) const {
        const Block* block = find(block_of(pos));
        return block ? block->get(index_in_block(pos)) : Voxel{};
    }
    Node node(Pos pos) const { return content_.node(voxel(pos)); }
    /// Does nothing where no block is.
    void set_voxel(Pos pos, Voxel voxel);

private:
    const Block* look_up(Pos block) const;

    const Content& content_;
    std::unordered_map<Pos, Block> blocks_;
    mutable BlockCache<const Block> recent_;
};

}  // namespace tessalune
