/*
 * Builds one action-log line from an actor and a list of parts, and sets the hooks that log what
 * moves in an inventory.
 */
#include "mods/default/default.h"

namespace tessalune::default_ {

void Default::log_action(const Actor& actor, std::initializer_list<std::string> parts) const {
    std::string line = actor.player_name();
    const std::string kind = actor.fake_player_kind();
    if (!kind.empty() || !actor.is_player()) {
        if (!log_non_player_actions_) {
            return;
        }
        line += fmt::format("({})", kind.empty() ? "*" : kind);
    }
    for (const std::string& part : parts) {
        // Punctuation joins the word before it: "digs", ",", "then" gives "ann digs, then". An
        // empty part adds a lone space.
        const bool is_punctuation = part.find_first_of(";,.") == 0;
        line += is_punctuation ? part : " " + part;
    }
    log.action("{}", line);
}

void Default::set_inventory_action_loggers(InventoryHooks& hooks, const std::string& name) const {
    // The name is captured by value, since the hooks outlive this call.
    hooks.on_move = [this, name](const Transfer& move) {
        log_player_action(move.actor, "moves stuff in", name, "at", move.pos);
    };
    hooks.on_put = [this, name](const Transfer& put) {
        log_player_action(put.actor, "moves", put.stack.name(), "to", name, "at", put.pos);
    };
    hooks.on_take = [this, name](const Transfer& take) {
        log_player_action(take.actor, "takes", take.stack.name(), "from", name, "at", take.pos);
    };
}

}  // namespace tessalune::default_
