/*
 * Keeps the lists in a map where each one has at least one slot, so a missing list and a list of
 * size 0 are the same thing. Stacks have their aliases resolved on the way in, which lets counting
 * and removal compare plain names. Content decides how stacks merge and how many fit. Changes to
 * what is held raise the revision, and calls that alter nothing mostly leave it alone.
 */
#include "engine/content/inventory.h"

#include "engine/content/content.h"

namespace tessalune {

void Inventory::set_size(std::string_view list, int size) {
    // A negative size counts as 0. Removing a list that does not exist also ends here, so the
    // `erase` below is sure to find its list.
    if (std::max(size, 0) == this->size(list)) {
        return;
    }
    if (size > 0) {
        lists_[std::string(list)].resize(size);
    } else {
        lists_.erase(lists_.find(list));
    }
    ++revision_;
}

int Inventory::size(std::string_view list) const {
    return static_cast<int>(this->list(list).size());
}

bool Inventory::is_empty(std::string_view list) const {
    const std::vector<ItemStack>& stacks = this->list(list);
    return std::all_of(stacks.begin(), stacks.end(), std::mem_fn(&ItemStack::empty));
}

ItemStack Inventory::stack(std::string_view list, int slot) const {
    return slot >= 0 && slot < size(list) ? this->list(list)[slot] : ItemStack();
}

bool Inventory::set_stack(std::string_view list, int slot, ItemStack stack) {
    if (slot < 0 || slot >= size(list)) {
        return false;
    }
    // Must come before the comparison, or storing an alias of what the slot already holds would
    // count as a change.
    content_->resolve_alias(stack);
    ItemStack& held = lists_.find(list)->second[slot];
    if (held != stack) {
        held = std::move(stack);
        ++revision_;
    }
    return true;
}

const std::vector<ItemStack>& Inventory::list(std::string_view list) const {
    static const std::vector<ItemStack> no_slots;
    const auto found = lists_.find(list);
    return found == lists_.end() ? no_slots : found->second;
}

void Inventory::set_list(std::string_view list, std::vector<ItemStack> stacks) {
    if (size(list) == 0) {
        set_size(list, static_cast<int>(stacks.size()));
    }
    // Three slots given five stacks lose the last two; given one stack, the other two slots are
    // emptied.
    stacks.resize(size(list));
    for (int slot = 0; slot < std::ssize(stacks); ++slot) {
        set_stack(list, slot, std::move(stacks[slot]));
    }
}

ItemStack Inventory::add_item(std::string_view list, ItemStack stack) {
    content_->resolve_alias(stack);
    const auto found = lists_.find(list);
    if (found == lists_.end()) {
        return stack;
    }
    const int offered = stack.count();
    // The first pass visits occupied slots and the second empty ones, so no new stack is begun
    // while a matching one has room.
    for (const bool into_empty_slots : {false, true}) {
        for (ItemStack& held : found->second) {
            if (held.empty() == into_empty_slots) {
                content_->merge(held, stack);
            }
        }
    }
    revision_ += stack.count() != offered ? 1 : 0;
    return stack;
}

bool Inventory::room_for_item(std::string_view list, const ItemStack& stack) const {
    ItemStack offered = stack;
    content_->resolve_alias(offered);
    const int stack_max = content_->stack_max(offered);
    std::int64_t room = 0;
    for (const ItemStack& held : this->list(list)) {
        if (held.empty() || held.stacks_with(offered)) {
            // A slot may hold more than the limit, and must not then reduce the room found
            // elsewhere. With a limit of 99, a matching 90 and an empty slot give 9 + 99 = 108.
            room += std::max(stack_max - held.count(), 0);
        }
    }
    return room >= offered.count();
}

bool Inventory::contains_item(std::string_view list, const ItemStack& stack) const {
    const std::string_view name = content_->resolve(stack.name());
    std::int64_t count = 0;
    for (const ItemStack& held : this->list(list)) {
        count += held.name() == name ? held.count() : 0;
    }
    return name.empty() || count >= stack.count();
}

ItemStack Inventory::remove_item(std::string_view list, const ItemStack& stack) {
    // Copies, because `stack` may be one of the very slots that are emptied.
    const std::string name(content_->resolve(stack.name()));
    const int wanted = stack.count();
    ItemStack removed;
    for (int slot = size(list) - 1; slot >= 0 && removed.count() < wanted; --slot) {
        ItemStack& held = lists_.find(list)->second[slot];
        if (!held.empty() && held.name() == name) {
            const ItemStack taken = held.take(wanted - removed.count());
            // The first stack taken supplies everything but the count, and the result may exceed
            // the item's limit: 120 wanted from slots of 99 and 50 takes 50, then 70, and returns
            // one stack of 120.
            removed = removed.empty() ? taken : removed.with_count(removed.count() + taken.count());
            ++revision_;
        }
    }
    return removed;
}

void Inventory::set_lists(Lists lists) {
    // Keeps lists without slots out of the map, as `set_size` does.
    std::erase_if(lists, [](const auto& list) { return list.second.empty(); });
    for (auto& [name, stacks] : lists) {
        for (ItemStack& stack : stacks) {
            content_->resolve_alias(stack);
        }
    }
    lists_ = std::move(lists);
    ++revision_;
}

}  // namespace tessalune
