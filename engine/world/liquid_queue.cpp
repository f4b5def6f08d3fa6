/*
 * Keeps a first-come, first-served list of positions whose liquid may have to move, fed by single
 * changes, by whole blocks and by the seams between blocks. All of them end in `add`, which keeps
 * the queue and the set in step, so a position waits at most once. A listed position is only a
 * candidate: nothing here works out whether it will really change.
 */
#include "engine/world/liquid_queue.h"

#include "engine/world/liquid_rules.h"
#include "engine/world/seam.h"

namespace tessalune {

namespace {

bool can_take_liquid(ContentId id, const Content& content) {
    return is_open_to_liquid(id, content) || content.node(id).liquid.type == LiquidType::flowing;
}

}  // namespace

void LiquidQueue::note_change(Pos pos) {
    const Map& map = store_.map();
    const Content& content = map.content();
    const ContentId here = map.voxel(pos).id;
    bool is_wet = content.flags(here).liquid;
    for (const Pos direction : face_directions) {
        const ContentId neighbor = map.voxel(pos + direction).id;
        if (content.flags(here).liquid || content.flags(neighbor).liquid) {
            // With stone dug out beside a source that is not floodable, the source itself is not
            // queued, but it makes the place wet, so the new air is.
            is_wet = true;
            if (can_take_liquid(neighbor, content)) {
                add(pos + direction);
            }
        }
    }
    if (is_wet && can_take_liquid(here, content)) {
        add(pos);
    }
}

void LiquidQueue::note_block(Pos block, const std::vector<int>& restless) {
    for (const int index : restless) {
        add(node_in_block(block, index));
    }
    const Content& content = store_.map().content();
    const bool is_wet = holds_liquid(store_.find(block)->ids, content);
    for (const Pos direction : face_directions) {
        const BlockRecord* neighbor = store_.find(block + direction);
        if (neighbor && (is_wet || holds_liquid(neighbor->ids, content))) {
            note_seam(block, direction);
        }
    }
}

void LiquidQueue::note_seam(Pos block, Pos direction) {
    const Map& map = store_.map();
    const Content& content = map.content();
    // Liquid does not rise, so an open node may move only if the liquid is beside or above it. A
    // liquid node may move if it is flowing; a source that is not floodable stays put.
    const auto may_move = [&](Voxel at, Voxel other, Pos towards_other) {
        return is_open_to_liquid(at.id, content)
                   ? towards_other.y >= 0 && content.flags(other.id).liquid
                   : content.flags(at.id).liquid && can_take_liquid(at.id, content);
    };
    scan_seam(
        block, direction, *map.find(block), *map.find(block + direction),
        [&](Voxel here, Voxel there) {
            return may_move(here, there, direction) || may_move(there, here, -direction);
        },
        [&](Pos pos, Voxel, Voxel) {
            add(pos);
            add(pos + direction);
        });
}

void LiquidQueue::add(Pos pos) {
    if (waiting_.insert(pos).second) {
        order_.push_back(pos);
    }
}

std::optional<Pos> LiquidQueue::take() {
    if (order_.empty()) {
        return std::nullopt;
    }
    const Pos pos = order_.front();
    order_.pop_front();
    waiting_.erase(pos);
    return pos;
}

}  // namespace tessalune
