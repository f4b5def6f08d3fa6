/*
 * Turns a block and its record into one string of bytes for the database and back again. The bytes
 * run from a format number through the voxels to the record, and the reading side takes each field
 * in the order in which the writing side put it, so the two must change together. Reading also
 * swaps stored ids for current ones, then lists the ids and finds the restless liquid from the
 * result. Damaged input raises BadData, which BlockStore::load answers by setting the entry aside.
 */
#include "engine/world/block_record.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/error.h"
#include "engine/world/liquid_rules.h"

namespace tessalune {

namespace {

// The first byte of each stored block. Decoding refuses any other number, so raising it without
// also reading the old layout turns away every block already stored.
constexpr std::uint8_t block_format = 1;
/// Room for the bytes besides the voxels and the entities: a few timers or a little metadata.
constexpr std::size_t expected_extra_bytes = 256;

// Lists each id once, in order of first appearance.
std::vector<ContentId> ids_in(const Block& block) {
    std::vector<ContentId> ids = {block.get(0).id};
    if (block.is_uniform()) {
        return ids;
    }
    ContentId previous = ids.front();
    for (int index = 0; index < block_volume; ++index) {
        // The list is searched only where the id differs from the voxel before: ids 5, 5, 0, 5
        // cost two searches and give 5, 0.
        if (const Voxel voxel = block.get(index); voxel.id != previous) {
            previous = voxel.id;
            if (std::find(ids.begin(), ids.end(), previous) == ids.end()) {
                ids.push_back(previous);
            }
        }
    }
    return ids;
}

int read_index(ByteReader& reader) {
    const int index = reader.u16();
    if (index >= block_volume) {
        throw BadData("a block has no node number {}", index);
    }
    return index;
}

// Refuses 2^60 and above, so the cast to a signed number cannot turn negative.
std::int64_t read_step(ByteReader& reader) {
    const std::uint64_t step = reader.varint();
    if (step >> 60 != 0) {
        throw BadData("no world has run for {} steps", step);
    }
    return static_cast<std::int64_t>(step);
}

}  // namespace

// False is certain, but true may rest on an id that the block has since lost.
bool BlockRecord::holds_any(NodeSet nodes) const {
    return std::any_of(ids.begin(), ids.end(), [&](ContentId id) { return nodes.contains(id); });
}

ArrivingBlock::ArrivingBlock(Pos pos, Block block, const Content& content)
    : pos(pos), voxels(std::move(block)) {
    record.ids = ids_in(voxels);
    if (holds_liquid(record.ids, content)) {
        restless = find_restless_liquid(voxels, content);
    }
    // Most of the land that arrives is only sent and kept for a while: the first write unpacks it.
    voxels.pack();
}

std::string block_key(Pos block) {
    return fmt::format("block {},{},{}", block.x, block.y, block.z);
}

// Each number takes at most six characters, sign included, so none can overflow an int.
std::optional<Pos> block_of_key(std::string_view key) {
    Pos block;
    if (std::sscanf(std::string(key).c_str(), "block %6d,%6d,%6d", &block.x, &block.y, &block.z) != 3) {
        return std::nullopt;
    }
    return block;
}

std::string encode_block(const Block& voxels, const BlockRecord& record) {
    return encode_block(voxels, encode_block_record(record));
}

std::string encode_block_record(const BlockRecord& record) {
    ByteWriter writer;
    writer.reserve(record.object_data.size() + expected_extra_bytes);
    // Blank metadata is left out of the count just as the loop below skips it; were the two to
    // differ, the reader would take the timers for metadata.
    writer.varint(std::count_if(record.metadata.begin(), record.metadata.end(),
                                [](const auto& entry) { return !entry.second.is_blank(); }));
    for (const auto& [index, meta] : record.metadata) {
        if (!meta.is_blank()) {
            writer.u16(index);
            meta.write(writer);
        }
    }
    writer.varint(record.timers.size());
    for (const auto& [index, timer] : record.timers) {
        writer.u16(index);
        writer.f64(timer.timeout);
        writer.f64(timer.head_start);
        writer.varint(timer.started_step);
    }
    writer.text(record.object_data);
    writer.varint(record.known_conversions);
    // This byte tells the reader whether a step follows.
    writer.u8(record.asleep_since.has_value());
    if (record.asleep_since) {
        writer.varint(*record.asleep_since);
    }
    return writer.take();
}

std::string encode_block(const Block& voxels, std::string_view encoded_record) {
    ByteWriter writer;
    // Thousands of blocks may be written in a minute, so the whole is not copied as it grows.
    const std::size_t voxel_bytes = sizeof(Voxel) * (voxels.is_uniform() ? 1 : block_volume);
    writer.reserve(2 + voxel_bytes + encoded_record.size());
    writer.u8(block_format);
    voxels.write(writer);
    writer.raw(encoded_record);
    return writer.take();
}

ArrivingBlock decode_block(Pos pos, std::string_view bytes, const Content& content) {
    ByteReader reader(bytes);
    if (const int format = reader.u8(); format != block_format) {
        throw BadData("the block has the unknown format {}", format);
    }
    // The ids are current before the constructor lists them, so the record never holds outdated
    // ones.
    ArrivingBlock block(pos, read_voxels(reader, content), content);
    BlockRecord& record = block.record;

    for (std::size_t left = reader.count(); left > 0; --left) {
        record.metadata.try_emplace(read_index(reader), content).first->second.read(reader);
    }
    for (std::size_t left = reader.count(); left > 0; --left) {
        const int index = read_index(reader);
        // Braces evaluate from left to right, which keeps these reads in the order written.
        record.timers[index] = {reader.f64(), reader.f64(), read_step(reader)};
    }
    record.object_data = reader.text();
    record.known_conversions = reader.varint();
    if (reader.u8() != 0) {
        record.asleep_since = read_step(reader);
    }
    if (!reader.at_end()) {
        throw BadData("the block goes on past its end");
    }
    // Unloading a stored block leaves its height listed in BlockStore's columns, so it can be
    // loaded again.
    record.stored = true;
    return block;
}

Block read_voxels(ByteReader& reader, const Content& content) {
    Block block = Block::read(reader, content.id_count());
    // The ids are listed before any voxel is edited, and a block whose ids are all current is not
    // edited at all.
    for (const ContentId stored : ids_in(block)) {
        if (const ContentId current = content.current_id(stored); current != stored) {
            for (Voxel& voxel : block.edit()) {
                voxel.id = voxel.id == stored ? current : voxel.id;
            }
            block.compact();
        }
    }
    return block;
}

}  // namespace tessalune
