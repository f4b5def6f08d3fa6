// The blocks in memory with their records, and their way from and to the database. It knows what has
// changed, but none of the rules by which things change.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <absl/container/node_hash_map.h>

#include "engine/map/block_cache.h"
#include "engine/world/block_record.h"
#include "engine/world/chunk_ledger.h"
#include "engine/world/world.h"

namespace tessalune {

class BlockStore {
public:
    BlockStore(const WorldContext& context, Map& map);

    const Map& map() const { return map_; }
    ChunkLedger& chunks() { return chunks_; }

    /// Null if the block is not in memory. A record stays where it is until its block is unloaded.
    BlockRecord* find(Pos block);
    /// Like `find`, and keeps the block in memory for another while.
    BlockRecord* use(Pos block);
    /// Like `use`, but reads the block if it is stored.
    BlockRecord* load(Pos block);
    /// False if reading the block is sure to be in vain.
    bool may_be_stored(Pos block);
    /// False if none of the nodes is in these blocks. One that is not in memory holds "ignore".
    bool may_hold(const Area& blocks, NodeSet nodes);
    BlockRecord& insert(ArrivingBlock block);
    /// Hears of every block that has come into memory.
    std::function<void(Pos block, const std::vector<int>& restless)> on_inserted;

    // For blocks in memory.

    /// Counts as a change of the voxels. Whoever writes a new id also lists it in the record.
    Block& edit_voxels(Pos block);
    void mark_unsaved(Pos block);
    /// The same, for a change that can wait for the next save or the block's unloading: the writes that
    /// spread the work of saving over the steps leave it out.
    void mark_unsaved_until_save(Pos block);
    /// Packs the block within a few steps, if it is not active by then.
    void pack_soon(Pos block);

    /// The blocks whose voxels have changed since the last call.
    std::vector<Pos> take_changed();
    /// Does a step's share of unloading and saving.
    void tidy();
    void save();

    /// What the store has done since it began, for the benchmarks.
    struct Counts {
        std::int64_t written = 0, unloaded = 0, written_to_unload = 0;
    };
    const Counts& counts() const { return counts_; }

    /// Makes this a world without terrain, where a block that exists nowhere stands for plain air.
    void treat_gaps_as_air();
    bool gaps_are_air() const { return gaps_are_air_; }
    /// In such a world, the next block that exists straight above (1) or below (-1).
    std::optional<Pos> next_in_column(Pos block, int direction) const;

private:
    /// Throws std::out_of_range if the block is not in memory.
    BlockRecord& in_memory(Pos block);
    void write(Pos block, BlockRecord& record);
    void write_oldest();
    void write_if_unsaved(Pos block);
    void unload_unused(int& writes_left);
    void unload(Pos block, BlockRecord& record);

    WorldContext context_;
    Map& map_;
    ChunkLedger chunks_;
    /// Most of the blocks asked for in a crowd are not in memory, and this table tells so from a few bytes of
    /// its own, without a visit to any record. The records stay where they are.
    absl::node_hash_map<Pos, BlockRecord, std::hash<Pos>> records_;
    /// The records of the blocks looked up last, mostly those near the players.
    BlockCache<BlockRecord> recent_;
    /// Blocks that the database should have and does not.
    std::unordered_set<Pos> lost_;
    std::deque<Pos> unsaved_;
    /// Unsaved blocks, but not in `unsaved_`, that wait for the next save.
    std::vector<Pos> unsaved_until_save_;
    std::vector<Pos> changed_;
    std::deque<Pos> to_pack_;
    /// The blocks in memory, the one used longest ago first.
    BlocksByUse by_use_;
    Counts counts_;
    bool gaps_are_air_ = false;
    /// Where gaps are air: the y of each block that is in memory or stored, under its position at y 0.
    std::unordered_map<Pos, std::set<int>> columns_;
};

}  // namespace tessalune
