/*
 * Keeps a record for each name in the accounts table: the name as it is spelt, followed by its key
 * once it has one. Joining goes through `claim`, which lets the key's holder in, binds a name that
 * is free and refuses the rest; `bind` replaces whatever key was there.
 */
#include "engine/host/accounts.h"

#include "engine/protocol/identity.h"
#include "engine/server/server.h"

namespace tessalune {
namespace {

// Lowercase, so that "Ann" and "ann" meet in the one record "keys/ann".
std::string record_key(std::string_view name) {
    return "keys/" + to_lower(name);
}

}  // namespace

std::optional<Accounts::Account> Accounts::find(const std::string& name) const {
    const std::optional<std::string> record = server_.database.get(Table::accounts, record_key(name));
    const std::vector<std::string> words = split_words(record.value_or(""));
    if (!words.empty()) {
        // A record of one word was written by a claim from the same process, and has no key yet.
        return Account{words.front(), words.size() > 1 ? parse_key(words[1]) : std::nullopt};
    }
    // The admin's name counts as an account before anyone has played under it, so a first claim
    // from the network finds it reserved.
    if (to_lower(name) == to_lower(admin_)) {
        return Account{admin_};
    }
    return server_.privileges.has_account(name) ? std::optional(Account{name}) : std::nullopt;
}

std::optional<Accounts::Account> Accounts::find_exactly(const std::string& name) const {
    if (!is_valid_player_name(name)) {
        throw Error("A name is 1 to 20 letters, digits, \"_\" or \"-\".");
    }
    std::optional<Account> account = find(name);
    if (account && account->name != name) {
        throw Error("The name \"{}\" is taken: it is spelt \"{}\" here.", name, account->name);
    }
    return account;
}

void Accounts::claim(const std::string& name, const PublicKey& key, Pipe::Reach from) {
    // Whoever runs the world in their own process owns its files, and needs no key.
    if (from == Pipe::Reach::process) {
        // An existing record is left alone, since writing the bare name would drop the key bound
        // to it.
        if (!server_.database.get(Table::accounts, record_key(name))) {
            server_.database.put(Table::accounts, record_key(name), name);
        }
        return;
    }
    const std::optional<Account> account = find_exactly(name);
    if (account && account->key == key) {
        return;
    }
    // A name with another key is refused from anywhere, one without a key only from the network.
    if (account && (account->key || from == Pipe::Reach::network)) {
        throw Error(
            "The name \"{0}\" {1}. If it is yours, have this typed on the server's console: /key {0} {2}",
            name, account->key ? "belongs to another key" : "is reserved", key_text(key));
    }
    bind(name, key);
}

void Accounts::bind(const std::string& name, const PublicKey& key) {
    // Called for what it throws: with "Ann" on record, binding "ann" ends here and nothing is
    // written.
    find_exactly(name);
    server_.database.put(Table::accounts, record_key(name), fmt::format("{} {}", name, key_text(key)));
    server_.log.action("the name {} is bound to the key {}", name, key_text(key));
}

}  // namespace tessalune
