/*
 * Settles which nodes lose their hold after a change in the world and what becomes of them: a
 * falling_node turns into an entity, an attached_node into dropped items. check_for_falling starts
 * at one position and spreads through face neighbours for as long as nodes go.
 */
#include "engine/content/placement.h"
#include "engine/objects/objects.h"
#include "engine/server/actions.h"
#include "engine/server/falling_node.h"
#include "engine/world/world.h"

namespace tessalune {

bool Actions::is_supported(Pos pos, Node node) const {
    return holds_attached(world_.node(pos + support_direction(node)));
}

ObjectRef Actions::spawn_falling_node(Pos pos) {
    const Node node = world_.node(pos);
    if (node.is_air() || node.is_ignore()) {
        return {};
    }
    // Read before the removal, since the metadata goes with the node; the entity carries both on.
    const Value state = FallingNode::state_of(node, world_.find_meta(pos));
    world_.remove_node(pos);
    return objects_.add_entity(FallingNode::name, pos, state);
}

bool Actions::check_single_for_falling(Pos pos) {
    const Node node = world_.node(pos);
    // Tried before attachment, so a node in both groups falls whole where it can.
    if (node.group("falling_node") != 0 && FallingNode::falls_through(world_.node(pos.below()))) {
        spawn_falling_node(pos);
        return true;
    }
    if (node.group("attached_node") != 0 && !is_supported(pos, node)) {
        const std::vector<ItemStack> drops = drops_at(pos, node);
        world_.remove_node(pos);
        for (const ItemStack& drop : drops) {
            drop_in_node(pos, drop);
        }
        return true;
    }
    return false;
}

void Actions::check_for_falling(Pos pos) {
    check_single_for_falling(pos);
    // The neighbours of the start are checked even if nothing fell there: its node may already
    // have been dug.
    std::vector<Pos> disturbed = {pos};
    while (!disturbed.empty()) {
        const Pos center = disturbed.back();
        disturbed.pop_back();
        for (const Pos step : face_directions) {
            const Node before = world_.node(center + step);
            // A node whose handlers put it back must not keep this going.
            if (check_single_for_falling(center + step) && world_.node(center + step) != before) {
                disturbed.push_back(center + step);
            }
        }
    }
}

}  // namespace tessalune
