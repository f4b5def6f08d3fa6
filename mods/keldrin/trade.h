// How villagers trade. Each has a trader status: "none" deals only in its custom offers, "casual" keeps one
// buy and one sell offer that change every minute, and "trader", a dedicated trader, deals in the items of
// its trade list, up to 12 offers a side. Offers are built from the villager's inventory and the price table
// (prices.h); a player takes them in three forms, and the exchange moves goods and payment between the
// player's "main" list and the villager's inventory in one step, or nothing at all.
//
//     trade.generate_trade_offers_by_status(villager.record);
//     trade.show_trade_offer_formspec(villager, player, OFFER_BUY);
#pragma once

#include <map>

#include "engine/content/object_ref.h"
#include "mods/keldrin/prices.h"
#include "mods/keldrin/villager_record.h"

namespace tessalune {
class Player;
struct Fields;
}  // namespace tessalune

namespace tessalune::keldrin {

class Keldrin;
class Villager;

namespace trade_status {
constexpr std::string_view NONE = "none";
constexpr std::string_view CASUAL = "casual";
constexpr std::string_view TRADER = "trader";
}  // namespace trade_status

constexpr std::string_view OFFER_BUY = "buy";
constexpr std::string_view OFFER_SELL = "sell";

/// A dedicated trader buys an item again up to this count, more only under a larger purchase limit.
constexpr int DEDICATED_MAX_BUY_AMOUNT = 5;
/// The most offers a dedicated trader makes on each side, which fill its form.
constexpr std::size_t DEDICATED_MAX_OFFERS = 12;
constexpr std::string_view CUSTOM_TRADES_PROMPT_TEXT = "Hi there, how can I help you today?";
/// A villager buys at this share of the price.
constexpr double BUY_PRICE_FACTOR = 0.5;

namespace trade_form {
constexpr std::string_view single = "keldrin:trade_offer";
constexpr std::string_view dedicated = "keldrin:dedicated_trading_offers";
constexpr std::string_view custom = "keldrin:custom_trade_offer";
}  // namespace trade_form

/// Currency that a villager holds.
struct CurrencyHolding {
    std::string name;
    int count = 0;
};

struct DedicatedOffers {
    std::vector<TradeOffer> sell, buy;
};

class Trade {
public:
    explicit Trade(Keldrin& keldrin) : keldrin_(keldrin) {}

    /// The casual buy, casual sell and dedicated trade lines, which take keys 1 to 3. At load, first.
    void register_dialogues();

    /// "none" 2 in 10, "casual" 5 in 10, "trader" 3 in 10.
    std::string get_random_trade_status();
    /// Both offer lists anew for the villager's status; another status leaves them.
    void generate_trade_offers_by_status(VillagerRecord& self);
    /// Tier 3, 2, then 1, each as much as the first slot that holds it has: what its offers can pay.
    std::vector<CurrencyHolding> get_currencies_in_inventory(const VillagerRecord& self) const;
    std::optional<TradeOffer> get_casual_trade_offer(const VillagerRecord& self, std::string_view offer_type);
    DedicatedOffers get_dedicated_trade_offers(VillagerRecord& self);
    /// None for a sell offer of an item without a price. A buy offer pays `count` times `buying_price`.
    std::optional<TradeOffer> create_offer(std::string_view offer_type, const std::string& item,
                                           const Price* price, double buying_price, int count) const;
    static TradeOffer create_custom_sell_trade_offer(std::string option_prompt, std::string dialogue_prompt,
                                                     std::string button_prompt, std::string item,
                                                     std::vector<std::string> price);

    /// The offer that the casual trade form shows for the type: the first, when it has an item and a price.
    /// The talk offers a casual trade only where this has one, so that the form never closes on nothing.
    static const TradeOffer* casual_offer(const TraderData& trader, std::string_view offer_type);

    // The forms.

    /// The villager's `casual_offer` of the type; nothing without one.
    void show_trade_offer_formspec(Villager& villager, Player& player, std::string_view offer_type);
    /// All its buy or all its sell offers, also none.
    void show_dedicated_trade_formspec(Villager& villager, Player& player, std::string_view offer_type);
    void show_custom_trade_offer(Villager& villager, Player& player, const TradeOffer& offer);

    /// Moves the goods and the payment both ways, or nothing: false, with the reason in chat.
    bool perform_trade(Villager& villager, const std::string& player_name, const TradeOffer& offer);

    /// Whether the form of that name, one of the three, shows the villager's offers to the player.
    bool shows(const Player& player, std::string_view form_name, const ObjectRef& villager) const;

    /// The answer to one of the three forms; true only where it claims the submission.
    bool on_receive_fields(Player& player, const std::string& form_name, const Fields& fields);

private:
    struct SingleAnswer {
        TradeOffer trade_offer;
        ObjectRef npc;
    };
    struct DedicatedAnswer {
        std::string offers_type;
        std::vector<TradeOffer> offers;
        ObjectRef npc;
    };

    Keldrin& keldrin_;
    /// By player name, in memory; each replaced by the next form of its kind.
    std::map<std::string, SingleAnswer, std::less<>> single_trade_offer_;
    std::map<std::string, DedicatedAnswer, std::less<>> trade_offers_;
    std::map<std::string, SingleAnswer, std::less<>> custom_trade_offer_;
};

}  // namespace tessalune::keldrin
