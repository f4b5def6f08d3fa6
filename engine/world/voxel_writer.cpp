/*
 * Turns each write into a change of the block's voxels plus notes to lighting, liquids and
 * periodic actions. The light is not mended here: callers write first and then call one of the
 * mending methods, so that many changes share one pass.
 */
#include "engine/world/voxel_writer.h"

#include <algorithm>

#include "engine/world/liquid_rules.h"

namespace tessalune {

void VoxelWriter::write(Pos pos, ContentId id, int param2) {
    write(block_of(pos), {{index_in_block(pos), {id, 0, static_cast<std::uint8_t>(param2)}}});
}

void VoxelWriter::write(Pos block, const std::vector<Change>& changes) {
    Block* target = nullptr;
    BlockRecord* record = nullptr;
    for (const auto& [index, wanted] : changes) {
        const Voxel old_voxel = store_.map().find(block)->get(index);
        // The old light stays until it is mended, so the light in a `Change` is ignored.
        const Voxel new_voxel{wanted.id, old_voxel.light, wanted.param2};
        if (wanted.id == ignore_id || new_voxel == old_voxel) {
            continue;
        }
        // The block is opened for editing at the first real change, so writes that alter nothing
        // leave it alone.
        if (!target) {
            target = &store_.edit_voxels(block);
            record = store_.use(block);
        }
        target->set(index, new_voxel);
        spread_word(node_in_block(block, index), old_voxel.id, wanted.id, block, *record);
    }
}

void VoxelWriter::spread_word(Pos pos, ContentId old_id, ContentId id, Pos block, BlockRecord& record) {
    // Comes before the liquid test below, so that a block's first liquid already counts there.
    if (std::find(record.ids.begin(), record.ids.end(), id) == record.ids.end()) {
        record.ids.push_back(id);
        if (record.active) {
            actions_.enroll(block, record);
        }
    }
    if (lighting_.differ(old_id, id)) {
        lighting_.note_change(pos);
    }
    // Inside a block that has never held a liquid, a node has no wet neighbour, and liquids need not hear of
    // it.
    const Pos local = pos - nodes_of(block).min;
    // A node on a face touches another block, whose ids are not looked at here.
    const bool on_face =
        std::min({local.x, local.y, local.z}) == 0 || std::max({local.x, local.y, local.z}) == block_size - 1;
    if (on_face || holds_liquid(record.ids, store_.map().content())) {
        liquids_.note_change(pos);
    }
}

}  // namespace tessalune
