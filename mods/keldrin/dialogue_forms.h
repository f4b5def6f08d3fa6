// What a villager says when a player talks to it, and the two forms of its conversations. The choice comes
// first: the married greeting for a spouse, the trade line of a dedicated trader, and otherwise, by a roll, a
// trade line, one of its own lines or a hint at a gift it would like. A line is said in chat; a line with
// answers shows them as buttons ("keldrin:options"), and the gift question asks yes or no ("keldrin:yes_no").
//
// While one of its forms is open the villager waits, running nothing; whenever none is left open for it, it
// is ready again. Pending answers are kept per player, in memory, and hold the villager by reference, so an
// answer for a villager that is gone does nothing.
//
//     keldrin.conversation.start_dialogue(villager, player, true);
#pragma once

#include <array>
#include <map>

#include "engine/content/object_ref.h"
#include "mods/keldrin/dialogue.h"

namespace tessalune {
class Player;
struct Fields;
}  // namespace tessalune

namespace tessalune::keldrin {

class Keldrin;

namespace dialogue_type {
constexpr int married = 1;
constexpr int casual_trade = 2;
constexpr int dedicated_trade = 3;
constexpr int custom_trade = 4;
}  // namespace dialogue_type

/// Tags that the packages agree on.
namespace dialogue_tags {
constexpr std::string_view UNISEX = "unisex";
constexpr std::string_view DEFAULT_MARRIED_DIALOGUE = "default_married_dialogue";
constexpr std::string_view GIFT_ITEM_HINT = "gift_item_hint";
constexpr std::string_view GIFT_ITEM_RESPONSE = "gift_item_response";
constexpr std::string_view GIFT_ITEM_LIKED = "gift_item_liked";
constexpr std::string_view GIFT_ITEM_UNLIKED = "gift_item_unliked";
constexpr std::string_view DEFAULT_CASUAL_TRADE = "default_casual_trade_dialogue";
constexpr std::string_view DEFAULT_DEDICATED_TRADE = "default_dedicated_trade_dialogue";
constexpr std::string_view DEFAULT_BUY_OFFER = "buy_offer";
constexpr std::string_view DEFAULT_SELL_OFFER = "sell_offer";
constexpr std::string_view BASIC = "basic";
constexpr std::string_view DEFAULT_FARMER = "default_farmer";
constexpr std::string_view DEFAULT_COOKER = "default_cooker";
}  // namespace dialogue_tags

/// A line found once by its tags and then remembered by name.
struct CacheKey {
    std::string_view name;
    /// An empty tag stands for none.
    std::array<std::string_view, 2> tags;
};
namespace cache_keys {
constexpr CacheKey CASUAL_BUY_DIALOGUE{"CASUAL_BUY_DIALOGUE", {"default_casual_trade_dialogue", "buy_offer"}};
constexpr CacheKey CASUAL_SELL_DIALOGUE{"CASUAL_SELL_DIALOGUE",
                                        {"default_casual_trade_dialogue", "sell_offer"}};
constexpr CacheKey DEDICATED_TRADER_DIALOGUE{"DEDICATED_TRADER_DIALOGUE",
                                             {"default_dedicated_trade_dialogue", ""}};
}  // namespace cache_keys

namespace dialogue_form {
constexpr std::string_view options = "keldrin:options";
constexpr std::string_view yes_no = "keldrin:yes_no";
}  // namespace dialogue_form

/// How often a villager chooses again after a line refused by its flag, before it says nothing.
constexpr int DIALOGUE_CHOICE_TRIES = 10;

class Conversation {
public:
    explicit Conversation(Keldrin& keldrin) : keldrin_(keldrin) {}

    /// The first line with all of the entry's tags, remembered once found; none while there is none.
    std::optional<int> get_cached_dialogue_key(const CacheKey& entry);

    void start_dialogue(Villager& villager, Player& player, bool show_married_dialogue);
    /// False, saying nothing, when the line's flag refuses it.
    bool process_dialogue(Villager& villager, const Dialogue& dialogue, const std::string& player_name);
    bool process_dialogue(Villager& villager, int key, const std::string& player_name);
    void show_options_dialogue(Villager& villager, const Dialogue& dialogue, std::string_view dismiss_label,
                               const std::string& player_name);
    void show_yes_no_dialogue(Villager& villager, std::string_view prompt, std::string_view yes_label,
                              std::function<void()> yes, std::string_view no_label, std::function<void()> no,
                              const std::string& player_name);

    /// A line with one "function" answer for each option.
    static Dialogue create_option_dialogue(std::string prompt, const std::vector<std::string>& options,
                                           std::vector<std::function<void(Villager&, Player&)>> actions);
    /// The choice of the villager's custom offers.
    Dialogue create_custom_trade_options(Villager& villager, Player& player);

    /// The answers to "keldrin:options" and "keldrin:yes_no".
    bool on_receive_fields(Player& player, const std::string& form_name, const Fields& fields);

    /// Makes the villager ready, unless the player has one of its forms open still.
    void release(Player& player, Villager& villager);

    /// What a villager says when it finds nothing else; registered after every other line.
    std::optional<int> fallback_key;

private:
    struct OptionsAnswer {
        ObjectRef npc;
        bool is_married_dialogue = false;
        bool is_custom_trade_dialogue = false;
        std::vector<Response> options;
    };
    struct YesNoAnswer {
        ObjectRef npc;
        std::function<void()> yes_callback, no_callback;
    };

    /// One choice of what to say; false when the line chosen was refused.
    bool choose_and_process(Villager& villager, Player& player, bool show_married_dialogue);
    /// Before a form of the kind replaces another villager's: that one is free again.
    void replacing(Player& player, std::string_view form_name, const ObjectRef& previous,
                   const Villager& next);

    Keldrin& keldrin_;
    std::map<std::string, int, std::less<>> cache_;
    /// By player name, in memory; each replaced by the next form of its kind.
    struct {
        std::map<std::string, OptionsAnswer, std::less<>> options_dialogue;
        std::map<std::string, YesNoAnswer, std::less<>> yes_no_dialogue;
    } dialogue_results_;
};

}  // namespace tessalune::keldrin
