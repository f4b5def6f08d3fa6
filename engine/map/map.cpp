/*
 * Changes the table of blocks and fills the cache in front of it, which remembers only blocks that
 * were found.
 */
#include "engine/map/map.h"

namespace tessalune {

Block& Map::insert(Pos pos, Block block) {
    // Replacing a block assigns to it in place, so a remembered pointer stays valid.
    return blocks_.insert_or_assign(pos, std::move(block)).first->second;
}

void Map::erase(Pos block) {
    // The cache points into the table, so its entry must go with the block.
    recent_.forget(block);
    blocks_.erase(block);
}

void Map::set_voxel(Pos pos, Voxel voxel) {
    if (Block* block = find(block_of(pos))) {
        block->set(index_in_block(pos), voxel);
    }
}

const Block* Map::look_up(Pos block) const {
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) {
        return nullptr;
    }
    recent_.remember(block, &found->second);
    return &found->second;
}

}  // namespace tessalune
