/*
 * Runs a conversation from choosing a line to acting on the player's answer. `start_dialogue`
 * draws until a line is accepted, and `process_dialogue` sets the villager waiting, says the text
 * and shows a form if there are answers. The form's answers are kept by player name, and
 * `on_receive_fields` looks them up when the form comes back. The rule throughout is that a
 * waiting villager must be made ready again on each way out, which `release` does unless the
 * player's open form still belongs to it.
 */
#include "mods/keldrin/dialogue_forms.h"

#include "engine/objects/player.h"
#include "mods/keldrin/inventory.h"
#include "mods/keldrin/keldrin.h"
#include "mods/keldrin/villager.h"

namespace tessalune::keldrin {

namespace {

/// Out of 100: trade up to the first, an ordinary line up to the second, and a hint above it.
constexpr int trade_roll_up_to = 29;
// Rolls 1 to 29 lead to trade, 30 to 89 to an ordinary line and 90 to 100 to a hint: 29, 60 and 11
// chances in 100.
constexpr int line_roll_up_to = 89;

constexpr double button_width = 6;
constexpr double button_height = 0.5;
// Measured from top to top, so 0.2 is left between buttons 0.5 high.
constexpr double button_spacing = 0.7;

/// Whether the villager holds the flag's value: a flag it never had holds for false, 0 and any other value
/// that is not true or above 0.
bool flag_holds(const VillagerRecord& self, const DialogueFlag& flag) {
    // A villager that never had the flag passes a line that wants false or 0 and fails one that
    // wants true or 3.
    const Value held = get_flag(self, flag.name);
    if (!held.is_nothing())
        return held == flag.value;
    if (flag.value.flag() == true)
        return false;
    if (const std::optional<double> number = flag.value.number())
        return *number <= 0;
    return true;
}

}  // namespace

// The line must carry all of the entry's tags, and the one registered first wins. A failed search
// is not cached, so a line registered later can still be found. A cached key stays valid because
// the registry only grows.
std::optional<int> Conversation::get_cached_dialogue_key(const CacheKey& entry) {
    if (const auto found = cache_.find(entry.name); found != cache_.end())
        return found->second;
    Tags tags;
    // An empty tag is a gap in the entry; searched for, it would rule out every line that does not
    // carry an empty tag.
    for (const std::string_view tag : entry.tags)
        if (!tag.empty())
            tags.emplace_back(tag);
    const std::vector<int> keys = keldrin_.dialogue.search_dialogue_by_tags(tags, true);
    if (keys.empty())
        return std::nullopt;
    cache_[std::string(entry.name)] = keys.front();
    return keys.front();
}

void Conversation::start_dialogue(Villager& villager, Player& player, bool show_married_dialogue) {
    // Only a line whose flag does not hold asks for another try, and each try draws afresh.
    for (int tries = 0; tries < DIALOGUE_CHOICE_TRIES; ++tries)
        if (choose_and_process(villager, player, show_married_dialogue))
            return;
    // Nothing that it could say was accepted: it says nothing, and goes on with its day.
    release(player, villager);
}

// Returns false when the drawn line was refused and another draw is worth making. Married and
// dedicated trader lines return true whatever came of them, as a new try would pick the same line.
bool Conversation::choose_and_process(Villager& villager, Player& player, bool show_married_dialogue) {
    VillagerRecord& self = villager.record;
    const std::string name = player.player_name();
    Random& random = keldrin_.random;
    if (show_married_dialogue && Relationships::get_relationship_phase(self, name) == "phase6") {
        process_dialogue(villager, keldrin_.relationships.MARRIED_NPC_DIALOGUE, name);
        return true;
    }
    const TraderData& trader = self.trader_data;
    std::optional<int> key;
    std::optional<Dialogue> built;
    const auto normal_line = [&]() -> std::optional<int> {
        if (self.dialogues.normal.empty())
            return std::nullopt;
        return random.pick(self.dialogues.normal);
    };
    if (trader.trader_status == trade_status::TRADER) {
        // Without such a line the key stays empty, and the fallback further down takes over.
        if (const std::optional<int> dedicated =
                get_cached_dialogue_key(cache_keys::DEDICATED_TRADER_DIALOGUE)) {
            process_dialogue(villager, *dedicated, name);
            return true;
        }
    } else {
        const int roll = random.integer(1, 100);
        if (roll <= trade_roll_up_to) {
            const bool custom = !trader.custom_trades.empty();
            if (trader.trader_status == trade_status::NONE) {
                if (custom)
                    built = create_custom_trade_options(villager, player);
                else
                    key = normal_line();
            } else if (trader.trader_status == trade_status::CASUAL) {
                // It speaks only of the trades it has: "I have some items to sell" from a villager with
                // nothing to sell would open no form. With every kind on hand this is an even draw of all.
                enum class Casual { buy, sell, custom };
                // Listing only the kinds on hand keeps the draw even: with buy and custom trades,
                // each has one chance in two.
                std::vector<Casual> kinds;
                if (Trade::casual_offer(trader, OFFER_BUY))
                    kinds.push_back(Casual::buy);
                if (Trade::casual_offer(trader, OFFER_SELL))
                    kinds.push_back(Casual::sell);
                if (custom)
                    kinds.push_back(Casual::custom);
                if (kinds.empty())
                    key = normal_line();
                else if (const Casual which = kinds[std::size_t(random.integer(1, int(kinds.size())) - 1)];
                         which == Casual::buy)
                    key = get_cached_dialogue_key(cache_keys::CASUAL_BUY_DIALOGUE);
                else if (which == Casual::sell)
                    key = get_cached_dialogue_key(cache_keys::CASUAL_SELL_DIALOGUE);
                else
                    built = create_custom_trade_options(villager, player);
            } else {
                key = normal_line();
            }
        } else if (roll <= line_roll_up_to) {
            key = normal_line();
        } else {
            const bool hints = self.gift_data.enable_gift_items_hints;
            keldrin_.engine.log.engine().info("Self gift data enable: {}", hints);
            // One of the four hint slots is drawn, filled or not; an empty one leaves no key and
            // ends at the fallback.
            key =
                hints ? self.dialogues.hints[static_cast<std::size_t>(random.integer(0, 3))] : normal_line();
        }
    }
    // A built line is not in the registry and has no key, so it is passed as it is, ahead of the
    // key checks.
    if (built)
        return process_dialogue(villager, *built, name);
    // Covers an empty draw as well as a saved key that no line has. If the fallback is missing
    // too, the villager is released, and true stops further tries.
    if (!key || !keldrin_.dialogue.find(*key))
        key = fallback_key;
    if (!key) {
        release(player, villager);
        return true;
    }
    return process_dialogue(villager, *key, name);
}

bool Conversation::process_dialogue(Villager& villager, int key, const std::string& player_name) {
    const Dialogue* dialogue = keldrin_.dialogue.find(key);
    if (!dialogue) {
        // A key that no line has says nothing.
        if (Player* player = keldrin_.players.find(player_name))
            release(*player, villager);
        return true;
    }
    return process_dialogue(villager, *dialogue, player_name);
}

// The villager is set waiting first, so each return below must either make it ready or leave a
// form open that will. False means that the flag refused the line, and nothing has been said by
// then.
bool Conversation::process_dialogue(Villager& villager, const Dialogue& dialogue,
                                    const std::string& player_name) {
    VillagerRecord& self = villager.record;
    keldrin_.engine.set_input_wait_state(self);
    Player* player = keldrin_.players.find(player_name);
    if (dialogue.flag && !flag_holds(self, *dialogue.flag)) {
        // `release` needs a player to look at; without one no form can be open, so the villager is
        // made ready directly.
        if (player)
            release(*player, villager);
        else
            keldrin_.engine.set_ready_state(self);
        return false;
    }
    if (!dialogue.text.empty())
        keldrin_.chat(self.npc_name, player_name, dialogue.text);
    // A list of answers that is present but empty still gets a form, with the dismiss button
    // alone.
    if (!dialogue.responses || !player) {
        if (player)
            release(*player, villager);
        else
            keldrin_.engine.set_ready_state(self);
        return true;
    }
    show_options_dialogue(villager, dialogue, NEGATIVE_ANSWER_LABEL, player_name);
    return true;
}

// Must run before the stored entry is overwritten and the new form shown, since it compares the
// old entry with the form still open. A villager that follows itself is left waiting.
void Conversation::replacing(Player& player, std::string_view form_name, const ObjectRef& previous,
                             const Villager& next) {
    // A form that replaces one of the same name sends no "quit", so its villager would wait for good.
    const auto& open = *player.open_form();
    if (!open || open->name != form_name || previous == next.ref())
        return;
    if (auto* before = previous.as<Villager>())
        keldrin_.engine.set_ready_state(before->record);
}

void Conversation::show_options_dialogue(Villager& villager, const Dialogue& dialogue,
                                         std::string_view dismiss_label, const std::string& player_name) {
    Player* player = keldrin_.players.find(player_name);
    if (!player)
        return;
    // Copied into the stored entry below, because a line built for this conversation is gone
    // before the player answers.
    const std::vector<Response> responses = dialogue.responses.value_or(std::vector<Response>{});
    // One row more than the answers, for the dismiss button. Two answers give 0.7 * 3 + 0.4 = 2.5,
    // with buttons at 0.2, 0.9 and 1.6.
    const double height = button_spacing * static_cast<double>(responses.size() + 1) + 0.4;
    Form form({7, height});
    form.append(keldrin_.form_prefix);
    double y = 0.2;
    // Names count from 1, and `on_receive_fields` rebuilds them from the same positions, so the
    // stored answers must keep this order.
    for (std::size_t i = 0; i < responses.size(); ++i, y += button_spacing)
        form.exit_button({0.5, y, button_width, button_height}, fmt::format("opt{}", i + 1),
                         responses[i].text);
    form.exit_button({0.5, y, button_width, button_height}, "exit", dismiss_label);

    if (const auto found = dialogue_results_.options_dialogue.find(player_name);
        found != dialogue_results_.options_dialogue.end())
        replacing(*player, dialogue_form::options, found->second.npc, villager);
    dialogue_results_.options_dialogue[player_name] = {
        villager.ref(), dialogue.dialogue_type == dialogue_type::married,
        dialogue.dialogue_type == dialogue_type::custom_trade, responses};
    player->show_form(std::string(dialogue_form::options), form);
}

// The villager waits until the form comes back; if the player is gone, it is made ready at once
// and neither callback runs.
void Conversation::show_yes_no_dialogue(Villager& villager, std::string_view prompt,
                                        std::string_view yes_label, std::function<void()> yes,
                                        std::string_view no_label, std::function<void()> no,
                                        const std::string& player_name) {
    keldrin_.engine.set_input_wait_state(villager.record);
    Player* player = keldrin_.players.find(player_name);
    if (!player) {
        keldrin_.engine.set_ready_state(villager.record);
        return;
    }
    Form form({7, 3});
    form.append(keldrin_.form_prefix);
    form.label({0.5, 0.1}, prompt);
    form.exit_button({0.5, 1.0, button_width, button_height}, "yes_option", yes_label);
    form.exit_button({0.5, 1.8, button_width, button_height}, "no_option", no_label);
    if (const auto found = dialogue_results_.yes_no_dialogue.find(player_name);
        found != dialogue_results_.yes_no_dialogue.end())
        replacing(*player, dialogue_form::yes_no, found->second.npc, villager);
    dialogue_results_.yes_no_dialogue[player_name] = {villager.ref(), std::move(yes), std::move(no)};
    player->show_form(std::string(dialogue_form::yes_no), form);
}

Dialogue Conversation::create_option_dialogue(std::string prompt, const std::vector<std::string>& options,
                                              std::vector<std::function<void(Villager&, Player&)>> actions) {
    std::vector<Response> responses;
    // An option without an action gets an empty one, and choosing it does nothing; actions beyond
    // the options are dropped. These answers skip registration, so they carry no ids.
    for (std::size_t i = 0; i < options.size(); ++i)
        responses.push_back({.text = options[i],
                             .action_type = "function",
                             .action = i < actions.size() ? std::move(actions[i]) : nullptr});
    return {.text = std::move(prompt), .responses = std::move(responses)};
}

Dialogue Conversation::create_custom_trade_options(Villager& villager, Player& /*player*/) {
    const std::vector<TradeOffer>& offers = villager.record.trader_data.custom_trades;
    std::vector<std::string> options;
    std::vector<std::function<void(Villager&, Player&)>> actions;
    for (const TradeOffer& offer : offers) {
        options.push_back(offer.button_prompt);
        // The offer is captured by value, so the button keeps its terms even if the villager's
        // list changes while the form is open.
        actions.emplace_back(
            [offer](Villager& v, Player& p) { v.keldrin.trade.show_custom_trade_offer(v, p, offer); });
    }
    // A single offer brings its own prompt; several share the general one.
    const std::string prompt =
        offers.size() == 1 ? offers.front().option_prompt : std::string(CUSTOM_TRADES_PROMPT_TEXT);
    Dialogue dialogue = create_option_dialogue(prompt, options, std::move(actions));
    // This type makes `on_receive_fields` treat the answers as trades, with no release after the
    // action.
    dialogue.dialogue_type = dialogue_type::custom_trade;
    return dialogue;
}

// Makes the villager ready unless the player is still looking at a form of its own: options,
// yes/no or trade. This lets callers use it after an action without knowing whether that action
// opened another form.
void Conversation::release(Player& player, Villager& villager) {
    const auto& open = *player.open_form();
    if (open) {
        const ObjectRef me = villager.ref();
        const std::string& name = open->name;
        const std::string& who = player.player_name();
        // The stored entry alone proves nothing, as it outlives its form; the open form's name has
        // to match as well.
        const auto holds = [&](const auto& answers) {
            const auto found = answers.find(who);
            return found != answers.end() && found->second.npc == me;
        };
        if ((name == dialogue_form::options && holds(dialogue_results_.options_dialogue)) ||
            (name == dialogue_form::yes_no && holds(dialogue_results_.yes_no_dialogue)) ||
            keldrin_.trade.shows(player, name, me))
            return;
    }
    keldrin_.engine.set_ready_state(villager.record);
}

// Every path returns false, handled or not. The stored entry is found by the player's name, and
// its villager may have gone since the form was shown, in which case the answer is dropped.
bool Conversation::on_receive_fields(Player& player, const std::string& form_name, const Fields& fields) {
    const std::string& name = player.player_name();
    if (form_name == dialogue_form::yes_no) {
        const auto found = dialogue_results_.yes_no_dialogue.find(name);
        if (found == dialogue_results_.yes_no_dialogue.end())
            return false;
        // Copied because a callback may show another yes/no form, which overwrites the entry while
        // its function is still running.
        const YesNoAnswer answer = found->second;
        auto* villager = answer.npc.as<Villager>();
        if (!villager)
            return false;
        // Comes before the callbacks: one that asks again sets the villager waiting anew. Closing
        // the form without a choice only releases it.
        release(player, *villager);
        if (fields.has("yes_option") && answer.yes_callback)
            answer.yes_callback();
        else if (fields.has("no_option") && answer.no_callback)
            answer.no_callback();
        return false;
    }
    if (form_name != dialogue_form::options)
        return false;
    const auto found = dialogue_results_.options_dialogue.find(name);
    if (found == dialogue_results_.options_dialogue.end())
        return false;
    // The answer's actions may show the next form, which replaces this entry.
    const OptionsAnswer answer = found->second;
    auto* villager = answer.npc.as<Villager>();
    if (!villager)
        return false;
    // An answer may still follow in the same fields; a follow-up line then sets the villager
    // waiting again.
    if (fields.has("exit") || fields.quit())
        release(player, *villager);
    // Only numbers within the stored answers are looked for, so any other "opt" field is ignored.
    for (std::size_t i = 0; i < answer.options.size(); ++i) {
        if (!fields.has(fmt::format("opt{}", i + 1)))
            continue;
        const Response& chosen = answer.options[i];
        if (chosen.action_type == "dialogue") {
            // A follow-up refused by its flag is not drawn again: the villager is released there
            // and the talk ends.
            if (chosen.dialogue)
                process_dialogue(*villager, *chosen.dialogue, name);
        } else if (chosen.action_type == "function" && chosen.action) {
            // Married and trade answers leave the villager's state to their action; only the plain
            // branch releases it afterwards.
            if (answer.is_married_dialogue) {
                // A spouse no more: the married answers are not theirs to give.
                if (Relationships::get_relationship_phase(villager->record, name) == "phase6")
                    chosen.action(*villager, player);
            } else if (answer.is_custom_trade_dialogue) {
                keldrin_.engine.log.engine().info("Player response: {}", chosen.text);
                chosen.action(*villager, player);
            } else {
                // The chosen answer's own action: two follow-ups at one depth share their ids.
                chosen.action(*villager, player);
                // Looked up again, because the action may have removed the villager. If it opened
                // a form for this villager, `release` keeps it waiting.
                if (auto* still = answer.npc.as<Villager>())
                    release(player, *still);
            }
        }
        // One answer is taken for each form sent, the lowest numbered if several are set.
        break;
    }
    return false;
}

}  // namespace tessalune::keldrin
