/*
 * Makes a villager's offers to buy and sell, shows them to a player in forms and carries out the
 * exchange. The offers live in the villager's trader_data, which generate_trade_offers_by_status
 * refills. Showing a form records the offer and the villager under the player's name, and
 * on_receive_fields reads that record back, so a form has to be shown before its answer means
 * anything. perform_trade then works the exchange on copies of both inventories. Offer types are
 * named from the villager's side: with OFFER_BUY the villager pays and the player gives the goods.
 */
#include "mods/keldrin/trade.h"

#include <cmath>

#include "engine/objects/player.h"
#include "mods/keldrin/inventory.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"

namespace tessalune::keldrin {

namespace {

// Gives the "name count" form, such as "default:stone 5", that get_item_name, get_item_count and
// ItemStack take apart again.
std::string item_string(std::string_view name, int count) {
    return fmt::format("{} {}", name, count);
}

// Rounds to the nearest whole number, halves away from zero: 7.5 becomes 8, where a plain cast
// would give 7.
int whole(double number) {
    return static_cast<int>(std::lround(number));
}

/// How many of the item the villager holds, across all its slots.
int count_held(const VillagerRecord& self, std::string_view name) {
    int held = 0;
    // Names are compared as they are written, without resolving aliases.
    for (const std::string& slot : self.inventory)
        if (!slot.empty() && get_item_name(slot) == name)
            held += get_item_count(slot);
    return held;
}

/// Takes the count from as many slots as it needs; false, taking nothing, when it holds fewer.
bool take_across_slots(VillagerRecord& self, std::string_view name, int count) {
    // Counting first means that a shortage is found before any slot is touched.
    if (count_held(self, name) < count)
        return false;
    while (count > 0) {
        // One call may give less than was asked for, so the loop asks again for the rest. With 5
        // wanted and 3 taken, the next round asks for 2.
        const std::optional<std::string> taken = take_item_from_inventory(self, name, count);
        if (!taken)
            return false;
        count -= get_item_count(*taken);
    }
    return true;
}

// Empty slots are kept in the list, so that an entry's place in the log matches its slot.
Value dump_inventory(const VillagerInventory& inventory) {
    Value slots = Value::list();
    for (const std::string& slot : inventory)
        slots.push(slot);
    return slots;
}

/// Where the payments and goods of the custom form stand: a row for up to three payments, two rows of two for
/// four.
Vec2 payment_cell(std::size_t index, std::size_t count) {
    if (count == 4) {
        // The four cells come out at (0.5, 0.8), (1.7, 0.8), (0.5, 1.9) and (1.7, 1.9).
        const std::size_t row = index / 2;
        return {0.5 + 1.2 * static_cast<double>(index % 2), 0.8 + 1.1 * static_cast<double>(row)};
    }
    // Each payment takes 1.2, and 2.6 is left for the word "for" and the goods; the whole row is
    // centred in the form's width of 8. Two payments make a row of 5, so they stand at x = 1.5 and
    // 2.7.
    const double row = 1.2 * static_cast<double>(count) + 2.6;
    return {(8 - row) / 2 + 1.2 * static_cast<double>(index), 1.3};
}

}  // namespace

// The button labels speak for the player and the offer types for the villager, so "Sell" opens an
// OFFER_BUY form and "Buy" an OFFER_SELL one.
void Trade::register_dialogues() {
    const auto form = [](std::string label, std::string_view type, bool dedicated) {
        Response response{.text = std::move(label), .action_type = "function"};
        // The action is kept long after this call, so it holds its own string instead of a view.
        const std::string offer_type(type);
        response.action = [offer_type, dedicated](Villager& villager, Player& player) {
            if (dedicated)
                villager.keldrin.trade.show_dedicated_trade_formspec(villager, player, offer_type);
            else
                villager.keldrin.trade.show_trade_offer_formspec(villager, player, offer_type);
        };
        return response;
    };
    Dialogues& dialogues = keldrin_.dialogue;
    dialogues.register_dialogue({.text = "I'm looking to buy some items, are you interested?",
                                 .tags = Tags{"default_casual_trade_dialogue", "buy_offer"},
                                 .responses = std::vector{form("Sell", OFFER_BUY, false)}});
    dialogues.register_dialogue({.text = "I have some items to sell, are you interested?",
                                 .tags = Tags{"default_casual_trade_dialogue", "sell_offer"},
                                 .responses = std::vector{form("Buy", OFFER_SELL, false)}});
    Response other{.text = "Other", .action_type = "function"};
    // The custom options are put together when the button is pressed, and are then handled as a
    // dialogue of their own.
    other.action = [](Villager& villager, Player& player) {
        Conversation& conversation = villager.keldrin.conversation;
        conversation.process_dialogue(villager, conversation.create_custom_trade_options(villager, player),
                                      player.player_name());
    };
    dialogues.register_dialogue(
        {.text = "Hello there, would you like to trade?",
         .tags = Tags{"default_dedicated_trade_dialogue"},
         .responses = std::vector{form("Buy", OFFER_SELL, true), form("Sell", OFFER_BUY, true), other},
         .dialogue_type = dialogue_type::dedicated_trade});
}

// Of the ten rolls, 1 and 2 give NONE, 3 to 7 give CASUAL and 8 to 10 give TRADER.
std::string Trade::get_random_trade_status() {
    const int roll = keldrin_.random.integer(1, 10);
    if (roll <= 2)
        return std::string(trade_status::NONE);
    if (roll <= 7)
        return std::string(trade_status::CASUAL);
    return std::string(trade_status::TRADER);
}

// Replaces both lists according to the trader status. A status other than the three handled here
// leaves the offers as they were.
void Trade::generate_trade_offers_by_status(VillagerRecord& self) {
    TraderData& trader = self.trader_data;
    if (trader.trader_status == trade_status::NONE) {
        trader.buy_offers = {};
        trader.sell_offers = {};
    } else if (trader.trader_status == trade_status::CASUAL) {
        // The new lists start empty, so when no offer can be made the old one still goes away
        // instead of lingering. A casual trader has at most one offer of each type.
        std::vector<TradeOffer> buy, sell;
        if (auto offer = get_casual_trade_offer(self, OFFER_BUY))
            buy.push_back(std::move(*offer));
        if (auto offer = get_casual_trade_offer(self, OFFER_SELL))
            sell.push_back(std::move(*offer));
        trader.buy_offers = std::move(buy);
        trader.sell_offers = std::move(sell);
    } else if (trader.trader_status == trade_status::TRADER) {
        // This also updates the entries of the trade list, so calling it again can give other
        // offers even when the inventory is the same.
        DedicatedOffers offers = get_dedicated_trade_offers(self);
        trader.buy_offers = std::move(offers.buy);
        trader.sell_offers = std::move(offers.sell);
    }
}

// Gives at most one holding for each tier, from tier3 down to tier1, and leaves out a tier that is
// not held. An empty result means that the villager has nothing to pay with.
std::vector<CurrencyHolding> Trade::get_currencies_in_inventory(const VillagerRecord& self) const {
    std::vector<CurrencyHolding> holdings;
    for (const std::string_view tier : {currency::tier3, currency::tier2, currency::tier1}) {
        // The first slot of the currency, by its exact name.
        const std::string name = keldrin_.prices.get_currency_itemstring(tier);
        if (const std::optional<InventorySlot> slot = inventory_contains(self, name))
            holdings.push_back({name, get_item_count(slot->item_string)});
    }
    return holdings;
}

// Makes one random offer, or none when the villager has no currency, nothing affordable or nothing
// to sell. Any type other than OFFER_BUY is handled as a sale.
std::optional<TradeOffer> Trade::get_casual_trade_offer(const VillagerRecord& self,
                                                        std::string_view offer_type) {
    Random& random = keldrin_.random;
    const Prices& prices = keldrin_.prices;
    if (offer_type == OFFER_BUY) {
        const std::vector<CurrencyHolding> holdings = get_currencies_in_inventory(self);
        if (holdings.empty())
            return std::nullopt;
        // The currency is chosen before the item, so that the item is picked among those this one
        // holding can pay for.
        const CurrencyHolding& holding = random.pick(holdings);
        const auto buyable =
            prices.get_items_for_currency_count(holding.name, holding.count, BUY_PRICE_FACTOR);
        if (buyable.empty())
            return std::nullopt;
        const auto& [item, entry] = random.pick(buyable);
        // Goods are bought in multiples of the smallest count that can be priced. With a smallest
        // count of 2 and a largest of 7, steps is 3 and the amount is 2, 4 or 6. The lower bound
        // of 1 keeps the random range valid when steps comes out as 0.
        const int steps = entry.max_buyable_item_count / entry.min_buyable_item_count;
        const int amount = entry.min_buyable_item_count * random.integer(1, std::max(1, steps));
        return create_offer(OFFER_BUY, item, &entry.price, entry.min_buyable_item_price, amount);
    }
    // There is one entry for each slot, so an item that fills two slots is twice as likely to be
    // picked. Currency is left out, since it is what the villager pays with.
    std::vector<std::string> sellable;
    for (const std::string& slot : self.inventory)
        if (!slot.empty() && !prices.is_item_currency(slot))
            sellable.push_back(slot);
    if (sellable.empty())
        return std::nullopt;
    const std::string& slot = random.pick(sellable);
    // Never more than the picked slot holds, so the sale can be met from that slot alone when the
    // offer is made.
    const int count = random.integer(1, std::max(1, get_item_count(slot)));
    // A sale passes no price, because create_offer looks up the item's own; an item without one
    // gives no offer.
    return create_offer(OFFER_SELL, get_item_name(slot), nullptr, 0, count);
}

// Goes through the trade list and decides for each entry whether to sell, buy or pass. It writes
// last_offer_type and the sold and bought counts back into the entries, which is why the record is
// not const.
DedicatedOffers Trade::get_dedicated_trade_offers(VillagerRecord& self) {
    DedicatedOffers offers;
    const KeldrinLog& log = keldrin_.engine.log;
    const Content& content = keldrin_.content;
    log.write(KeldrinLog::INFO, "NPC Inventory: {}", dump(dump_inventory(self.inventory)));
    for (auto& [name, entry] : self.trader_data.trade_list) {
        // The walk ends as soon as either list is full, even if the other still has room; entries
        // further on are not looked at or changed.
        if (offers.sell.size() >= DEDICATED_MAX_OFFERS || offers.buy.size() >= DEDICATED_MAX_OFFERS)
            break;
        // By exact name, after aliases: the trader of raw meat offers no cooked meat.
        std::optional<InventorySlot> found;
        const std::string_view wanted = content.resolve(name);
        for (std::size_t i = 0; i < inventory_size && !found; ++i)
            if (!self.inventory[i].empty() && content.resolve(get_item_name(self.inventory[i])) == wanted)
                found = InventorySlot{static_cast<int>(i) + 1, self.inventory[i]};
        log.engine().info("Searched item: \"{}\"", name);
        log.engine().info("Found: {}",
                          found
                              ? dump(Value::map({{"slot", found->slot}, {"item_string", found->item_string}}))
                              : std::string("nil"));
        // The last offer type keeps an entry on its side. With none yet, an item that is held is
        // sold and one that is not held is bought. After a sale offer the entry only sells, and
        // gives nothing while the item is missing; after a buy offer it goes on buying even when
        // the item is held.
        const bool sold_before = entry.last_offer_type == OFFER_SELL;
        const bool bought_before = entry.last_offer_type == OFFER_BUY;
        if (found && !bought_before) {
            // An item sold without a limit sells on.
            const bool may_sell = !entry.item_sold_count || !entry.max_item_sell_count ||
                                  *entry.item_sold_count < *entry.max_item_sell_count;
            if (may_sell) {
                // The found slot must hold more than the amount to keep: with 5 to keep, a slot of
                // 5 offers nothing and a slot of 6 does. Each offer is for a single piece.
                if (!entry.amount_to_keep || get_item_count(found->item_string) > *entry.amount_to_keep) {
                    if (auto offer =
                            create_offer(OFFER_SELL, get_item_name(found->item_string), nullptr, 0, 1))
                        offers.sell.push_back(std::move(*offer));
                    entry.last_offer_type = std::string(OFFER_SELL);
                }
            } else {
                // At its limit the item is passed over this time and the count starts again, so
                // the next generation can offer it. With a limit of 3, counts 0 to 2 sell and 3
                // ends up here.
                entry.item_sold_count = 0;
            }
        } else if (!sold_before) {
            const std::vector<CurrencyHolding> holdings = get_currencies_in_inventory(self);
            // Without currency this entry cannot be bought, but later entries may still be sold,
            // so the loop goes on.
            if (holdings.empty())
                continue;
            const CurrencyHolding& holding = keldrin_.random.pick(holdings);
            const auto buyable =
                keldrin_.prices.get_items_for_currency_count(holding.name, holding.count, BUY_PRICE_FACTOR);
            // Both names are compared after aliases, as in the inventory search above.
            const auto item = std::find_if(buyable.begin(), buyable.end(),
                                           [&](const auto& b) { return content.resolve(b.first) == wanted; });
            if (item == buyable.end())
                continue;
            const Buyable& b = item->second;
            const std::optional<int>& bought = entry.item_bought_count;
            // Either limit is enough to allow the offer, so the larger one decides, and a count
            // equal to it still passes. If the entry's own limit is 8 and is the larger, a count
            // of 8 still buys and 9 resets.
            if (!bought || *bought <= DEDICATED_MAX_BUY_AMOUNT ||
                (entry.max_item_buy_count && *bought <= *entry.max_item_buy_count)) {
                // The offer carries the name from the trade list, because on_receive_fields looks
                // the entry up by the offer's item name to count the purchase.
                if (auto offer = create_offer(OFFER_BUY, name, &b.price, b.min_buyable_item_price,
                                              b.min_buyable_item_count))
                    offers.buy.push_back(std::move(*offer));
                entry.last_offer_type = std::string(OFFER_BUY);
            } else {
                entry.item_bought_count = 0;
            }
        }
    }
    return offers;
}

// For a buy offer the caller supplies the price and what one piece costs; for a sale both are
// ignored and the item's own price is looked up.
std::optional<TradeOffer> Trade::create_offer(std::string_view offer_type, const std::string& item,
                                              const Price* price, double buying_price, int count) const {
    if (offer_type == OFFER_BUY) {
        if (!price)
            return std::nullopt;
        // The price is for the whole count: 4 pieces at 0.25 each cost 1 of the tier's currency.
        return TradeOffer{.offer_type = std::string(OFFER_BUY),
                          .item = item_string(item, count),
                          .price = {item_string(price->tier, whole(count * buying_price))}};
    }
    const Price* own = keldrin_.prices.get(item);
    if (!own) {
        keldrin_.engine.log.write(KeldrinLog::WARNING, "Found nil price for item: \"{}\"", item);
        return std::nullopt;
    }
    // Nothing sells for less than one piece of its currency.
    const double one = std::max(1.0, own->count);
    return TradeOffer{.offer_type = std::string(OFFER_SELL),
                      .item = item_string(item, count),
                      .price = {item_string(own->tier, whole(one * count))}};
}

// Unlike the generated offers, this one may ask for several payments. Its type is OFFER_SELL, so
// perform_trade takes each of them from the player and gives the one item.
TradeOffer Trade::create_custom_sell_trade_offer(std::string option_prompt, std::string dialogue_prompt,
                                                 std::string button_prompt, std::string item,
                                                 std::vector<std::string> price) {
    return {.offer_type = std::string(OFFER_SELL),
            .item = std::move(item),
            .price = std::move(price),
            .option_prompt = std::move(option_prompt),
            .dialogue_prompt = std::move(dialogue_prompt),
            .button_prompt = std::move(button_prompt)};
}

// Gives the first offer of the type, or null when there is none or it lacks an item or a price.
// The pointer leads into the trader's list and must not be kept once the offers are generated
// again.
const TradeOffer* Trade::casual_offer(const TraderData& trader, std::string_view offer_type) {
    const std::vector<TradeOffer>& offers = offer_type == OFFER_BUY ? trader.buy_offers : trader.sell_offers;
    if (offers.empty() || offers.front().item.empty() || offers.front().price.empty())
        return nullptr;
    return &offers.front();
}

// The forms.

void Trade::show_trade_offer_formspec(Villager& villager, Player& player, std::string_view offer_type) {
    // Without a usable offer no form opens and nothing is recorded for the player.
    const TradeOffer* found = casual_offer(villager.record.trader_data, offer_type);
    if (!found)
        return;
    const TradeOffer& offer = *found;
    const bool buys = offer_type == OFFER_BUY;
    Form form({8, 4});
    form.append(keldrin_.form_prefix);
    form.label({0.5, 0.2},
               villager.record.npc_name + (buys ? " offers to buy from you" : " wants to sell to you"));
    form.item_image_button({2, 1.2, 1, 1}, offer.item, "item");
    form.label({3.65, 1.5}, "for");
    form.item_image_button({5, 1.2, 1, 1}, offer.price.front(), "price");
    form.exit_button({1, 3, 2.8, 0.5}, "yes_option", buys ? "Sell" : "Buy");
    form.exit_button({4.2, 3, 2.8, 0.5}, "no_option", NEGATIVE_ANSWER_LABEL);
    // Recorded under the player's name, where a newer single offer takes the place of an older
    // one. on_receive_fields finds both the offer and the villager here, as the answer itself only
    // names the pressed button.
    single_trade_offer_[player.player_name()] = {offer, villager.ref()};
    player.show_form(std::string(trade_form::single), form);
}

void Trade::show_dedicated_trade_formspec(Villager& villager, Player& player, std::string_view offer_type) {
    const TraderData& trader = villager.record.trader_data;
    const bool buys = offer_type == OFFER_BUY;
    const std::vector<TradeOffer>& offers = buys ? trader.buy_offers : trader.sell_offers;
    Form form({8.9, 8.2});
    form.append(keldrin_.form_prefix);
    form.label({0.3, 0.2}, fmt::format("Click on the price button to {} item", buys ? "sell" : "buy"));
    for (std::size_t i = 0; i < offers.size() && i < DEDICATED_MAX_OFFERS; ++i) {
        const TradeOffer& offer = offers[i];
        // Four offers stand in a row. The sixth, i = 5, comes to row 1 and column 1, at x = 2.45
        // and y = 3.1.
        const std::size_t row = i / 4;
        const double x = 0.3 + 2.15 * static_cast<double>(i % 4);
        const double y = 0.7 + 2.4 * static_cast<double>(row);
        form.box({x, y, 1.95, 2.35}, "#3b2a1acc");
        // The button shows the bare item, and the count is written beside it when it is more than
        // one.
        form.item_image_button({x + 0.5, y + 0.15, 1, 1}, get_item_name(offer.item),
                               fmt::format("item{}", i + 1));
        if (const int count = get_item_count(offer.item); count > 1)
            form.label({x + 1.55, y + 0.45}, std::to_string(count));
        form.label({x + 0.05, y + 1.5}, "Price");
        // Only the price button trades: on_receive_fields looks for "price1", "price2" and so on,
        // and pays no heed to the item buttons. These numbers must stay the offer's index plus one
        // on both sides.
        if (!offer.price.empty())
            form.item_image_button({x + 1.0, y + 1.3, 1, 1}, offer.price.front(),
                                   fmt::format("price{}", i + 1));
    }
    if (offers.empty()) {
        // The form stands even so, and says why it holds no goods rather than showing an empty grid.
        form.label({0.3, 1.2}, villager.record.npc_name +
                                   (buys ? " is buying nothing today." : " has nothing to sell today."));
        form.label({0.3, 1.7}, "Come back another time.");
    }
    form.exit_button({3.2, 7.75, 2.5, 0.5}, "exit", NEGATIVE_ANSWER_LABEL);
    // The offer type is kept with the list, because on_receive_fields needs it to choose which
    // count to raise and which form to show again.
    trade_offers_[player.player_name()] = {std::string(offer_type), offers, villager.ref()};
    player.show_form(std::string(trade_form::dedicated), form);
}

// Shows an offer with its own prompts: dialogue_prompt as the villager's words and button_prompt
// on the button that accepts. The answer comes back through the same yes and no fields as a casual
// offer.
void Trade::show_custom_trade_offer(Villager& villager, Player& player, const TradeOffer& offer) {
    Form form({8, 4});
    form.append(keldrin_.form_prefix);
    form.label({0.5, 0.2}, villager.record.npc_name + ": " + offer.dialogue_prompt);
    const std::size_t payments = std::min<std::size_t>(offer.price.size(), 4);
    Vec2 last{0.5, 1.3};
    for (std::size_t i = 0; i < payments; ++i) {
        last = payment_cell(i, payments);
        form.item_image_button({last.x, last.y, 1, 1}, offer.price[i], fmt::format("price{}", i + 1));
    }
    // The goods stand to the right of the payments. Four payments fill two columns, which end at
    // 2.9, and the height of 1.35 lies midway between their rows at 0.8 and 1.9. For two payments,
    // last.x is 2.7, so the goods come to x = 5.1.
    const double after = (payments == 4 ? 0.5 + 2.4 : last.x + 1.2);
    const double row = payments == 4 ? 1.35 : 1.3;
    form.label({after + 0.2, row + 0.3}, "for");
    form.item_image_button({after + 1.2, row, 1, 1}, offer.item, "item");
    form.exit_button({1, 3.2, 2.8, 0.5}, "yes_option", offer.button_prompt);
    form.exit_button({4.2, 3.2, 2.8, 0.5}, "no_option", NEGATIVE_ANSWER_LABEL);
    custom_trade_offer_[player.player_name()] = {offer, villager.ref()};
    player.show_form(std::string(trade_form::custom), form);
}

// The exchange.

bool Trade::perform_trade(Villager& villager, const std::string& player_name, const TradeOffer& offer) {
    // The player is looked up by name and may be gone by now; in that case, or with an incomplete
    // offer, nothing is exchanged or said. True is returned only after both inventories have been
    // written.
    Player* player = keldrin_.players.find(player_name);
    if (!player || offer.price.empty() || offer.item.empty())
        return false;
    const Content& content = keldrin_.content;
    const std::string& npc = villager.record.npc_name;
    const auto say = [&](std::string_view text) { keldrin_.chat(npc, player_name, text); };
    // Aliases are resolved so that the player's inventory is searched by the item's current name.
    const auto stack_of = [&](const std::string& text) {
        ItemStack stack(text);
        content.resolve_alias(stack);
        return stack;
    };
    const ItemStack goods = stack_of(offer.item);
    std::vector<ItemStack> payments;
    for (const std::string& text : offer.price)
        payments.push_back(stack_of(text));

    // Both sides are worked on copies, and only written back once every part of the exchange fits.
    Inventory mine = player->inventory;
    // The slot helpers work on a whole villager record, so an otherwise blank one carries the
    // copied inventory.
    VillagerRecord theirs;
    theirs.inventory = villager.record.inventory;
    const bool villager_buys = offer.offer_type == OFFER_BUY;
    if (villager_buys) {
        if (!mine.contains_item("main", goods)) {
            say("Looks like you don't have what I want to buy...");
            return false;
        }
        // Each payment is tried alone and with the goods still in place, so a slot that the goods
        // would free does not count as room.
        for (const ItemStack& payment : payments)
            if (!mine.room_for_item("main", payment)) {
                say("Looks like you can't get what I'm giving you for payment!");
                return false;
            }
        for (const std::string& payment : offer.price)
            if (!take_across_slots(theirs, get_item_name(payment), get_item_count(payment))) {
                say("I can't pay that much right now. Come back another time!");
                return false;
            }
        // The payment has already left the copy, so a slot it emptied can take the goods.
        if (!add_item_to_inventory(theirs, get_item_name(offer.item), get_item_count(offer.item))) {
            say("I have no room left for that, sorry.");
            return false;
        }
        mine.remove_item("main", goods);
        // The room check above looked at the payments one by one. Here they go in together, and
        // anything left over refuses the trade.
        for (const ItemStack& payment : payments)
            if (!mine.add_item("main", payment).empty()) {
                say("Looks like you can't get what I'm giving you for payment!");
                return false;
            }
    } else {
        for (const ItemStack& payment : payments) {
            if (!mine.contains_item("main", payment)) {
                say("Looks like you don't have what I'm asking for!");
                return false;
            }
            if (!mine.room_for_item("main", goods)) {
                say("Looks like you can't carry anything else...");
                return false;
            }
        }
        // The goods leave the villager before the payment comes in, so their slot can be used for
        // it.
        if (!take_across_slots(theirs, get_item_name(offer.item), get_item_count(offer.item))) {
            say("Oh, I seem to have run out of that. Sorry!");
            return false;
        }
        for (const std::string& payment : offer.price)
            if (!add_item_to_inventory(theirs, get_item_name(payment), get_item_count(payment))) {
                say("I have no room left for that, sorry.");
                return false;
            }
        // Two payments of one item are each there alone, but not always both together.
        for (const ItemStack& payment : payments)
            if (mine.remove_item("main", payment).count() < payment.count()) {
                // remove_item gives back what it really took. If the player holds 3 and two
                // payments ask for 2 each, both pass the check above, but the second removal
                // yields only 1.
                say("Looks like you don't have what I'm asking for!");
                return false;
            }
        if (!mine.add_item("main", goods).empty()) {
            say("Looks like you can't carry anything else...");
            return false;
        }
    }
    // No step after this point can refuse, so both sides change together or not at all. Only the
    // player's "main" list is written back.
    player->inventory.set_list("main", mine.list("main"));
    villager.record.inventory = theirs.inventory;
    say("Thank you!");
    return true;
}

// Tells whether the offer last recorded for this player under the given form came from this
// villager. on_receive_fields leaves the record in place after an answer, so a match alone does
// not show that the form is still open.
bool Trade::shows(const Player& player, std::string_view form_name, const ObjectRef& villager) const {
    const auto holds = [&](const auto& answers) {
        const auto found = answers.find(player.player_name());
        return found != answers.end() && found->second.npc == villager;
    };
    if (form_name == trade_form::single)
        return holds(single_trade_offer_);
    if (form_name == trade_form::dedicated)
        return holds(trade_offers_);
    if (form_name == trade_form::custom)
        return holds(custom_trade_offer_);
    return false;
}

// Returns true only when a dedicated trade went through and its form was shown again; a casual or
// custom trade gives false even when it succeeds.
bool Trade::on_receive_fields(Player& player, const std::string& form_name, const Fields& fields) {
    const std::string name = player.player_name();
    Conversation& conversation = keldrin_.conversation;
    if (form_name == trade_form::single || form_name == trade_form::custom) {
        auto& answers = form_name == trade_form::single ? single_trade_offer_ : custom_trade_offer_;
        const auto found = answers.find(name);
        if (found == answers.end())
            return false;
        const SingleAnswer answer = found->second;
        auto* villager = answer.npc.as<Villager>();
        // Gone meanwhile: nothing is taken into a villager that is no longer saved.
        if (!villager)
            return false;
        // The villager is released whichever way the form was left, including closing it without
        // pressing either button.
        conversation.release(player, *villager);
        if (fields.has("yes_option"))
            perform_trade(*villager, name, answer.trade_offer);
        else if (fields.has("no_option"))
            keldrin_.players.send_chat(name, "Talk to me if you change your mind!");
        return false;
    }
    if (form_name != trade_form::dedicated)
        return false;
    const auto found = trade_offers_.find(name);
    if (found == trade_offers_.end())
        return false;
    // The copy is needed: showing the form again below overwrites this player's entry in
    // trade_offers_, while the loop is still using the offer and its type.
    const DedicatedAnswer answer = found->second;
    auto* villager = answer.npc.as<Villager>();
    if (!villager)
        return false;
    conversation.release(player, *villager);
    for (std::size_t i = 0; i < answer.offers.size(); ++i) {
        // The first price button found in the fields is the only one handled, since both outcomes
        // of the trade return. With none pressed, the villager has just been released.
        if (!fields.has(fmt::format("price{}", i + 1)))
            continue;
        const TradeOffer& offer = answer.offers[i];
        if (!perform_trade(*villager, name, offer)) {
            player.close_form(trade_form::dedicated);
            conversation.release(player, *villager);
            return false;
        }
        VillagerRecord& self = villager->record;
        // The villager was released above, but its form is about to open again, so it goes back to
        // waiting for input.
        keldrin_.engine.set_input_wait_state(self);
        // An item that is not in the trade list under exactly this name is still traded, but not
        // counted.
        const auto listed = self.trader_data.trade_list.find(get_item_name(offer.item));
        if (listed != self.trader_data.trade_list.end()) {
            std::optional<int>& count = answer.offers_type == OFFER_BUY ? listed->second.item_bought_count
                                                                        : listed->second.item_sold_count;
            // A count that was never set starts from zero, so the first trade makes it 1.
            count = count.value_or(0) + 1;
        }
        // This has to follow the count, because the new offers depend on it. With a sell limit of
        // 3, the third sale raises the count to 3, and the item is missing from the form shown
        // next.
        generate_trade_offers_by_status(self);
        show_dedicated_trade_formspec(*villager, player, answer.offers_type);
        return true;
    }
    return false;
}

}  // namespace tessalune::keldrin
