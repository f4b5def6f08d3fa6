// What the villagers' core asks of their social life: gifts, talk, trade. Each is a function that the social
// life replaces as it loads; until then each gives the plain answer: no gift items, the trader status "none"
// and no offers, and a talk that says nothing and leaves the villager ready.
#pragma once

#include <array>
#include <functional>

#include "mods/keldrin/villager_record.h"

namespace tessalune {
class Player;
}

namespace tessalune::keldrin {

class Villager;

/// The gift question's buttons.
constexpr std::string_view POSITIVE_GIFT_ANSWER_PREFIX = "Yes, give ";
constexpr std::string_view NEGATIVE_ANSWER_LABEL = "Nevermind";

/// The points up to which a relationship is in each phase; beyond the last it is "phase6", married.
struct RelationshipPhase {
    std::string_view phase;
    double limit;
};
constexpr RelationshipPhase RELATIONSHIP_PHASE[] = {
    {"phase1", 10}, {"phase2", 25}, {"phase3", 45}, {"phase4", 70}, {"phase5", 100}};

/// Two item names, either of which may be missing.
using GiftPair = std::array<std::optional<std::string>, 2>;

struct SocialLife {
    /// The liked items of a gender in a relationship phase, drawn at random.
    std::function<GiftPair(std::string_view gender, std::string_view phase)> select_random_favorite_items =
        [](std::string_view, std::string_view) { return GiftPair{}; };
    std::function<GiftPair(std::string_view gender)> select_random_disliked_items = [](std::string_view) {
        return GiftPair{};
    };
    /// The keys of the lines that hint at or answer a gift of the item, with all of the tags.
    std::function<std::vector<int>(std::string_view item, const std::vector<std::string>& tags)>
        get_dialogues_for_gift_item =
            [](std::string_view, const std::vector<std::string>&) { return std::vector<int>{}; };

    /// The currency of a tier, "tier1" to "tier3".
    std::function<std::string(std::string_view tier)> get_currency_itemstring = [](std::string_view tier) {
        return std::string(tier == "tier1"   ? "default:gold_lump"
                           : tier == "tier2" ? "default:copper_lump"
                                             : "default:iron_lump");
    };
    /// "none", "casual" or "trader".
    std::function<std::string()> get_random_trade_status = [] { return std::string("none"); };
    /// Rebuilds the buy and sell offers for the trader status.
    std::function<void(VillagerRecord&)> generate_trade_offers_by_status = [](VillagerRecord& self) {
        self.trader_data.buy_offers.clear();
        self.trader_data.sell_offers.clear();
    };

    /// Says one line to the player, or opens a form; the villager waits while a form is open.
    std::function<void(Villager&, Player&, bool show_married_dialogue)> start_dialogue = [](Villager&,
                                                                                            Player&, bool) {};
    /// The talk's share of the relationship.
    std::function<void(Villager&, Player&)> dialogue_relationship_update = [](Villager&, Player&) {};
    /// Asks the player a question; the villager waits for the answer. None: nobody is asked about a gift.
    std::function<void(Villager&, std::string prompt, std::string yes_label, std::function<void()> yes,
                       std::string no_label, std::function<void()> no, const std::string& player_name)>
        show_yes_no_dialogue;
    /// Takes or refuses the player's wielded item; false when it was no time for a gift.
    std::function<bool(Villager&, Player&)> receive_gift = [](Villager&, Player&) { return false; };
};

}  // namespace tessalune::keldrin
