/*
 * Answers who may do what from two sources: the names granted in a player's account record, and
 * the registered privileges whose flags give them to the administrator or single player. `of`
 * joins the two, and only the grants are ever stored. A player in the game carries a copy of the
 * joined set, which `has` reads instead of the database, so `set` has to refresh that copy after
 * it writes the record.
 */
#include "engine/server/privileges.h"

#include "engine/core/error.h"
#include "engine/objects/players.h"
#include "engine/storage/database.h"

namespace tessalune {
namespace {

std::string record_key(std::string_view player_name) {
    return fmt::format("privileges/{}", player_name);
}

}  // namespace

Privileges::Privileges(Database& database, Players& players, Guard& guard, std::string admin,
                       bool singleplayer)
    : database_(database),
      players_(players),
      guard_(guard),
      admin_(std::move(admin)),
      singleplayer_(singleplayer) {
    register_privilege("interact", {"Can dig, build and use things"});
    register_privilege("shout", {"Can speak in the chat"});
    register_privilege("server", {"Can look after the server"});
    register_privilege("privs", {"Can grant and revoke privileges"});
    register_privilege("give", {"Can use /give"});
    register_privilege("teleport", {"Can use /teleport"});
    register_privilege("settime", {"Can set the time of day"});
    register_privilege("kick", {"Can send players off the server"});
    // The two flags are `give_to_singleplayer`, then `give_to_admin`. The single player therefore
    // has to be granted `fly` while a server's administrator holds it from the start;
    // `protection_bypass` below is given to neither.
    register_privilege("fly", {"Can fly", false});
    register_privilege("protection_bypass", {"Can ignore protection and locks", false, false});
}

void Privileges::register_privilege(std::string name, Privilege privilege) {
    registered_[std::move(name)] = std::move(privilege);
}

bool Privileges::has(std::string_view player_name, std::string_view privilege) const {
    const Player* player = players_.find(player_name);
    return player ? player->has_privilege(privilege) : of(player_name).contains(privilege);
}

Privileges::Names Privileges::of(std::string_view player_name) const {
    // A name without an account counts as one with no grants, so callers need not check first.
    Names names = granted(player_name).value_or(Names{});
    if (!admin_.empty() && player_name == admin_) {
        for (const auto& [name, privilege] : registered_) {
            if (singleplayer_ ? privilege.give_to_singleplayer : privilege.give_to_admin) {
                names.insert(name);
            }
        }
    }
    return names;
}

void Privileges::set(const std::string& player_name, const std::string& privilege, bool held) {
    // Works on the grants alone. A privilege that the administrator holds only through its flag is
    // not among them, so revoking it changes nothing and ends at the early return.
    std::optional<Names> names = granted(player_name);
    const auto definition = registered_.find(privilege);
    if (!names || definition == registered_.end()) {
        throw Error("there is no {} named \"{}\"", names ? "privilege" : "player",
                    names ? privilege : player_name);
    }
    // Granting what is already granted, or revoking what is not, writes nothing and runs no hook.
    const bool changed = held ? names->insert(privilege).second : names->erase(privilege) > 0;
    if (!changed) {
        return;
    }
    store(player_name, *names);
    if (Player* player = players_.find(player_name)) {
        // `of` rather than `*names`, or the administrator would lose the privileges held through
        // flags.
        player->privileges.set(of(player_name));
    }
    // An empty hook is skipped. The hook runs last, so it already finds the new state in the
    // record and on the player.
    if (const auto& hook = held ? definition->second.on_grant : definition->second.on_revoke) {
        guard_.run(privilege, [&] { hook(player_name); });
    }
}

void Privileges::open_account(const std::string& player_name) {
    if (!has_account(player_name)) {
        store(player_name, {"interact", "shout"});
    }
}

// No value means that there is no account; an empty set means an account whose grants have all
// been revoked. `set` and `open_account` depend on the difference.
std::optional<Privileges::Names> Privileges::granted(std::string_view player_name) const {
    const std::optional<std::string> record = database_.get(Table::accounts, record_key(player_name));
    if (!record) {
        return std::nullopt;
    }
    // The record "interact shout" gives two names, so a privilege's name must not contain a space.
    const std::vector<std::string> words = split_words(*record);
    return Names(words.begin(), words.end());
}

void Privileges::store(const std::string& player_name, const Names& names) {
    database_.put(Table::accounts, record_key(player_name), join({names.begin(), names.end()}, " "));
}

}  // namespace tessalune
