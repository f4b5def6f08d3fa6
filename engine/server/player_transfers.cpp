// Moving items by hand. The hooks that are asked for leave may change anything, so the slots are read again
// afterwards, and a transfer whose ground has shifted does not happen.

#include "engine/server/player_input.h"

namespace tessalune {
namespace {

constexpr int craft_grid_width = 3;

using Test = std::function<int(const Transfer&)> InventoryHooks::*;
using Notice = std::function<void(const Transfer&)> InventoryHooks::*;

bool form_shows_node_list(const OpenForm& form, Pos pos, const std::string& list) {
    // The form's text decides what may be touched: a list counts only if the form shows it for
    // this node. A context address means the form's own node, so it never matches when the form
    // has none; a node address must name the position itself.
    const std::vector<ListAddress> shown = parse_form(form.text).lists();
    return std::any_of(shown.begin(), shown.end(), [&](const ListAddress& address) {
        const bool is_there = address.owner == ListAddress::Owner::context
                                  ? form.node == pos
                                  : address.owner == ListAddress::Owner::node && address.pos == pos;
        return is_there && address.list == list;
    });
}

}  // namespace

/// One end of a transfer.
struct PlayerInput::End {
    // Not owned. It points into the player, a node's metadata, a detached inventory or the
    // caller's own local inventory.
    Inventory* inventory;
    Slot slot;
    /// Null for the player's own inventory.
    const InventoryHooks* hooks = nullptr;
    // The name under which the guard runs the hooks. Node lists replace it with the node's name;
    // detached inventories keep this one.
    std::string_view hooks_owner = "engine";
    Pos pos;
    /// Kept alive, in case a hook removes it.
    std::shared_ptr<DetachedInventory> detached;

    ItemStack stack() const { return inventory->stack(slot.list, slot.index); }
    void set(ItemStack stack) const { inventory->set_stack(slot.list, slot.index, std::move(stack)); }
    // Hooks can resize a list, so an end that existed when it was reached may have to be tested
    // again.
    bool exists() const { return slot.index >= 0 && slot.index < inventory->size(slot.list); }
    bool is_own(std::string_view list) const { return !hooks && slot.list == list; }

    int ask(Test test, Guard& guard, Player& player, const Slot& from, const Slot& to,
            const ItemStack& stack) const {
        // Without a hook the whole stack may go. With one the answer starts at 0, so a hook that
        // faults refuses.
        int allowed = stack.count();
        if (hooks && hooks->*test) {
            allowed = 0;
            guard.run(hooks_owner, [&] {
                allowed = (hooks->*test)({player, *inventory, pos, from, to, stack});
            });
        }
        // `endless` is passed on as it is, for the caller to tell apart. Other answers are held to
        // the stack: 50 for a stack of 10 becomes 10.
        return allowed == InventoryHooks::endless ? allowed : std::clamp(allowed, 0, stack.count());
    }

    void tell(Notice notice, Guard& guard, Player& player, const Slot& from, const Slot& to,
              const ItemStack& stack) const {
        if (hooks && hooks->*notice) {
            guard.run(hooks_owner, [&] { (hooks->*notice)({player, *inventory, pos, from, to, stack}); });
        }
    }

    /// What both ends say to a stack going from here to there.
    struct Leave {
        int count;
        bool source_keeps = false, target_swallows = false;
    };

    // Asks one hook for a move within an inventory, and otherwise the target's `allow_put` and
    // then the source's `allow_take`, which is not asked once the put is refused. The smaller
    // answer wins: 12 and 8 give 8. An endless take leaves the source as it was, and an endless
    // put leaves the target as it was. For 20 items, a put of 5 with an endless take sends 5 and
    // the source keeps all 20.
    Leave ask_to_send(const End& to, const ItemStack& stack, Guard& guard, Player& player) const {
        const auto limit = [&](int answer) {
            return answer == InventoryHooks::endless ? stack.count() : answer;
        };
        if (inventory == to.inventory) {
            // Within one inventory `endless` just means the whole stack; both flags stay false.
            return {limit(ask(&InventoryHooks::allow_move, guard, player, slot, to.slot, stack))};
        }
        const int put = to.ask(&InventoryHooks::allow_put, guard, player, slot, to.slot, stack);
        const int take = put == 0 ? 0 : ask(&InventoryHooks::allow_take, guard, player, slot, to.slot, stack);
        return {std::min(limit(put), limit(take)), take == InventoryHooks::endless,
                put == InventoryHooks::endless};
    }

