// Joins land that has just been made to the world: lays over it what was waiting for it, lets it reach into
// its neighbours, and mends the light where they meet.
#pragma once

#include "engine/world/load_conversions.h"
#include "engine/world/prepared_chunk.h"
#include "engine/world/voxel_writer.h"

namespace tessalune {

class NewLand {
public:
    NewLand(BlockStore& store, Lighting& lighting, VoxelWriter& writer, const LoadConversions& conversions)
        : store_(store), lighting_(lighting), writer_(writer), conversions_(conversions) {}

    void add_chunk(PreparedChunk& chunk);
    /// Takes from a chunk that was made again only the blocks that have been lost.
    void replace_lost_blocks(PreparedChunk& chunk);
    /// For a world without terrain.
    BlockRecord& add_air(Pos block);

private:
    BlockRecord& insert(ArrivingBlock block);
    void lay_over(const ChunkDraft& draft, const Area& blocks);
    void hang_over(const Overhang& overhang);
    void write_beyond(Pos block, const Block& written);

    BlockStore& store_;
    Lighting& lighting_;
    VoxelWriter& writer_;
    const LoadConversions& conversions_;
};

}  // namespace tessalune
