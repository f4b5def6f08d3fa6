// The lists that the server has sent, with the player's own moves laid on top until it has answered them.
#pragma once

#include <deque>
#include <vector>

#include "client/game/sender.h"
#include "client/ui/carrier.h"

namespace tessalune::client {

class InventoryMirror : public Inventories {
public:
    InventoryMirror(const Content& content, Sender send) : content_(content), send_(std::move(send)) {}

    const std::vector<ItemStack>& list(const ListAddress& address) const override;
    void move(const SlotAddress& from, const SlotAddress& to, int count) override;
    void drop(const SlotAddress& from, int count) override;

    void receive(const message::ListContents& contents);
    void receive(const message::Handled& handled);

private:
    struct OpenMove {
        MessageNumber number;
        SlotAddress from;
        /// Absent for a drop.
        std::optional<SlotAddress> to;
        int count;
    };

    void foresee(const OpenMove& move);
    void foresee_craft(ItemStack& preview, ItemStack& target);
    void foresee_all();
    ItemStack* find(const SlotAddress& slot);

    const Content& content_;
    Sender send_;
    std::vector<message::ListContents> confirmed_, shown_;
    std::deque<OpenMove> open_moves_;
};

}  // namespace tessalune::client
