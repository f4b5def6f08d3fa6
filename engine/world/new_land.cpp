/*
 * Puts new blocks into the store, lays over them what was drafted for them earlier, and mends the
 * light last. What reaches beyond a chunk is either written at once or kept in the draft of the
 * chunk it falls in, to be laid over when that land is made. Blocks have to be inserted before a
 * draft is laid over them, as its object data goes straight into their records.
 */
#include "engine/world/new_land.h"

namespace tessalune {

void NewLand::add_chunk(PreparedChunk& chunk) {
    const Area blocks = blocks_of(chunk.chunk.area).intersection(world_blocks);
    ChunkRecord& record = store_.chunks().edit(blocks.min);
    record.made = true;
    record.open_sky = chunk.open_sky;

    for (ArrivingBlock& block : chunk.blocks) {
        const Pos pos = block.pos;
        insert(std::move(block));
        store_.mark_unsaved(pos);
    }
    for (const Pos block : blocks) {
        for (const Pos direction : face_directions) {
            if (!blocks.contains(block + direction)) {
                lighting_.note_seam(block, direction);
            }
        }
    }
    // The earlier draft goes first, so this chunk's own overhangs fill only the air it leaves. The
    // exchange empties the draft, so it is laid over once.
    lay_over(std::exchange(record.draft, {}), blocks);
    for (const Overhang& overhang : chunk.overhangs) {
        hang_over(overhang);
    }
    for (auto& [block, written] : chunk.written_beyond) {
        write_beyond(block, written);
    }
    lighting_.mend();
}

void NewLand::replace_lost_blocks(PreparedChunk& chunk) {
    ChunkRecord& record = store_.chunks().edit(block_of(chunk.chunk.area.min));
    record.open_sky = chunk.open_sky;
    for (ArrivingBlock& block : chunk.blocks) {
        const Pos pos = block.pos;
        // A block that can still be loaded keeps its content; just the lost ones are replaced.
        if (store_.load(pos)) {
            continue;
        }
        insert(std::move(block));
        store_.mark_unsaved(pos);
        lay_over(record.draft, {pos, pos});
        // Neither its own light nor what the lost block shone on its neighbours can be trusted.
        for (const Pos node : nodes_of(pos).grown(1)) {
            lighting_.note_change(node);
        }
    }
    record.draft = {};
    lighting_.mend();
}

BlockRecord& NewLand::add_air(Pos block) {
    BlockRecord& record = insert({block, Block({air_id, sunlight}), store_.map().content()});
    // The full sunlight is a guess that `mend` corrects from above and across the faces, so both
    // kinds of note have to come before it.
    lighting_.note_assumed_sun(block);
    for (const Pos direction : face_directions) {
        lighting_.note_seam(block, direction);
    }
    lighting_.mend();
    return record;
}

BlockRecord& NewLand::insert(ArrivingBlock block) {
    // A new block counts as converted by everything known so far, so later only newer conversions
    // and those for every load run on it.
    block.record.known_conversions = conversions_.known_count();
    return store_.insert(std::move(block));
}

void NewLand::lay_over(const ChunkDraft& draft, const Area& blocks) {
    // Overhangs fill air alone and come first, so a drafted node for the same place overrides
    // them.
    for (const Overhang& overhang : draft.overhangs) {
        if (blocks.contains(block_of(overhang.pos))) {
            hang_over(overhang);
        }
    }
    for (const Pos block : blocks) {
        if (const auto written = draft.written.find(block); written != draft.written.end()) {
            // Mostly "ignore", which writes nothing: the rest in one go.
            std::vector<VoxelWriter::Change> changes;
            for (int index = 0; index < block_volume; ++index) {
                if (const Voxel voxel = written->second.get(index); voxel.id != ignore_id) {
                    changes.push_back({index, {voxel.id, 0, voxel.param2}});
                }
            }
            writer_.write(block, changes);
        }
        if (const auto objects = draft.object_data.find(block); objects != draft.object_data.end()) {
            store_.find(block)->object_data = objects->second;
        }
    }
}

/// Kept for land not made yet, as a write to it would be; land that is made keeps what it has.
void NewLand::write_beyond(Pos block, const Block& written) {
    if (store_.chunks().at(block).made) {
        return;
    }
    Block& draft = store_.chunks().edit(block).draft.written[block];
    for (int index = 0; index < block_volume; ++index) {
        // Several chunks may write to one drafted block: the later node wins, and "ignore" leaves
        // the earlier one.
        if (const Voxel voxel = written.get(index); voxel.id != ignore_id) {
            draft.set(index, voxel);
        }
    }
}

void NewLand::hang_over(const Overhang& overhang) {
    const Pos block = block_of(overhang.pos);
    // Without a block to load, the overhang waits in the draft. Otherwise it replaces nothing but
    // air.
    if (!store_.load(block)) {
        store_.chunks().edit(block).draft.overhangs.push_back(overhang);
    } else if (store_.map().voxel(overhang.pos).id == air_id) {
        writer_.write(overhang.pos, overhang.id, overhang.param2);
    }
}

}  // namespace tessalune
