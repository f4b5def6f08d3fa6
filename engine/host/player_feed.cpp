/*
 * Compares the player's state with what the client was last told and puts the differences into the
 * outbox. Most state is compared by revision number, vitals and item lists by value. Forms come
 * before lists, because the lists that a form names are among those then looked up and sent.
 */
#include "engine/host/player_feed.h"

namespace tessalune {

void PlayerFeed::feed(Player& player, PlayerInput& input, Outbox& outbox) {
    const auto tell = [&](const auto&... state) { ((is_news(state) ? outbox.add(*state) : void()), ...); };
    tell(player.hud, player.sky, player.sun, player.moon, player.stars, player.clouds, player.lighting,
         player.physics_override, player.eye_offset, player.local_animation);
    if (const message::Vitals vitals{player.hp(), player.breath()}; vitals_.to(vitals)) {
        outbox.add(vitals);
    }
    if (is_news(player.privileges)) {
        outbox.add(message::HeldPrivileges{*player.privileges});
    }
    if (is_news(player.form_prefix)) {
        outbox.add(message::FormPrefix{player.form_prefix->text()});
    }
    if (is_news(player.inventory_form)) {
        in_inventory_form_ = parse_form(player.inventory_form->text()).lists();
        outbox.add(message::InventoryForm{player.inventory_form->text()});
    }
    // The outer star reads the watched value. The optional inside it is empty when no form is
    // open, and then the lists of the last form are dropped too.
    if (is_news(player.open_form())) {
        const std::optional<OpenForm>& form = *player.open_form();
        in_open_form_ = form ? parse_form(form->text).lists() : std::vector<ListAddress>();
        outbox.add(form ? ServerMessage(message::ShowForm{form->name, form->text}) : message::CloseForm{});
    }
    feed_lists(player, input, outbox);
}

void PlayerFeed::doubt(const ListAddress& address) {
    for (ToldList& list : lists_) {
        if (list.address == address) {
            list.stacks.forget();
        }
    }
}

void PlayerFeed::feed_lists(Player& player, PlayerInput& input, Outbox& outbox) {
    // An address may come up twice here without harm, as lists_ takes only addresses that it does
    // not have.
    std::vector<ListAddress> shown = in_inventory_form_;
    shown.insert(shown.end(), in_open_form_.begin(), in_open_form_.end());
    for (const auto& [name, stacks] : player.inventory.lists()) {
        shown.push_back({.list = name});
    }
    for (const ListAddress& address : shown) {
        if (std::none_of(lists_.begin(), lists_.end(),
                         [&](const ToldList& list) { return list.address == address; })) {
            lists_.push_back({address});
        }
    }

    const std::vector<ItemStack> nothing;
    const auto is_shown = [&](const ToldList& list) {
        return std::find(shown.begin(), shown.end(), list.address) != shown.end();
    };
    for (ToldList& list : lists_) {
        // A list that is no longer shown, or that the player may not see, is compared as empty, so
        // the client is told to clear it.
        const Inventory* inventory = is_shown(list) ? input.visible_inventory(player, list.address) : nullptr;
        const std::vector<ItemStack>& stacks = inventory ? inventory->list(list.address.list) : nothing;
        if (list.stacks.to(stacks)) {
            outbox.add(message::ListContents{list.address, stacks});
        }
    }
    // Only after the loop, or a list that has just gone out of sight would keep its old contents
    // on the client.
    std::erase_if(lists_, std::not_fn(is_shown));
}

}  // namespace tessalune
