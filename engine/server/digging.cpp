/*
 * Digs and punches nodes on behalf of any actor. `dig_node` lets the node's own handler decide and
 * otherwise goes to `node_dig`, which tests, wears the tool, hands over drops, removes the node
 * and tells the listeners. Handlers from node and item definitions run under the guard, with a
 * result set beforehand for the case that they fail. Digging and punching both end by looking for
 * nodes that have lost their hold.
 */
#include "engine/objects/player.h"
#include "engine/server/actions.h"
#include "engine/world/world.h"

namespace tessalune {

bool Actions::dig_node(Pos pos, Actor& digger) {
    const Node node = world_.node(pos);
    if (!node.def().on_dig) {
        return node_dig(pos, node, digger);
    }
    bool dug = false;
    guard_.run(node.name(), [&] { dug = node.def().on_dig(pos, node, digger); });
    return dug;
}

bool Actions::node_dig(Pos pos, Node node, Actor& digger) {
    const NodeDef& def = node.def();
    // A node with a `can_dig` starts as refused, so a test that fails to finish leaves the node
    // standing.
    bool may_dig = def.diggable && !def.can_dig;
    if (def.diggable && def.can_dig) {
        guard_.run(def.name, [&] { may_dig = def.can_dig(pos, digger); });
    }
    if (!may_dig) {
        return false;
    }
    if (violates_protection(pos, digger)) {
        log_.action("{} tried to dig {} at protected position {}", digger.player_name(), def.name, pos);
        return false;
    }

    if (digger.is_player()) {
        log_.action("{} digs {} at {}", digger.player_name(), def.name, pos);
    }
    wear_by_digging(node, digger);
    // Drops are worked out while the node still stands, because `preserve_metadata` reads the
    // metadata at its position.
    handle_node_drops(pos, drops_at(pos, node), digger);

    // A copy, taken before the removal, for `after_dig_node` to look at.
    const NodeMeta old_meta = world_.meta(pos);
    world_.remove_node(pos);
    play_node_sound(def.sounds.dug, pos, digger);
    if (def.after_dig_node) {
        guard_.run(def.name, [&] { def.after_dig_node(pos, node, old_meta, digger); });
    }
    on_dig.emit(pos, node, digger);
    check_for_falling(pos);
    return true;
}

void Actions::wear_by_digging(Node node, Actor& digger) {
    ItemStack tool = digger.wielded_item();
    if (tool.empty()) {
        return;
    }
    const Player* player = digger.as_player();
    // If the tool has no dig parameters for this node, the defaults stand in for them.
    const DigParams dig = content_.dig_params(node.def(), tool, player ? player->hand_item() : ItemStack{})
                              .value_or(DigParams{});
    const ItemDef& def = content_.item(tool.name());
    if (def.after_use) {
        guard_.run(def.name, [&] { def.after_use(tool, digger, node, dig); });
    } else {
        wear_tool(tool, dig.uses, digger);
    }
    // The wear was done on a copy, so the hand changes only here.
    digger.set_wielded_item(std::move(tool));
}

std::vector<ItemStack> Actions::drops_at(Pos pos, Node node) {
    std::vector<ItemStack> drops = content_.node_drops(node, random_);
    if (node.def().preserve_metadata) {
        guard_.run(node.name(), [&] { node.def().preserve_metadata(pos, node, world_.meta(pos), drops); });
    }
    return drops;
}

void Actions::hand_over_drops(Pos pos, const std::vector<ItemStack>& drops, Actor& digger) {
    Inventory* inventory = digger.find_inventory();
    for (const ItemStack& drop : drops) {
        const ItemStack left = inventory ? inventory->add_item("main", drop) : drop;
        if (!left.empty()) {
            drop_in_node(pos, left);
        }
    }
}

void Actions::punch_node(Pos pos, Actor& puncher, const PointedThing& pointed) {
    const Node node = world_.node(pos);
    if (node.def().on_punch) {
        guard_.run(node.name(), [&] { node.def().on_punch(pos, node, puncher, pointed); });
    }
    // Listeners get the node as it was before `on_punch`, even if that has changed the cell.
    on_punch.emit(pos, node, puncher, pointed);
    check_for_falling(pos);
}

}  // namespace tessalune
