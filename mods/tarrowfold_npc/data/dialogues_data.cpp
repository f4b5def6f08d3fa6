/*
 * Builds the lines of a first meeting and registers them one after another. Plain lines are
 * written in place; the two with replies come from functions that build the tree from the leaves
 * up, where a reply either runs an action or leads to another line. Only the outer line of a tree
 * is registered here. One flag on the villager's record joins two lines: the plea for money asks
 * for it false, the thanks ask for it true, and paying is what turns it.
 */
#include "mods/keldrin/villager.h"
#include "mods/tarrowfold_npc/data/data.h"

namespace tessalune::tarrowfold_npc {

using keldrin::Dialogue;
using keldrin::DialogueFlag;
using keldrin::Response;
using keldrin::Tags;
using keldrin::Villager;

namespace {

/// What the errand costs.
constexpr int money_help_amount = 3;

// `action_type` must agree with the member that is filled: "function" goes with `action`, and
// "dialogue" in `leads_to` goes with `dialogue`.
Response says(std::string text, std::function<void(Villager&, Player&)> action) {
    return {.text = std::move(text), .action_type = "function", .action = std::move(action)};
}

// The next line is held through a shared pointer, since a line holds replies and a reply holds a
// line; copies of a reply share that one line.
Response leads_to(std::string text, Dialogue next) {
    return {.text = std::move(text),
            .action_type = "dialogue",
            .dialogue = std::make_shared<Dialogue>(std::move(next))};
}

/// "Have you been to the sea?", and what she answers each of the three replies.
Dialogue the_sea() {
    Response never = says("No, never.", [](Villager& villager, Player& player) {
        villager.keldrin.players.send_chat(player.player_name(),
                                           "Oh, but you must! The water goes on until it meets the sky,\n"
                                           "and the wind tastes of salt. Promise me you'll go one day.");
    });
    Response been = leads_to("Yes, many times.",
                             {.text = "Isn't it wonderful? The waves, the gulls, the salt on your lips... "
                                      "I dream of it every night."});
    Response every =
        leads_to("I've been to every sea there is.",
                 {.text = "Every sea? Then you must have swum all the way here. You're not even wet!"});
    return {.text = "Tell me, have you ever been to the sea?",
            .tags = Tags{"female", "phase1"},
            .responses = std::vector{never, been, every}};
}

/// She owes the miller, and asks the player for the money; the flag remembers whether she got it.
Dialogue the_debt(keldrin::Keldrin& keldrin) {
    // Looked up while the lines are being registered and fixed into the offer's text, so the
    // prices must already be able to answer. The action below looks the name up again when it
    // runs.
    const std::string currency = keldrin.prices.get_currency_name(keldrin::currency::tier3);
    Response pay = says("Here, take them.", [](Villager& villager, Player& player) {
        keldrin::Keldrin& k = villager.keldrin;
        const std::string& name = player.player_name();
        const std::string item = k.prices.get_currency_itemstring(keldrin::currency::tier3);
        // The money is taken first and the answer decides the rest, so a failed payment can't set
        // the flag. The same constant is the count taken and the number spoken, so the two agree
        // at 3.
        const Value paid =
            k.engine.execute_instruction(villager.record, "keldrin:external_inventory_take",
                                         keldrin::make_args(Value::map({{"player", name},
                                                                        {"inv_list", "main"},
                                                                        {"item_name", item},
                                                                        {"count", money_help_amount}})));
        if (paid.flag_or(false)) {
            k.chat(villager.record.npc_name, name, "Thank you, thank you! I won't forget this.");
            keldrin::add_flag(villager.record, received_money_help, true);
        } else {
            // The flag is left as it was, so the plea stays open and can be made again.
            k.chat(villager.record.npc_name, name,
                   fmt::format("Oh... but you don't have {} {} either.", money_help_amount,
                               k.prices.get_currency_name(keldrin::currency::tier3)));
        }
    });
    Response decline = leads_to("Sorry, I can't.", {.text = "Oh."});
    // Built after `pay` and `decline`, which are copied into its list of replies.
    Response offer = leads_to(
        "Of course. What do you need?",
        {.text = fmt::format("I owe the miller {} {} and he won't wait another day. Could you spare them?",
                             money_help_amount, currency),
         .responses = std::vector{pay, decline}});
    // Both refusals leave the flag alone: turning her down here, or after hearing the sum, does
    // not close the matter.
    Response not_now = says("Not right now.", [](Villager& villager, Player& player) {
        villager.keldrin.chat(villager.record.npc_name, player.player_name(),
                              "I understand. Thank you anyway.");
    });
    return {.text = "I'm in a spot of trouble. Could you help me?",
            .tags = Tags{"phase1", "female"},
            .flag = DialogueFlag{std::string(received_money_help), false},
            .responses = std::vector{offer, not_now}};
}

}  // namespace

// Keys follow the order of these calls: with the first line at 4, the sea is 8, the debt 9 and the
// thanks 10. A line put in between would shift all that follow, and saved keys would then point at
// other lines.
void register_dialogues(keldrin::Keldrin& keldrin) {
    keldrin::Dialogues& dialogues = keldrin.dialogue;
    dialogues.register_dialogue({.text = "Good day to you! We don't see many new faces down this road.",
                                 .tags = Tags{"unisex", "phase1"}});
    dialogues.register_dialogue({.text = "How are you keeping? You look like you've walked a long way.",
                                 .tags = Tags{"unisex", "phase1"}});
    dialogues.register_dialogue(
        {.text = "The well rope snapped again this morning. Third time since the thaw.",
         .tags = Tags{"unisex", "phase1"}});
    dialogues.register_dialogue({.text = "Do you like my hair like this? I braided it myself before dawn.",
                                 .tags = Tags{"female", "phase1"}});
    dialogues.register_dialogue(the_sea());
    dialogues.register_dialogue(the_debt(keldrin));
    dialogues.register_dialogue(
        {.text = "Thank you again for helping me with the miller. You're a true friend.",
         .tags = Tags{"phase1", "female"},
         .flag = DialogueFlag{std::string(received_money_help), true}});
    dialogues.register_dialogue({.text = "Nothing clears the head like a morning's hunt in the woods.",
                                 .tags = Tags{"male", "phase1"}});
    // Tagged "default_farmer" in place of a phase, unlike the eight before it.
    dialogues.register_dialogue(
        {.text = "I hope the wheat grows well this harvest. The last one came up thin.",
         .tags = Tags{"male", "default_farmer"}});
}

}  // namespace tessalune::tarrowfold_npc
