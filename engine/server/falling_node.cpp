/*
 * Moves a node through the air as an object and turns it back into a node, or an item, where it
 * comes to rest. Activation restores name, `param2` and metadata from the state that `state_of`
 * builds; each step then waits for ground contact before `land` picks the cell.
 */
#include "engine/server/falling_node.h"

#include "engine/objects/objects.h"
#include "engine/scene/movement.h"
#include "engine/server/actions.h"
#include "engine/world/world.h"

namespace tessalune {

FallingNode::FallingNode(Actions& actions) : actions_(actions) {
    properties.set({
        .physical = true,
        .collide_with_objects = false,
        .collision_box = {-0.49, -0.5, -0.49, 0.49, 0.49, 0.49},
        .pointable = false,
        .visual = Visual::node,
    });
    armor_groups = {{"immortal", 1}};
}

Value FallingNode::state_of(Node node, const NodeMeta* meta) {
    Value state = Value::map({{"node", node.name()}, {"param2", node.param2}});
    if (meta) {
        ByteWriter writer;
        meta->write(writer);
        state.set("meta", writer.take());
    }
    return state;
}

bool FallingNode::falls_through(Node node) {
    // The unloaded "ignore" node never counts as open, although other nodes that are not walkable
    // do.
    return !node.is_ignore() && (!node.def().walkable || node.def().buildable_to);
}

void FallingNode::on_activate(const Value& state, double) {
    const NodeDef* def = habitat().world().map().content().find_node(state["node"].text_or(""));
    if (!def) {
        remove();
        return;
    }
    state_ = state;
    ObjectProperties& look = properties.edit();
    // More than looks: `land` rebuilds the node from this name and `node_param2`.
    look.wield_item = def->name;
    look.node_param2 = state["param2"].int_or(0);
    look.glow = def->light_source;
    set_acceleration({0, -gravity, 0});
}

void FallingNode::on_step(double, const MoveResult& move) {
    if (!move.touching_ground) {
        return;
    }
    World& world = habitat().world();
    // The box ends 0.5 below the centre, so this point lies just beneath it: resting at height 10
    // it is 9.45, which rounds to cell 9.
    const Pos ground = position().offset(0, -0.55, 0).rounded();
    const Node resting_on = world.node(ground);
    if (resting_on.def().walkable && resting_on.def().buildable_to) {
        // The object stays in being and falls on into the freed cell.
        world.remove_node(ground);
    } else if (!resting_on.is_ignore()) {
        // What carries it may reach up into the cell above its own, as a tall fence does.
        land(resting_on.def().walkable ? ground.above() : ground);
    }
}

bool FallingNode::make_room(Pos pos) {
    const Node there = habitat().world().node(pos);
    if (there.def().buildable_to || there.def().is_liquid()) {
        return !there.is_ignore();
    }
    // Other nodes that are not walkable are dug, so their own handlers may refuse; walkable ones
    // always do.
    return !there.def().walkable && actions_.dig_node(pos);
}

void FallingNode::land(Pos pos) {
    World& world = habitat().world();
    // Copied before the object is removed, since both outcomes below need it.
    const Node node(world.map().content().node(properties->wield_item), properties->node_param2);
    // In a falling column each lands in the cell that the one below has just filled.
    if (!falls_through(world.node(pos)) && falls_through(world.node(pos.above()))) {
        pos = pos.above();
    }
    remove();
    if (!make_room(pos)) {
        habitat().add_item(pos, ItemStack(node.name(), 1));
        return;
    }
    world.set_node(pos, node);
    if (const auto meta = state_["meta"].text()) {
        ByteReader reader(*meta);
        world.meta(pos).read(reader);
    }
    // The node may not hold here either, and its neighbours are looked at too.
    actions_.check_for_falling(pos);
}

}  // namespace tessalune
