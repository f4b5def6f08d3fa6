// Which chunks have been made, and what is waiting for those that have not.
#pragma once

#include <bitset>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <absl/container/node_hash_map.h>

#include "engine/content/content.h"
#include "engine/storage/database.h"
#include "engine/world/chunk.h"

namespace tessalune {

/// A node that reaches out of the chunk that made it.
struct Overhang {
    Pos pos;
    ContentId id = ignore_id;
    std::uint8_t param2 = 0;
};

/// What is to be laid over a chunk once it is made. The maps are keyed by block.
struct ChunkDraft {
    std::vector<Overhang> overhangs;
    /// "ignore" where nothing was written.
    std::map<Pos, Block> written;
    std::map<Pos, std::string> object_data;
};

struct ChunkRecord {
    bool made = false;
    /// For each column, whether the sun is taken to shine in until the chunk above is made.
    std::bitset<chunk_size * chunk_size> open_sky;
    ChunkDraft draft;
};

/// The chunk that holds a block.
constexpr Area chunk_of_block(Pos block) {
    return chunk_around(block * block_size);
}

class ChunkLedger {
public:
    ChunkLedger(const Content& content, Database& database) : content_(content), database_(database) {}

    /// The record of the chunk that holds a block. The reference is good until the next `save`.
    const ChunkRecord& at(Pos block) { return find(chunk_of_block(block).min); }
    ChunkRecord& edit(Pos block);

    /// Puts the changed records into the database. Once many are in memory, those that nobody has looked
    /// at since the save before are let go, to be read again when they are needed.
    void save();
    std::size_t records_in_memory() const { return records_.size(); }

private:
    struct Kept {
        ChunkRecord record;
        /// The count of saves when it was last looked at.
        std::int64_t used = 0;
    };

    ChunkRecord& find(Pos corner);
    ChunkRecord read(Pos corner) const;

    const Content& content_;
    Database& database_;
    absl::node_hash_map<Pos, Kept, std::hash<Pos>> records_;
    std::set<Pos> unsaved_;
    std::int64_t saves_ = 0;
};

}  // namespace tessalune
