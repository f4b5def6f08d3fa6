// The stack on the mouse: picking up, splitting, spreading, swapping, dropping and shift-moving.
//
// What is carried stays in its slot until it is put down, and is only drawn elsewhere. So the server knows
// nothing of carrying, and nothing is lost when a form closes or the connection breaks.
#pragma once

#include <optional>
#include <vector>

#include "engine/content/content.h"
#include "engine/forms/parser.h"

namespace tessalune::client {

struct SlotAddress {
    ListAddress list;
    int index = 0;

    bool operator==(const SlotAddress&) const = default;
    /// Taking from this slot crafts.
    bool is_craft_preview() const { return list == ListAddress{.list = "craftpreview"}; }
};

/// The lists that the player can see. A move or a drop shows in them at once.
class Inventories {
public:
    virtual ~Inventories() = default;

    /// Empty for a list that is not known. Good until the next change.
    virtual const std::vector<ItemStack>& list(const ListAddress& address) const = 0;
    /// A whole stack that is moved onto another kind of item swaps places with it.
    virtual void move(const SlotAddress& from, const SlotAddress& to, int count) = 0;
    virtual void drop(const SlotAddress& from, int count) = 0;

    ItemStack stack(const SlotAddress& slot) const;
};

class Carrier {
public:
    /// What the left, the right and the middle button take: all, half or ten; and give: all, one or ten.
    enum class Grip { all, few, ten };

    Carrier(const Content& content, Inventories& inventories)
        : content_(content), inventories_(inventories) {}

    void press(const SlotAddress& slot, Grip grip);
    /// The mouse is over that slot; with a button down, that spreads the stack.
    void pass_over(const SlotAddress& slot);
    void release(const std::optional<SlotAddress>& over);
    void drop(Grip grip);
    /// Sends a whole stack to another list; from the craft preview, as many as the grid gives.
    void send(const SlotAddress& slot, const ListAddress& to);
    void let_go();

    /// Less than was picked up if the slot has lost items since.
    ItemStack carried() const;
    // What to draw: these leave out what is carried, and foresee a spread.
    ItemStack shown_in(const SlotAddress& slot) const;
    ItemStack shown_on_mouse() const;

private:
    void pick_up(const SlotAddress& slot, Grip grip);
    void put(const SlotAddress& slot, int count);
    /// Crafts once, and carries the result.
    void craft_onto_mouse(const SlotAddress& preview);
    void craft_all(const SlotAddress& preview);
    int room_in(const SlotAddress& slot, const ItemStack& stack) const;
    /// A stack of the same kind with that much room, else an empty slot.
    std::optional<SlotAddress> find_room(const ListAddress& list, const ItemStack& stack, int count) const;
    /// What one slot of the spread would get.
    int share_of(const SlotAddress& slot) const;

    enum class Drag { none, after_pick_up, spreading, one_each };

    const Content& content_;
    Inventories& inventories_;
    SlotAddress source_;
    ItemStack picked_;
    Drag drag_ = Drag::none;
    std::vector<SlotAddress> passed_;
};

}  // namespace tessalune::client