    // Mirrors `ask_to_send`, and is called after the slots are written, so the hooks see the
    // result.
    void tell_of_sending(const End& to, const ItemStack& stack, Guard& guard, Player& player) const {
        if (inventory == to.inventory) {
            tell(&InventoryHooks::on_move, guard, player, slot, to.slot, stack);
        } else {
            to.tell(&InventoryHooks::on_put, guard, player, slot, to.slot, stack);
            tell(&InventoryHooks::on_take, guard, player, slot, to.slot, stack);
        }
    }
};

// Resolves an address to an inventory and its hooks, with the slot index left at 0. A player's own
// lists are open to them, a detached inventory must admit them by name, and a node's list must be
// within reach and shown by the form they have open. The right to interact is not tested here but
// in `reach_slot`.
std::optional<PlayerInput::End> PlayerInput::reach_list(Player& player, const ListAddress& address) {
    if (address.owner == ListAddress::Owner::player) {
        return End{&player.inventory, {address.list}};
    }
    if (address.owner == ListAddress::Owner::detached) {
        const std::shared_ptr<DetachedInventory> found = detached.find(address.detached);
        if (!found || !found->admits(player.player_name())) {
            return std::nullopt;
        }
        return End{.inventory = &found->inventory,
                   .slot = {address.list},
                   .hooks = &found->hooks,
                   .detached = found};
    }

    const std::optional<OpenForm>& form = *player.open_form();
    if (!form || (address.owner == ListAddress::Owner::context && !form->node)) {
        return std::nullopt;
    }
    // A context address carries no position of its own; it takes that of the open form's node,
    // which the test above has made sure of.
    const Pos pos = address.owner == ListAddress::Owner::context ? *form->node : address.pos;
    if (!can_reach(player, full_node_box.moved(pos)) || !form_shows_node_list(*form, pos, address.list)) {
        return std::nullopt;
    }
    const NodeDef& def = world.node(pos).def();
    return End{&world.meta(pos).inventory, {address.list}, &def.inventory_hooks, def.name, pos};
}

std::optional<PlayerInput::End> PlayerInput::reach_slot(Player& player, const SlotAddress& address) {
    std::optional<End> end = may_interact(player) ? reach_list(player, address.list) : std::nullopt;
    if (!end) {
        return std::nullopt;
    }
    end->slot.index = address.index;
    // The player's own "hand" list is closed to transfers in both directions.
    return end->exists() && !end->is_own("hand") ? end : std::nullopt;
}

// Uses `reach_list` directly, so looking does not need the right to interact. The End is gone on
// return, and with it the hold on a detached inventory, so use the pointer at once and do not
// store it.
const Inventory* PlayerInput::visible_inventory(Player& player, const ListAddress& list) {
    const std::optional<End> end = reach_list(player, list);
    return end ? end->inventory : nullptr;
}

int PlayerInput::transfer(Player& player, const SlotAddress& from, const SlotAddress& to, int count) {
    const std::optional<End> source = reach_slot(player, from);
    const std::optional<End> target = reach_slot(player, to);
    if (!source || !target || count < 0 || target->is_own("craftpreview")) {
        return 0;
    }
    int moved = 0;
    // What lies in "craftpreview" is only a picture of the output, so taking it crafts instead of
    // moving it. That is also the one way into "craftresult".
    if (source->is_own("craftpreview")) {
        moved = craft(player, *target, count);
    } else if (!target->is_own("craftresult") &&
               (source->inventory != target->inventory || source->slot != target->slot)) {
        moved = move_items(player, *source, *target, count);
    }
    // Done even when nothing moved, because the hooks may have touched the grid.
    refresh_craft_preview(player);
    return moved;
}

int PlayerInput::transfer_anywhere(Player& player, const SlotAddress& from, const ListAddress& to,
                                   int count) {
    const std::optional<End> source = reach_slot(player, from);
    // Slot 0 stands for the list: if it cannot be reached, the list is closed or has no slots.
    const std::optional<End> target = reach_slot(player, {to, 0});
    if (!source || !target || source->stack().empty()) {
        return 0;
    }
    const ItemStack stack = source->stack();
    const int wanted = count > 0 ? count : stack.count();
    int moved = 0;
    // Stacks of the same item are filled up first, and empty slots only after that. With 20 to
    // move, a stack of 90 out of 99 takes 9 and the first empty slot takes the other 11.
    for (const bool into_empty_slots : {false, true}) {
        for (int index = 0; index < target->inventory->size(to.list) && moved < wanted; ++index) {
            const ItemStack there = target->inventory->stack(to.list, index);
            // The source is read again each time, as earlier rounds and their hooks have changed
            // it. A preview refills after a craft, so the loop can go on crafting.
            if (source->stack().stacks_with(stack) &&
                (into_empty_slots ? there.empty() : there.stacks_with(stack))) {
                moved += transfer(player, from, {to, index}, wanted - moved);
            }
        }
    }
    return moved;
}

int PlayerInput::move_items(Player& player, const End& from, const End& to, int count) {
    const ItemStack source = from.stack();
    const ItemStack target = to.stack();
    const int wanted = count == 0 ? source.count() : std::min(count, source.count());
    if (!source.empty() && !target.empty() && !target.stacks_with(source)) {
        // Different items can only trade places whole; part of a stack has nowhere to go.
        return wanted == source.count() ? swap_items(player, from, to) : 0;
    }
    // Cut to the room that is left: 20 onto 90 of at most 99 offers 9. A full target or an empty
    // source ends with nothing offered.
    const ItemStack offered = source.with_count(std::min(wanted, content.stack_max(source) - target.count()));
    if (offered.empty()) {
        return 0;
    }

    const End::Leave leave = from.ask_to_send(to, offered, guard_, player);
    // The hooks have now run. If either slot no longer holds what was read, writing the old counts
    // back would duplicate or destroy items.
    if (leave.count == 0 || from.stack() != source || to.stack() != target || !to.exists()) {
        return 0;
    }
    if (!leave.source_keeps) {
        from.set(source.with_count(source.count() - leave.count));
    }
    if (!leave.target_swallows) {
        // Built from the source because the target may be empty and have no item to copy. If 5 of
        // 9 are allowed, 20 and 90 become 15 and 95.
        to.set(source.with_count(target.count() + leave.count));
    }
    from.tell_of_sending(to, source.with_count(leave.count), guard_, player);
    return leave.count;
}

int PlayerInput::swap_items(Player& player, const End& from, const End& to) {
    const ItemStack source = from.stack();
    const ItemStack target = to.stack();
    // A swap is all or nothing: both directions must let the whole stack through, and an endless
    // end cannot take part because one side would not change.
    const auto passes_whole = [&](const End& sender, const End& receiver, const ItemStack& stack) {
        const End::Leave leave = sender.ask_to_send(receiver, stack, guard_, player);
        return leave.count == stack.count() && leave.count <= content.stack_max(stack) &&
               !leave.source_keeps && !leave.target_swallows;
    };
    // Both directions are asked before anything is written, so a refusal of the second leaves the
    // first undone.
    if (!passes_whole(from, to, source) || !passes_whole(to, from, target) || from.stack() != source ||
        to.stack() != target) {
        return 0;
    }
    from.set(target);
    to.set(source);
    from.tell_of_sending(to, source, guard_, player);
    to.tell_of_sending(from, target, guard_, player);
    return source.count();
}

int PlayerInput::drop(Player& player, const SlotAddress& from, int count) {
    const std::optional<End> source = reach_slot(player, from);
    if (!source || source->is_own("craftpreview") || count < 0) {
        return 0;
    }
    // An item without a definition cannot lie in the world, and dropping it must not destroy it.
    if (!content.find_item(source->stack().name())) {
        return 0;
    }
    // A one-slot inventory stands in for the ground, so that `move_items` asks and tells the
    // source's hooks as for any other take. It has no hooks itself.
    Inventory in_flight(content);
    in_flight.set_size("dropped", 1);
    const End ground{&in_flight, {"dropped", 0}};
    const int dropped = move_items(player, *source, ground, count);
    actions.throw_item(ground.stack(), player);
    refresh_craft_preview(player);
    return dropped;
}

int PlayerInput::craft(Player& player, const End& to, int count) {
    // Into the player's own lists only, so that no hook can refuse what has already been crafted.
    if (to.hooks || to.is_own("craft")) {
        return 0;
    }
    // Worked out from the grid as it is now, since each craft uses it up.
    const auto next_output = [&] {
        return recipes.craft(player.inventory.list("craft"), craft_grid_width).output;
    };
    const ItemStack output = next_output();
    const auto has_room = [&] {
        const ItemStack there = to.stack();
        return there.empty() ||
               (there.stacks_with(output) && there.count() + output.count() <= content.stack_max(output));
    };
    if (output.empty()) {
        return 0;
    }

    // Rounds down to whole crafts but makes at least one, so a count of 0 crafts once. With 4 to a
    // craft, a count of 10 gives 2 rounds and 8 items. The output is known not to be empty, so the
    // division is sound.
    const int rounds = std::max(1, std::min(count, content.stack_max(output)) / output.count());
    int made = 0;
    // Stops early when the slot is full or the grid now yields something else.
    for (int round = 0; round < rounds && has_room() && next_output() == output; ++round) {
        ItemStack crafted = craft_once(player);
        made += crafted.count();
        // Read after the craft, because hooks and replacements may have filled the slot meanwhile.
        // What `merge` leaves in `crafted` is given to the player.
        ItemStack there = to.stack();
        content.merge(there, crafted);
        to.set(there);
        actions.give(player, crafted);
    }
    return made;
}

ItemStack PlayerInput::craft_once(Player& player) {
    // A copy from before the ingredients are used up; the hooks get it along with the output.
    const std::vector<ItemStack> old_grid = player.inventory.list("craft");
    CraftResult result = recipes.craft(old_grid, craft_grid_width);
    // The used grid is stored before hooks run or replacements are handed out, so neither is
    // overwritten by it.
    player.inventory.set_list("craft", std::move(result.left));
    actions.on_craft.emit(result.output, player, old_grid);
    for (const ItemStack& replacement : result.replacements) {
        actions.give(player, replacement);
    }
    log.action("{} crafts {} {}", player.player_name(), result.output.name(), result.output.count());
    return result.output;
}

void PlayerInput::refresh_craft_preview(Player& player) {
    Inventory& inventory = player.inventory;
    const ItemStack output = inventory.is_empty("craft")
                                 ? ItemStack{}
                                 : recipes.craft(inventory.list("craft"), craft_grid_width).output;
    // Written only when it differs, so an unchanged preview does not count as a change to the
    // inventory.
    if (inventory.stack("craftpreview", 0) != output) {
        inventory.set_stack("craftpreview", 0, output);
    }
}

}  // namespace tessalune
