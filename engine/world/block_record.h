// All that the world keeps of a block besides its voxels, and the form in which both are stored.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/node_meta.h"
#include "engine/map/block.h"

namespace tessalune {

/// The blocks that can exist.
constexpr Area world_blocks = blocks_of(Area::around({}, world_limit));

struct NodeTimer {
    /// In seconds. `head_start` had already elapsed when the timer was started.
    double timeout = 0, head_start = 0;
    std::int64_t started_step = 0;
};

struct BlockRecord;
/// The blocks in memory in the order of their last use.
using BlocksByUse = std::list<std::pair<Pos, BlockRecord*>>;

struct BlockRecord {
    bool holds_any(NodeSet nodes) const;

    // Stored. Nodes are keyed by their index in the block.

    std::map<int, NodeMeta> metadata;
    std::map<int, NodeTimer> timers;
    std::string object_data;
    /// How many of the world's load conversions the block has no more need of.
    std::size_t known_conversions = 0;
    /// The step at which it stopped being active, if it has periodic actions to catch up on.
    std::optional<std::int64_t> asleep_since;

    // Only in memory.

    /// Every id that the block holds, and perhaps some that it held before.
    std::vector<ContentId> ids;
    std::int64_t last_used_step = 0;
    BlocksByUse::iterator place_by_use;
    bool active = false;
    /// Whether the database lacks its latest changes, and whether it has the block at all.
    bool unsaved = false, stored = false;
    /// Whether its voxels have changed since the players were last told.
    bool unannounced = false;
};

/// A block on its way into the world. Workers make these, so that the game's thread has little left to do.
struct ArrivingBlock {
    /// Looks the voxels over.
    ArrivingBlock(Pos pos, Block voxels, const Content& content);

    Pos pos;
    Block voxels;
    BlockRecord record;
    /// The nodes at which a liquid may have to move, as far as one can tell within the block.
    std::vector<int> restless;
};

std::string block_key(Pos block);
/// Nothing for a key that is no block's.
std::optional<Pos> block_of_key(std::string_view key);

std::string encode_block(const Block& voxels, const BlockRecord& record);
/// The same in two parts: all of the record that is stored, and then that with the voxels, which take the
/// longest to write out, and can be written out later from a copy.
std::string encode_block_record(const BlockRecord& record);
std::string encode_block(const Block& voxels, std::string_view encoded_record);
/// For any thread. Throws BadData.
ArrivingBlock decode_block(Pos pos, std::string_view bytes, const Content& content);
/// Reads voxels and gives them the ids of today. Throws BadData.
Block read_voxels(ByteReader& reader, const Content& content);

}  // namespace tessalune
