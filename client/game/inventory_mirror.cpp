/*
 * Keeps two copies of the inventory lists: confirmed_ as the server sent them, and shown_ with the
 * player's unanswered moves applied. A move is sent first and then played on shown_ under the
 * number of its message. When the server sends a list or has handled moves, shown_ is built anew
 * from confirmed_ and the remaining moves are replayed in their order.
 */
#include "client/game/inventory_mirror.h"

namespace tessalune::client {

const std::vector<ItemStack>& InventoryMirror::list(const ListAddress& address) const {
    // Static, because a reference to it is returned for lists that are not known.
    static const std::vector<ItemStack> none;
    const auto found =
        std::find_if(shown_.begin(), shown_.end(), [&](const auto& list) { return list.address == address; });
    return found == shown_.end() ? none : found->stacks;
}

ItemStack* InventoryMirror::find(const SlotAddress& slot) {
    const auto& stacks = list(slot.list);
    // The cast is sound because the stacks lie in shown_, which is not const here; the shared
    // empty list never passes the range check. The pointer holds only until shown_ is rebuilt.
    return slot.index >= 0 && slot.index < std::ssize(stacks) ? const_cast<ItemStack*>(&stacks[slot.index])
                                                              : nullptr;
}

void InventoryMirror::move(const SlotAddress& from, const SlotAddress& to, int count) {
    const MessageNumber number = send_(message::MoveItems{from.list, from.index, to.list, to.index, count});
    foresee(open_moves_.emplace_back(OpenMove{number, from, to, count}));
}

void InventoryMirror::drop(const SlotAddress& from, int count) {
    const MessageNumber number = send_(message::DropItems{from.list, from.index, count});
    foresee(open_moves_.emplace_back(OpenMove{number, from, std::nullopt, count}));
}

void InventoryMirror::receive(const message::ListContents& contents) {
    std::erase_if(confirmed_, [&](const auto& list) { return list.address == contents.address; });
    // An empty list need not be kept, since list() answers the same for a missing one.
    if (!contents.stacks.empty()) {
        confirmed_.push_back(contents);
    }
    foresee_all();
}

void InventoryMirror::receive(const message::Handled& handled) {
    if (std::erase_if(open_moves_, [&](const OpenMove& move) { return move.number <= handled.count; }) > 0) {
        foresee_all();
    }
}

void InventoryMirror::foresee_all() {
    shown_ = confirmed_;
    for (const OpenMove& move : open_moves_) {
        foresee(move);
    }
}

void InventoryMirror::foresee(const OpenMove& move) {
    // Dropped items go onto this stack, which vanishes with the call.
    ItemStack ground;
    ItemStack* source = find(move.from);
    ItemStack* target = move.to ? find(*move.to) : &ground;
    if (!source || !target || source == target || source->empty()) {
        return;
    }
    if (!target->empty() && !target->stacks_with(*source)) {
        // Two different kinds can only trade places, and only if the whole stack is moved. The
        // craft preview takes nothing in, so it never trades.
        if (move.count >= source->count() && !move.from.is_craft_preview()) {
            std::swap(*source, *target);
        }
    } else if (move.from.is_craft_preview()) {
        foresee_craft(*source, *target);
    } else {
        // Copied before the take, which may leave the source empty and without a kind.
        const ItemStack kind = *source;
        // With a maximum of 99, 90 in the target and 15 of 20 to move, there is room for 9: the
        // target ends at 99 and the source at 11.
        const int room = std::max(0, content_.stack_max(kind) - target->count());
        *target = kind.with_count(target->count() + source->take(std::min(move.count, room)).count());
    }
}

void InventoryMirror::foresee_craft(ItemStack& preview, ItemStack& target) {
    // A craft gives the whole preview at once, whatever count was asked for.
    target = preview.with_count(target.count() + preview.count());
    // The loop ends at the first index beyond the grid, where find returns null.
    for (int index = 0; ItemStack* input = find({{.list = "craft"}, index}); ++index) {
        // Only the server knows the recipes, and what the grid gives once a cell has run out.
        if (!input->take().empty() && input->empty()) {
            preview.clear();
        }
    }
}

}  // namespace tessalune::client
