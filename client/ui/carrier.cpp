/*
 * Works out which inventory moves a mouse gesture means, while the carried items stay in their
 * slot. The state is a source slot, the stack picked from it, the kind of drag and the slots
 * passed over. press() picks up, crafts, puts down or starts a drag; pass_over() adds to the drag,
 * and release() carries out a spread and ends it. press(), put() and drop() first refresh the
 * picked stack through carried(), since the slot may have changed meanwhile.
 */
#include "client/ui/carrier.h"

namespace tessalune::client {

namespace {

int amount_given(Carrier::Grip grip, int carried) {
    return std::min(carried, grip == Carrier::Grip::all ? carried : grip == Carrier::Grip::few ? 1 : 10);
}

}  // namespace

ItemStack Inventories::stack(const SlotAddress& slot) const {
    const auto& stacks = list(slot.list);
    return slot.index >= 0 && slot.index < std::ssize(stacks) ? stacks[slot.index] : ItemStack{};
}

ItemStack Carrier::carried() const {
    // Checked against the slot each time: with 20 picked and 12 left there, 12 are carried, and
    // with another kind there, none.
    const ItemStack there = picked_.empty() ? ItemStack{} : inventories_.stack(source_);
    return there.stacks_with(picked_) ? there.with_count(std::min(there.count(), picked_.count()))
                                      : ItemStack{};
}

void Carrier::press(const SlotAddress& slot, Grip grip) {
    picked_ = carried();
    drag_ = Drag::none;
    passed_.clear();
    if (slot.is_craft_preview()) {
        craft_onto_mouse(slot);
    } else if (picked_.empty()) {
        pick_up(slot, grip);
    } else if (grip == Grip::ten || room_in(slot, picked_) == 0) {
        // Put at once and not dragged: a slot without room has nothing to spread into, but put()
        // may still swap stacks there.
        put(slot, amount_given(grip, picked_.count()));
    } else {
        drag_ = grip == Grip::all ? Drag::spreading : Drag::one_each;
        pass_over(slot);
    }
}

void Carrier::pick_up(const SlotAddress& slot, Grip grip) {
    const ItemStack there = inventories_.stack(slot);
    source_ = slot;
    // Half is rounded up, so a single item can be taken and 7 give 4.
    picked_ =
        there.with_count(grip == Grip::few ? (there.count() + 1) / 2 : amount_given(grip, there.count()));
    drag_ = Drag::after_pick_up;
}

void Carrier::pass_over(const SlotAddress& slot) {
    const ItemStack stack = carried();
    if ((drag_ != Drag::spreading && drag_ != Drag::one_each) || room_in(slot, stack) == 0 ||
        std::find(passed_.begin(), passed_.end(), slot) != passed_.end()) {
        return;
    }
    if (drag_ == Drag::one_each) {
        passed_.push_back(slot);
        put(slot, 1);
    } else if (std::ssize(passed_) < stack.count()) {
        // Taken in only while there are fewer slots than items, so each share is at least 1.
        passed_.push_back(slot);
    }
}

void Carrier::release(const std::optional<SlotAddress>& over) {
    if (drag_ == Drag::after_pick_up && over && *over != source_) {
        put(*over, carried().count());
    } else if (drag_ == Drag::spreading) {
        // Fixed before the loop, since each put() lowers what is carried: 10 over 3 slots give 3
        // each, and 1 stays on the mouse.
        const int share = carried().count() / std::max(1, int(passed_.size()));
        for (const SlotAddress& slot : passed_) {
            // A slot that has filled up gives 0, on which put() returns before it could swap.
            put(slot, std::min(share, room_in(slot, carried())));
        }
    }
    drag_ = Drag::none;
    passed_.clear();
}

void Carrier::put(const SlotAddress& slot, int count) {
    picked_ = carried();
    if (picked_.empty() || count == 0 || slot.is_craft_preview()) {
        return;
    }
    const ItemStack there = inventories_.stack(slot);
    if (const int moved = std::min(count, room_in(slot, picked_)); moved > 0) {
        // Putting back where it came from needs no move, as the items never left; only the carried
        // count falls.
        if (slot != source_) {
            inventories_.move(source_, slot, moved);
        }
        picked_.take(moved);
    } else if (!there.stacks_with(picked_) && picked_ == inventories_.stack(source_)) {
        // A swap needs the whole source stack on the mouse. The other stack then lies in the
        // source slot, so it becomes the carried one and `source_` stays right.
        inventories_.move(source_, slot, picked_.count());
        picked_ = there;
    }
}

void Carrier::drop(Grip grip) {
    picked_ = carried();
    if (!picked_.empty()) {
        inventories_.drop(source_, picked_.take(amount_given(grip, picked_.count())).count());
    }
}

void Carrier::send(const SlotAddress& slot, const ListAddress& to) {
    if (slot.is_craft_preview()) {
        craft_all(slot);
        return;
    }
    ItemStack left = shown_in(slot);
    // Each pass fills one slot, so find_room() must see the last move at once: with a limit of 99,
    // 50 items onto a stack of 80 leave 31 for the next pass.
    while (!left.empty() && to != slot.list) {
        const auto target = find_room(to, left, 1);
        if (!target) {
            break;
        }
        inventories_.move(slot, *target, left.take(room_in(*target, left)).count());
    }
}

void Carrier::let_go() {
    picked_.clear();
    drag_ = Drag::none;
    passed_.clear();
}

void Carrier::craft_onto_mouse(const SlotAddress& preview) {
    const ItemStack result = inventories_.stack(preview);
    std::optional<SlotAddress> target;
    if (picked_.empty()) {
        // Looks first for a slot with room for a full stack, so that further crafts can gather
        // there, then for one that can take this result.
        target = find_room({.list = "main"}, result, content_.stack_max(result));
        target = target ? target : find_room({.list = "main"}, result, result.count());
    } else if (picked_.stacks_with(result) &&
               inventories_.stack(source_).count() + result.count() <= content_.stack_max(result)) {
        target = source_;
    }
    if (target && !result.empty()) {
        inventories_.move(preview, *target, result.count());
        source_ = *target;
        picked_ = result.with_count(picked_.count() + result.count());
    }
}

void Carrier::craft_all(const SlotAddress& preview) {
    const ItemStack result = inventories_.stack(preview);
    // Stops after about one full stack: 4 a craft with a limit of 99 is 25 crafts, 100 items. An
    // empty result must not enter, as `made` would not grow.
    for (int made = 0; made < content_.stack_max(result) && !result.empty(); made += result.count()) {
        const auto target = find_room({.list = "main"}, result, result.count());
        if (!target || inventories_.stack(preview) != result) {
            break;
        }
        inventories_.move(preview, *target, result.count());
    }
}

int Carrier::room_in(const SlotAddress& slot, const ItemStack& stack) const {
    if (slot.is_craft_preview() || stack.empty()) {
        return 0;
    }
    // The carried items still lie in the source, so the room there is just their number.
    if (slot == source_ && stack.stacks_with(carried())) {
        return carried().count();
    }
    const ItemStack there = inventories_.stack(slot);
    const bool fits = there.empty() || there.stacks_with(stack);
    return fits ? std::max(0, content_.stack_max(stack) - there.count()) : 0;
}

std::optional<SlotAddress> Carrier::find_room(const ListAddress& list, const ItemStack& stack,
                                              int count) const {
    const auto& stacks = inventories_.list(list);
    auto found = std::find_if(stacks.begin(), stacks.end(), [&](const ItemStack& there) {
        return !there.empty() && there.stacks_with(stack) &&
               there.count() + count <= content_.stack_max(stack);
    });
    if (found == stacks.end()) {
        found = std::find(stacks.begin(), stacks.end(), ItemStack{});
    }
    return found == stacks.end() ? std::nullopt
                                 : std::optional(SlotAddress{list, int(found - stacks.begin())});
}

int Carrier::share_of(const SlotAddress& slot) const {
    if (drag_ != Drag::spreading || std::find(passed_.begin(), passed_.end(), slot) == passed_.end()) {
        return 0;
    }
    // The same sum as in release(), so what is drawn foretells what will be put.
    return std::min(carried().count() / int(passed_.size()), room_in(slot, carried()));
}

ItemStack Carrier::shown_in(const SlotAddress& slot) const {
    ItemStack there = inventories_.stack(slot);
    if (slot == source_) {
        there.take(carried().count());
    }
    const int share = share_of(slot);
    return share > 0 ? carried().with_count(there.count() + share) : there;
}

ItemStack Carrier::shown_on_mouse() const {
    ItemStack stack = carried();
    for (const SlotAddress& slot : passed_) {
        stack.take(share_of(slot));
    }
    return stack;
}

}  // namespace tessalune::client
