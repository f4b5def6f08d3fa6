// Which key owns which name. The first to join under a name binds it, in whatever case it is spelt.
#pragma once

#include <optional>
#include <string>

#include "engine/protocol/messages.h"
#include "engine/protocol/pipe.h"

namespace tessalune {

class Server;

class Accounts {
public:
    Accounts(Server& server, std::string admin) : server_(server), admin_(std::move(admin)) {}

    /// For someone who has proved that they hold the key. Throws Error, with a text for them, if the name
    /// is not theirs to have.
    void claim(const std::string& name, const PublicKey& key, Pipe::Reach from);
    /// Gives the name to the key, whoever had it. Throws Error for a bad name or another's spelling of it.
    void bind(const std::string& name, const PublicKey& key);

private:
    struct Account {
        std::string name;
        /// Absent for a name that has only been played in single-player.
        std::optional<PublicKey> key;
    };

    std::optional<Account> find(const std::string& name) const;
    /// The account, if there is one. Throws Error if the name is malformed or spelt otherwise there.
    std::optional<Account> find_exactly(const std::string& name) const;

    Server& server_;
    std::string admin_;
};

}  // namespace tessalune
