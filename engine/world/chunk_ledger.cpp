/*
 * Keeps chunk records in memory under each chunk's lower corner, and moves them to and from the
 * database as bytes. Lookups go through `find`, which reads a record on first use and stamps it
 * with the current count of saves. `edit` also notes the corner as unsaved; `save` writes what is
 * noted, then may let go of records with an old stamp. `encode` and `decode` must keep the same
 * order of fields, since nothing else tells them apart.
 */
#include "engine/world/chunk_ledger.h"

#include "engine/core/error.h"
#include "engine/world/block_record.h"

namespace tessalune {

namespace {

constexpr std::uint8_t chunk_format = 1;
// A threshold, not a cap: records looked at since the last save stay, however many they are.
constexpr std::size_t most_records_in_memory = 4096;

std::string chunk_key(Pos corner) {
    return fmt::format("chunk {},{},{}", corner.x, corner.y, corner.z);
}

// One byte for each axis is enough: a node lies 0 to 79 from the chunk's corner, a block 0 to 4.
void write_offset(ByteWriter& writer, Pos offset) {
    for (int axis = 0; axis < 3; ++axis) {
        writer.u8(offset[axis]);
    }
}

Pos read_within(ByteReader& reader, const Area& area) {
    // The braces make the reads happen in the order x, y, z. A byte can reach 255, so the sum may
    // lie beyond the chunk.
    const Pos pos = area.min + Pos{reader.u8(), reader.u8(), reader.u8()};
    if (!area.contains(pos)) {
        throw BadData("a position lies outside its chunk");
    }
    return pos;
}

std::string encode(Pos corner, const ChunkRecord& record) {
    ByteWriter writer;
    writer.u8(chunk_format);
    writer.u8(record.made);
    writer.raw(record.open_sky.to_string());
    writer.varint(record.draft.overhangs.size());
    for (const Overhang& overhang : record.draft.overhangs) {
        write_offset(writer, overhang.pos - corner);
        writer.u16(overhang.id);
        writer.u8(overhang.param2);
    }
    writer.varint(record.draft.written.size());
    for (const auto& [block, voxels] : record.draft.written) {
        write_offset(writer, block - block_of(corner));
        voxels.write(writer);
    }
    writer.varint(record.draft.object_data.size());
    for (const auto& [block, bytes] : record.draft.object_data) {
        write_offset(writer, block - block_of(corner));
        writer.text(bytes);
    }
    return writer.take();
}

ChunkRecord decode(const Area& chunk, std::string_view bytes, const Content& content) {
    ByteReader reader(bytes);
    if (const int format = reader.u8(); format != chunk_format) {
        throw BadData("the chunk has the unknown format {}", format);
    }
    ChunkRecord record;
    record.made = reader.u8() != 0;
    // `to_string` puts the highest column first, one character each, so the columns are read back
    // from last to first.
    for (std::size_t column = record.open_sky.size(); column-- > 0;) {
        record.open_sky[column] = reader.u8() == '1';
    }
    for (std::size_t left = reader.count(); left > 0; --left) {
        const Overhang stored{read_within(reader, chunk), reader.u16(), reader.u8()};
        if (stored.id >= content.id_count()) {
            throw BadData("the node id {} has no name", stored.id);
        }
        record.draft.overhangs.push_back({stored.pos, content.current_id(stored.id), stored.param2});
    }
    for (std::size_t left = reader.count(); left > 0; --left) {
        const Pos block = read_within(reader, blocks_of(chunk));
        record.draft.written.emplace(block, read_voxels(reader, content));
    }
    for (std::size_t left = reader.count(); left > 0; --left) {
        const Pos block = read_within(reader, blocks_of(chunk));
        record.draft.object_data.emplace(block, reader.text());
    }
    return record;
}

}  // namespace

ChunkRecord& ChunkLedger::edit(Pos block) {
    const Pos corner = chunk_of_block(block).min;
    // Found before it is noted, so that each corner in `unsaved_` has a record in memory when
    // `save` asks for it.
    ChunkRecord& record = find(corner);
    unsaved_.insert(corner);
    return record;
}

// The chunks around the players are looked at all the time, by the light, the land's supply and the
// players' views: letting them all go at once would have the next steps read them back one by one.
void ChunkLedger::save() {
    for (const Pos corner : std::exchange(unsaved_, {})) {
        database_.put(Table::blocks, chunk_key(corner), encode(corner, records_.at(corner).record));
    }
    // Comes after the writing, so that no change is let go unwritten. With `saves_` at 7, a record
    // looked at since the last save carries 7 and stays, while one that carries 6 goes.
    if (records_.size() > most_records_in_memory) {
        absl::erase_if(records_, [&](const auto& entry) { return entry.second.used < saves_; });
    }
    ++saves_;
}

ChunkRecord& ChunkLedger::find(Pos corner) {
    auto found = records_.find(corner);
    if (found == records_.end()) {
        found = records_.emplace(corner, Kept{read(corner)}).first;
    }
    found->second.used = saves_;
    return found->second.record;
}

ChunkRecord ChunkLedger::read(Pos corner) const {
    const Area chunk = chunk_around(corner);
    if (const auto bytes = database_.get(Table::blocks, chunk_key(corner))) {
        try {
            return decode(chunk, *bytes, content_);
        } catch (const BadData& damage) {
            database_.set_aside(Table::blocks, chunk_key(corner), damage.what());
        }
    }
    // A chunk that has lost its record must not be made again over what the players built in it.
    const auto is_stored = [&](Pos node) {
        return database_.get(Table::blocks, block_key(block_of(node))).has_value();
    };
    // Two opposite corner blocks speak for the whole chunk: if either is stored, it counts as
    // made, with an empty draft and no open sky. The result is not noted as unsaved, so it reaches
    // the database only after an `edit`.
    return {.made = is_stored(chunk.min) || is_stored(chunk.max)};
}

}  // namespace tessalune
