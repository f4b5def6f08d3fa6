/*
 * Keeps one map in which the server's blocks and the player's unanswered edits are already merged.
 * foresee writes an edit into the map and remembers it, so that block data arriving before the
 * answer does not wipe it out. Handled only forgets the edits; the map stays as it is until new
 * data for the block comes. The watcher is called after the map has changed, so it can read the
 * new state.
 */
#include "client/game/land.h"

#include <span>

namespace tessalune::client {

// The pointer leads into notes_ and holds only until new notes for the block arrive or the block
// is forgotten.
const message::NodeNote* Land::note(Pos pos) const {
    const auto block = notes_.find(block_of(pos));
    if (block == notes_.end()) {
        return nullptr;
    }
    const auto found = std::find_if(block->second.begin(), block->second.end(),
                                    [&](const message::NodeNote& note) { return note.pos == pos; });
    return found == block->second.end() ? nullptr : &*found;
}

void Land::foresee(MessageNumber number, Pos pos, Node node) {
    const Voxel voxel = {node.id(), guess_light(pos, node.def()), std::uint8_t(node.param2)};
    open_edits_.push_back({number, pos, voxel});
    map_.set_voxel(pos, voxel);
    watcher_.node_changed(pos);
}

std::uint8_t Land::guess_light(Pos pos, const NodeDef& def) const {
    int day = def.light_source;
    int night = def.light_source;
    // A node that holds no light looks at no neighbours and keeps only the light that it gives off
    // itself.
    for (const Pos step : def.holds_light ? face_directions : std::span<const Pos>()) {
        const Voxel neighbor = map_.voxel(pos + step);
        // Light loses one step from node to node, except full sunlight from straight above into a
        // node that lets it through. Without that, a shaft dug under the open sky would darken
        // with depth.
        const bool sun_falls_in = step.y > 0 && def.sunlight_propagates && neighbor.day_light() == sunlight;
        day = std::max(day, neighbor.day_light() - (sun_falls_in ? 0 : 1));
        night = std::max(night, neighbor.night_light() - 1);
    }
    // Day light takes the low four bits and night light the high four: 13 by day and 4 by night
    // give 77.
    return std::uint8_t(day | night << 4);
}

void Land::receive(const message::BlockData& data) {
    Block block = data.block;
    for (const OpenEdit& edit : open_edits_) {
        if (block_of(edit.pos) == data.pos) {
            // The edits are applied in the order they were made, so the latest one for a node
            // wins.
            block.set(index_in_block(edit.pos), edit.voxel);
        }
    }
    if (Block* known = map_.find(data.pos)) {
        // The new block is in the map before its changes are reported.
        const Block before = std::exchange(*known, block);
        report_changes(data.pos, before, block);
    } else {
        map_.insert(data.pos, std::move(block));
        watcher_.block_changed(data.pos);
    }
}

// Node by node, because only the blocks that touch a change need to be drawn anew, and at once.
void Land::report_changes(Pos pos, const Block& before, const Block& after) const {
    constexpr int most_single_changes = 512;
    int changes = 0;
    for (int index = 0; index < block_volume; ++index) {
        if (before.get(index) == after.get(index)) {
            continue;
        }
        // With the 513th change the whole block is reported instead and the count stops; the 512
        // before it have been reported singly by then.
        if (++changes > most_single_changes) {
            watcher_.block_changed(pos);
            return;
        }
        watcher_.node_changed(node_in_block(pos, index));
    }
}

void Land::receive(const message::BlockNotes& notes) {
    // The new notes replace all earlier ones of the block, so a note that is not among them is
    // gone.
    notes_[notes.block] = notes.notes;
}

void Land::receive(const message::ForgetBlocks& forgotten) {
    for (const Pos pos : forgotten.blocks) {
        map_.erase(pos);
        notes_.erase(pos);
        watcher_.block_dropped(pos);
    }
}

void Land::receive(const message::Handled& handled) {
    std::erase_if(open_edits_, [&](const OpenEdit& edit) { return edit.number <= handled.count; });
}

}  // namespace tessalune::client
