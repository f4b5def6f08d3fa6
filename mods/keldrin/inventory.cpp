/*
 * Keeps a villager's items as strings in fixed slots: a change parses the string, computes the new
 * count and writes the whole string back. inventory_contains finds the slot for both adding and
 * taking, which look for the room or the item before they write, so a refused call leaves the
 * slots untouched. The flags, the trade list and the movement state are plain updates of the same
 * record.
 */
#include "mods/keldrin/inventory.h"

#include <fmt/format.h>

namespace tessalune::keldrin {

namespace {

// Writes the form that ItemStack parses back in get_item_name and get_item_count. The count is not
// limited here; callers see to that.
std::string item_string(std::string_view name, int count) {
    return fmt::format("{} {}", name, count);
}

// An index from 0, unlike InventorySlot::slot, which counts from 1.
std::optional<std::size_t> first_empty(const VillagerRecord& self) {
    for (std::size_t i = 0; i < inventory_size; ++i)
        if (self.inventory[i].empty())
            return i;
    return std::nullopt;
}

}  // namespace

std::string get_item_name(std::string_view item_string) {
    return ItemStack(item_string).name();
}

int get_item_count(std::string_view item_string) {
    return ItemStack(item_string).count();
}

std::optional<InventorySlot> inventory_contains(const VillagerRecord& self, std::string_view item_name) {
    if (item_name.empty())
        return std::nullopt;
    // The result holds a copy of the string, so changing it does not change the inventory; callers
    // go back to the slot by number, less one.
    for (std::size_t i = 0; i < inventory_size; ++i)
        if (!self.inventory[i].empty() && get_item_name(self.inventory[i]) == item_name)
            return InventorySlot{static_cast<int>(i) + 1, self.inventory[i]};
    return std::nullopt;
}

bool add_item_to_inventory(VillagerRecord& self, std::string_view item_name, int count) {
    if (item_name.empty() || count < 1)
        return false;
    if (const auto found = inventory_contains(self, item_name)) {
        std::string& slot = self.inventory[static_cast<std::size_t>(found->slot - 1)];
        const int held = get_item_count(slot);
        if (held + count <= INVENTORY_ITEM_MAX_STACK) {
            slot = item_string(item_name, held + count);
            return true;
        }
        // The free slot is looked up before either slot is written, so a failure can't leave half
        // the items added.
        const auto empty = first_empty(self);
        if (!empty)
            return false;
        slot = item_string(item_name, INVENTORY_ITEM_MAX_STACK);
        // The old stack is filled and the rest goes to the new slot: 90 held plus 20 gives 99 and
        // 11. The rest is not split further, so 90 plus 200 gives 99 and 191.
        self.inventory[*empty] = item_string(item_name, held + count - INVENTORY_ITEM_MAX_STACK);
        return true;
    }
    const auto empty = first_empty(self);
    if (!empty)
        return false;
    self.inventory[*empty] = item_string(item_name, count);
    return true;
}

bool add_item_to_inventory_itemstring(VillagerRecord& self, const ItemStack& stack) {
    return add_item_to_inventory(self, stack.name(), stack.count());
}

std::optional<std::string> take_item_from_inventory(VillagerRecord& self, std::string_view item_name,
                                                    int count) {
    const auto found = inventory_contains(self, item_name);
    if (!found || count < 1)
        return std::nullopt;
    std::string& slot = self.inventory[static_cast<std::size_t>(found->slot - 1)];
    const int held = get_item_count(slot);
    // Asking for 5 of a stack of 3 empties the slot and returns 3; further slots with the same
    // item are not drawn on. Callers must read the count returned instead of assuming the one
    // requested.
    if (count >= held) {
        slot.clear();
        return item_string(item_name, held);
    }
    // At least one item stays, since count is below held: 5 less 2 leaves 3. No string with a
    // count of 0 is written.
    slot = item_string(item_name, held - count);
    return item_string(item_name, count);
}

std::optional<std::string> take_item_from_inventory_itemstring(VillagerRecord& self, const ItemStack& stack) {
    return take_item_from_inventory(self, stack.name(), stack.count());
}

void add_flag(VillagerRecord& self, std::string_view name, Value value) {
    self.flags.insert_or_assign(std::string(name), std::move(value));
}

// The same as add_flag: both create a missing flag and overwrite an existing one.
void update_flag(VillagerRecord& self, std::string_view name, Value value) {
    add_flag(self, name, std::move(value));
}

Value get_flag(const VillagerRecord& self, std::string_view name) {
    const auto found = self.flags.find(name);
    return found == self.flags.end() ? Value() : found->second;
}

void generate_trade_list_from_inventory(VillagerRecord& self) {
    // Built aside and then swapped in, so entries of the previous list are dropped, with whatever
    // they held. An item in two slots gets one entry, as try_emplace ignores the second.
    std::map<std::string, TradeListEntry, std::less<>> list;
    for (const std::string& slot : self.inventory)
        // An empty slot names no item to deal in.
        if (!slot.empty())
            list.try_emplace(get_item_name(slot));
    self.trader_data.trade_list = std::move(list);
}

void set_movement_state(VillagerRecord& self, const MovementStates& states) {
    Movement& movement = self.npc_state.movement;
    movement.is_idle = states.is_idle;
    movement.is_sitting = states.is_sitting;
    movement.is_laying = states.is_laying;
    movement.walking.is_walking = states.is_walking;
}

}  // namespace tessalune::keldrin
