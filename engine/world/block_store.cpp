#include "engine/world/block_store.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/error.h"

namespace tessalune {

namespace {

/// Long enough for a player who turns back, short enough that a crowd walking into new land leaves little
/// behind it in memory.
constexpr int unused_steps_before_unloading = 10 * steps_per_second;
/// With this many blocks in memory, those that nobody uses go much sooner: a crowd that walks into new land
/// would otherwise keep a great deal of what it has passed.
constexpr std::size_t crowded_blocks = 40'000;
constexpr int unused_steps_when_crowded = 2 * steps_per_second;
/// A visit is cheap, and must keep up with a crowd's active blocks. Unloading a block that is saved costs
/// little more; one that has to be written first costs as much as a write.
constexpr int visits_per_step = 2048;
/// As memory becomes crowded, the blocks unused for a few seconds are due all at once, thousands of them
/// for a crowd. A crowded step unloads a few, and a share of what memory holds past the crowded mark: as
/// many as the land coming in needs, and more only as memory fills.
constexpr int least_unloads_when_crowded = 64;
constexpr int most_unloads_per_step = 256;
/// New land is put into the database bit by bit, or a save would have all of it to do in one step. The
/// writes of a step, early or before an unload, share one budget, which grows with what waits: enough to
/// keep up with the land that a crowd brings in, never so much that one step does the work of many.
constexpr std::size_t tolerated_unsaved_blocks = 32;
constexpr int least_writes_per_step = 8;
constexpr int most_writes_per_step = 256;
/// Packing a block takes some microseconds, so a crowd's blocks are packed over several steps.
constexpr int packs_per_step = 64;

}  // namespace

BlockStore::BlockStore(const WorldContext& context, Map& map)
    : context_(context), map_(map), chunks_(context.content, context.database) {}

BlockRecord* BlockStore::find(Pos block) {
    if (BlockRecord* recent = recent_.find(block)) {
        return recent;
    }
    const auto found = records_.find(block);
    if (found == records_.end()) {
        return nullptr;
    }
    recent_.remember(block, &found->second);
    return &found->second;
}

BlockRecord& BlockStore::in_memory(Pos block) {
    BlockRecord* record = find(block);
    if (!record) {
        throw std::out_of_range("the block is not in memory");
    }
    return *record;
}

BlockRecord* BlockStore::use(Pos block) {
    BlockRecord* record = find(block);
    if (record) {
        record->last_used_step = context_.clock.steps();
        by_use_.splice(by_use_.end(), by_use_, record->place_by_use);
    }
    return record;
}

BlockRecord* BlockStore::load(Pos block) {
    if (BlockRecord* record = use(block); record || !may_be_stored(block)) {
        return record;
    }
    if (const auto bytes = context_.database.get(Table::blocks, block_key(block))) {
        try {
            return &insert(decode_block(block, *bytes, context_.content));
        } catch (const BadData& damage) {
            context_.database.set_aside(Table::blocks, block_key(block), damage.what());
        }
    }
    lost_.insert(block);
    return nullptr;
}

bool BlockStore::may_be_stored(Pos block) {
    if (!world_blocks.contains(block) || lost_.contains(block)) {
        return false;
    }
    if (gaps_are_air_) {
        const auto column = columns_.find(block.with_y(0));
        return column != columns_.end() && column->second.contains(block.y);
    }
    return chunks_.at(block).made;
}

bool BlockStore::may_hold(const Area& blocks, NodeSet nodes) {
    for (const Pos block : blocks) {
        const BlockRecord* record = find(block);
        if (record ? record->holds_any(nodes) : nodes.contains(ignore_id)) {
            return true;
        }
    }
    return false;
}

BlockRecord& BlockStore::insert(ArrivingBlock block) {
    const std::int64_t now = context_.clock.steps();
    map_.insert(block.pos, std::move(block.voxels));
    const auto [found, is_new] = records_.emplace(block.pos, std::move(block.record));
    BlockRecord& record = found->second;
    record.last_used_step = now;
    if (is_new) {
        record.place_by_use = by_use_.insert(by_use_.end(), {block.pos, &record});
    } else {
        by_use_.splice(by_use_.end(), by_use_, record.place_by_use);
    }
    lost_.erase(block.pos);
    if (gaps_are_air_) {
        columns_[block.pos.with_y(0)].insert(block.pos.y);
    }
    on_inserted(block.pos, block.restless);
    return record;
}

Block& BlockStore::edit_voxels(Pos block) {
    BlockRecord& record = in_memory(block);
    if (!std::exchange(record.unannounced, true)) {
        changed_.push_back(block);
    }
    if (!record.unsaved) {
        mark_unsaved(block);
    }
    return *map_.find(block);
}

void BlockStore::pack_soon(Pos block) {
    to_pack_.push_back(block);
}

void BlockStore::mark_unsaved(Pos block) {
    if (!std::exchange(in_memory(block).unsaved, true)) {
        unsaved_.push_back(block);
    }
}

void BlockStore::mark_unsaved_until_save(Pos block) {
    if (!std::exchange(in_memory(block).unsaved, true)) {
        unsaved_until_save_.push_back(block);
    }
}

std::vector<Pos> BlockStore::take_changed() {
    for (const Pos block : changed_) {
        in_memory(block).unannounced = false;
    }
    return std::exchange(changed_, {});
}

void BlockStore::tidy() {
    const auto waiting =
        static_cast<int>(unsaved_.size() - std::min(unsaved_.size(), tolerated_unsaved_blocks));
    int writes_left = std::clamp(waiting, least_writes_per_step, most_writes_per_step);
    unload_unused(writes_left);
    for (int left = packs_per_step; left > 0 && !to_pack_.empty(); --left) {
        if (const BlockRecord* record = find(to_pack_.front()); record && !record->active) {
            map_.find(to_pack_.front())->pack();
        }
        to_pack_.pop_front();
    }
    for (; writes_left > 0 && unsaved_.size() > tolerated_unsaved_blocks; --writes_left) {
        write_oldest();
    }
}

// Only the blocks unused for long come to the front, so that the land that is kept costs nothing here. A
// block that waits for its write waits at the front, and the blocks behind it wait with it.
void BlockStore::unload_unused(int& writes_left) {
    const std::int64_t now = context_.clock.steps();
    const int unused_steps =
        records_.size() > crowded_blocks ? unused_steps_when_crowded : unused_steps_before_unloading;
    const std::size_t past_crowded = records_.size() - std::min(records_.size(), crowded_blocks);
    int unloads_left =
        past_crowded == 0
            ? most_unloads_per_step
            : static_cast<int>(std::min<std::size_t>(
                  least_unloads_when_crowded + past_crowded / static_cast<std::size_t>(steps_per_second),
                  most_unloads_per_step));
    for (int left = visits_per_step; left > 0 && unloads_left > 0 && !by_use_.empty(); --left) {
        const auto [block, record] = by_use_.front();
        if (now - record->last_used_step < unused_steps) {
            break;
        }
        if (record->active || record->unannounced) {
            record->last_used_step = now;
            by_use_.splice(by_use_.end(), by_use_, by_use_.begin());
            continue;
        }
        if (record->unsaved && writes_left == 0) {
            break;
        }
        writes_left -= record->unsaved;
        ++counts_.unloaded;
        counts_.written_to_unload += record->unsaved;
        unload(block, *record);
        --unloads_left;
    }
}

void BlockStore::save() {
    while (!unsaved_.empty()) {
        write_oldest();
    }
    for (const Pos block : std::exchange(unsaved_until_save_, {})) {
        write_if_unsaved(block);
    }
    chunks_.save();
}

void BlockStore::write_oldest() {
    write_if_unsaved(unsaved_.front());
    unsaved_.pop_front();
}

void BlockStore::write_if_unsaved(Pos block) {
    // The block may have been written, or unloaded, since it was listed.
    if (BlockRecord* record = find(block); record && record->unsaved) {
        write(block, *record);
    }
}

void BlockStore::write(Pos block, BlockRecord& record) {
    ++counts_.written;
    // Should the world be given terrain later, that fills the gaps and spares this block.
    if (gaps_are_air_ && !chunks_.at(block).made) {
        chunks_.edit(block).made = true;
    }
    const Block& voxels = *map_.find(block);
    // The voxels are looked over and written out on the database's thread, from a copy that shares them until
    // they next change: the rest is all that the game's thread writes.
    std::string encoded_record = encode_block_record(record);
    const std::size_t expected_size =
        sizeof(Voxel) * (voxels.is_uniform() ? 1 : block_volume) + encoded_record.size();
    context_.database.put_later(
        Table::blocks, block_key(block),
        [voxels = Block(voxels), encoded_record = std::move(encoded_record)]() mutable {
            voxels.compact();
            return encode_block(voxels, encoded_record);
        },
        expected_size);
    record.unsaved = false;
    record.stored = true;
}

void BlockStore::unload(Pos block, BlockRecord& record) {
    if (record.unsaved) {
        write(block, record);
    }
    if (gaps_are_air_ && !record.stored) {
        const auto column = columns_.find(block.with_y(0));
        column->second.erase(block.y);
        if (column->second.empty()) {
            columns_.erase(column);
        }
    }
    map_.erase(block);
    recent_.forget(block);
    by_use_.erase(record.place_by_use);
    records_.erase(block);
}

void BlockStore::treat_gaps_as_air() {
    gaps_are_air_ = true;
    for (const std::string& key : context_.database.keys(Table::blocks)) {
        if (const auto block = block_of_key(key)) {
            columns_[block->with_y(0)].insert(block->y);
        }
    }
}

std::optional<Pos> BlockStore::next_in_column(Pos block, int direction) const {
    const auto column = columns_.find(block.with_y(0));
    if (column == columns_.end()) {
        return std::nullopt;
    }
    const std::set<int>& heights = column->second;
    if (direction > 0) {
        const auto above = heights.upper_bound(block.y);
        return above == heights.end() ? std::nullopt : std::optional(block.with_y(*above));
    }
    const auto own = heights.lower_bound(block.y);
    return own == heights.begin() ? std::nullopt : std::optional(block.with_y(*std::prev(own)));
}

}  // namespace tessalune
