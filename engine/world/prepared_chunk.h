// A new chunk, taken as far as a worker can take it: lit, and cut into blocks.
#pragma once

#include <vector>

#include "engine/world/block_record.h"
#include "engine/world/chunk_ledger.h"

namespace tessalune {

struct PreparedChunk {
    PreparedChunk(NewChunk made, const Content& content);

    Chunk chunk;
    std::vector<ArrivingBlock> blocks;
    std::vector<Overhang> overhangs;
    /// What the chunk's work writes beyond it, by block: "ignore" where nothing.
    std::vector<std::pair<Pos, Block>> written_beyond;
    decltype(ChunkRecord::open_sky) open_sky;
};

}  // namespace tessalune
