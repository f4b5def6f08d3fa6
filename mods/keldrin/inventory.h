// A villager's own small inventory, apart from the engine's: 16 slots of item strings ("default:apple 3", or
// empty), by exact item name. Its flags, and the movement state that the walking and sitting instructions
// set.
//
//     if (!add_item_to_inventory(villager, "default:iron_lump", 5)) { /* no room */ }
//     const auto taken = take_item_from_inventory(villager, "default:iron_lump", 2);   // "default:iron_lump
//     2"
#pragma once

#include "engine/content/item_stack.h"
#include "mods/keldrin/villager_record.h"

namespace tessalune::keldrin {

constexpr int INVENTORY_ITEM_MAX_STACK = 99;

/// Empty for the empty text.
std::string get_item_name(std::string_view item_string);
/// 0 for the empty text, 1 for a name alone.
int get_item_count(std::string_view item_string);

struct InventorySlot {
    /// From 1.
    int slot = 0;
    std::string item_string;
};
/// The first slot that holds exactly this item.
std::optional<InventorySlot> inventory_contains(const VillagerRecord& self, std::string_view item_name);

/// False, changing nothing, when there is no room. A stack that grows holds at most 99; a new one holds all.
bool add_item_to_inventory(VillagerRecord& self, std::string_view item_name, int count);
bool add_item_to_inventory_itemstring(VillagerRecord& self, const ItemStack& stack);
/// What was taken, from the first slot that holds the item: all of that slot when it holds fewer. None when
/// it holds none.
std::optional<std::string> take_item_from_inventory(VillagerRecord& self, std::string_view item_name,
                                                    int count);
std::optional<std::string> take_item_from_inventory_itemstring(VillagerRecord& self, const ItemStack& stack);

void add_flag(VillagerRecord& self, std::string_view name, Value value);
void update_flag(VillagerRecord& self, std::string_view name, Value value);
/// Nothing for a flag never set.
Value get_flag(const VillagerRecord& self, std::string_view name);

/// One empty entry in the trade list for each item held.
void generate_trade_list_from_inventory(VillagerRecord& self);

struct MovementStates {
    bool is_idle = false;
    bool is_sitting = false;
    bool is_laying = false;
    bool is_walking = false;
};
/// Each state not given is cleared; the path and its target stay.
void set_movement_state(VillagerRecord& self, const MovementStates& states);

}  // namespace tessalune::keldrin
