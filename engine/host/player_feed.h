// Tells a player of their own state: health, privileges, HUD and sky, forms, and the lists that they may see.
#pragma once

#include <vector>

#include "engine/host/change.h"
#include "engine/protocol/packets.h"
#include "engine/server/player_input.h"

namespace tessalune {

class PlayerFeed {
public:
    void feed(Player& player, PlayerInput& input, Outbox& outbox);
    /// The client may have guessed wrong about this list.
    void doubt(const ListAddress& address);

private:
    struct ToldList {
        ListAddress address;
        Change<std::vector<ItemStack>> stacks;
    };

    /// Whether the client has yet to be told of this state as it is now.
    template <class T>
    bool is_news(const Watched<T>& state) {
        return revisions_[&state].to(state.revision());
    }
    void feed_lists(Player& player, PlayerInput& input, Outbox& outbox);

    std::map<const void*, Change<std::uint32_t>> revisions_;
    Change<message::Vitals> vitals_;
    std::vector<ListAddress> in_inventory_form_, in_open_form_;
    std::vector<ToldList> lists_;
};

}  // namespace tessalune
