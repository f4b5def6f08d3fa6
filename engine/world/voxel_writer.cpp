#include "engine/world/voxel_writer.h"

#include <algorithm>

#include "engine/world/liquid_rules.h"

namespace tessalune {

void VoxelWriter::write(Pos pos, ContentId id, int param2) {
    const Voxel old_voxel = store_.map().voxel(pos);
    const Voxel new_voxel{id, old_voxel.light, static_cast<std::uint8_t>(param2)};
    if (id == ignore_id || new_voxel == old_voxel) {
        return;
    }
    const Pos block = block_of(pos);
    store_.edit_voxels(block).set(index_in_block(pos), new_voxel);

    BlockRecord& record = *store_.use(block);
    if (std::find(record.ids.begin(), record.ids.end(), id) == record.ids.end()) {
        record.ids.push_back(id);
        if (record.active) {
            actions_.enroll(block, record);
        }
    }
    if (lighting_.differ(old_voxel.id, id)) {
        lighting_.note_change(pos);
    }
    // Inside a block that has never held a liquid, a node has no wet neighbour, and liquids need not hear of
    // it.
    const Pos local = pos - nodes_of(block).min;
    const bool on_face =
        std::min({local.x, local.y, local.z}) == 0 || std::max({local.x, local.y, local.z}) == block_size - 1;
    if (on_face || holds_liquid(record.ids, store_.map().content())) {
        liquids_.note_change(pos);
    }
}

}  // namespace tessalune
