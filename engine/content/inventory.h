// Named lists of stacks. Slots count from 0 here; forms and the driver show them from 1.
// A list that does not exist behaves like one without slots.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/core/geometry.h"

namespace tessalune {

class Actor;
class Content;

class Inventory {
public:
    using Lists = std::map<std::string, std::vector<ItemStack>, std::less<>>;

    explicit Inventory(const Content& content) : content_(&content) {}

    /// Makes the list if need be. Size 0 removes it.
    void set_size(std::string_view list, int size);
    int size(std::string_view list) const;
    bool is_empty(std::string_view list) const;

    /// The empty stack if there is no such slot.
    ItemStack stack(std::string_view list, int slot) const;
    /// Resolves an alias. Tells whether the slot exists.
    bool set_stack(std::string_view list, int slot, ItemStack stack);
    /// The reference holds until the list is resized or removed.
    const std::vector<ItemStack>& list(std::string_view list) const;
    /// A list that exists keeps its size; a new one takes that of `stacks`.
    void set_list(std::string_view list, std::vector<ItemStack> stacks);

    /// Tops up matching stacks first, then fills empty slots. Returns what did not fit.
    ItemStack add_item(std::string_view list, ItemStack stack);
    bool room_for_item(std::string_view list, const ItemStack& stack) const;
    /// Counts by name across all slots. Every inventory contains the empty stack.
    bool contains_item(std::string_view list, const ItemStack& stack) const;
    /// Takes by name, last slot first, and returns what it took.
    ItemStack remove_item(std::string_view list, const ItemStack& stack);

    const Lists& lists() const { return lists_; }
    void set_lists(Lists lists);

    /// Grows with every change, so that whoever saves or sends this can tell when to.
    std::uint32_t revision() const { return revision_; }

private:
    const Content* content_;
    Lists lists_;
    std::uint32_t revision_ = 0;
};

struct Slot {
    std::string list;
    int index = 0;

    bool operator==(const Slot&) const = default;
};

/// Items that someone moves by hand, as the inventory concerned sees it.
struct Transfer {
    Actor& actor;
    Inventory& inventory;
    /// Where the inventory is, if it is a node's.
    Pos pos;
    /// Of a put only `to` lies in this inventory, and of a take only `from`.
    Slot from, to;
    ItemStack stack;
};

/// A node's or a detached inventory's say in transfers. A test returns how many items may pass, and one
/// that is absent lets all pass. The notices follow when the items have moved.
struct InventoryHooks {
    /// From `allow_take`: the source keeps its items. From `allow_put`: the target swallows them.
    static constexpr int endless = -1;

    std::function<int(const Transfer&)> allow_put, allow_take, allow_move;
    std::function<void(const Transfer&)> on_put, on_take, on_move;
};

}  // namespace tessalune
