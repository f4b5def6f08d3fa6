/*
 * Turns a generated chunk and its surroundings into pieces ready to join the world. The
 * constructor lights the voxels, cuts the chunk's own blocks out whole, and lists one by one the
 * nodes that reach into the blocks around them. Writes held in the separate buffer are gathered by
 * block, for blocks outside the chunk only. Blocks beyond the world's limits are dropped
 * throughout.
 */
#include "engine/world/prepared_chunk.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/world/chunk_light.h"

namespace tessalune {

namespace {

using Row = std::array<Voxel, block_size>;

/// The first node of each of a block's rows.
Area row_starts(Pos block) {
    Area starts = nodes_of(block);
    starts.max.x = starts.min.x;
    return starts;
}

bool is_filled_with(const VoxelBuffer& buffer, Pos block, Voxel fill) {
    Row filled;
    filled.fill(fill);
    for (const Pos start : row_starts(block)) {
        if (std::memcmp(&buffer[buffer.index(start)], filled.data(), sizeof filled) != 0) {
            return false;
        }
    }
    return true;
}

Block cut_block(const VoxelBuffer& buffer, Pos pos) {
    const Voxel first = buffer.get(nodes_of(pos).min);
    Block block(first);
    // A block of one voxel throughout stays uniform and never asks for its full array. One
    // differing byte is enough to have all rows copied, which relies on x running contiguously in
    // the buffer and in the block.
    if (!is_filled_with(buffer, pos, first)) {
        Block::Voxels& voxels = block.edit();
        for (const Pos start : row_starts(pos)) {
            std::copy_n(&buffer[buffer.index(start)], block_size, &voxels[index_in_block(start)]);
        }
    }
    return block;
}

void collect_overhangs(const VoxelBuffer& buffer, Pos block, std::vector<Overhang>& overhangs) {
    if (is_filled_with(buffer, block, Voxel{})) {
        return;
    }
    for (const Pos pos : nodes_of(block)) {
        const Voxel voxel = buffer[buffer.index(pos)];
        if (voxel.id != ignore_id && voxel.id != air_id) {
            overhangs.push_back({pos, voxel.id, voxel.param2});
        }
    }
}

}  // namespace

PreparedChunk::PreparedChunk(NewChunk made, const Content& content) {
    // Light has to come first, since the blocks cut below copy the voxels as they stand.
    light_chunk(made, content);
    const Area own_blocks = blocks_of(made.chunk.area);
    blocks.reserve(own_blocks.volume());
    for (const Pos block : blocks_of(made.voxels.area()).intersection(world_blocks)) {
        if (own_blocks.contains(block)) {
            blocks.emplace_back(block, cut_block(made.voxels, block), content);
        } else {
            collect_overhangs(made.voxels, block, overhangs);
        }
    }
    const VoxelBuffer& beyond = made.written_beyond;
    for (const Pos block : blocks_of(beyond.area()).intersection(world_blocks)) {
        if (own_blocks.contains(block)) {
            continue;
        }
        std::optional<Block> written;
        for (const Pos pos : nodes_of(block).intersection(beyond.area())) {
            if (const Voxel voxel = beyond[beyond.index(pos)]; voxel.id != ignore_id) {
                // The block is made at its first written node, so one without any leaves no entry.
                // Air counts as written here, unlike among the overhangs, so what is cleared
                // beyond the chunk is kept too.
                written = written ? std::move(written) : Block(Voxel{});
                written->set(index_in_block(pos), voxel);
            }
        }
        if (written) {
            written_beyond.emplace_back(block, std::move(*written));
        }
    }
    for (std::size_t column = 0; column < open_sky.size(); ++column) {
        open_sky[column] = made.open_sky[column] != 0;
    }
    chunk = std::move(made.chunk);
}

}  // namespace tessalune
