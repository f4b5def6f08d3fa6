// What each player may do. Built in are `interact` and `shout`, which everyone starts with, and `server`,
// `privs`, `give`, `teleport`, `settime`, `kick`, `fly` and `protection_bypass`.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tessalune {

class Database;
class Guard;
class Players;

struct Privilege {
    std::string description;
    /// Whether the owner of a single-player world holds it without being granted it, and likewise a
    /// server's administrator.
    bool give_to_singleplayer = true;
    bool give_to_admin = true;
    /// After the change.
    std::function<void(const std::string&player_name)> on_grant, on_revoke;
};

class Privileges {
public:
    using Names = std::set<std::string, std::less<>>;

    /// `admin` is the name of the administrator or the single player, if there is one.
    Privileges(Database& database, Players& players, Guard& guard, std::string admin, bool singleplayer);

    /// Registering a name again replaces it.
    void register_privilege(std::string name, Privilege privilege);
    const std::map<std::string, Privilege, std::less<>>& registered() const { return registered_; }

    /// These work for players who are away, too. A name that has never joined holds nothing.
    bool has(std::string_view player_name, std::string_view privilege) const;
    Names of(std::string_view player_name) const;
    bool has_account(std::string_view player_name) const { return granted(player_name).has_value(); }

    /// Throws Error for an unknown player or privilege.
    void set(const std::string& player_name, const std::string& privilege, bool held);

    /// For the engine: gives a name its first privileges, if it has never joined.
    void open_account(const std::string& player_name);

private:
    std::optional<Names> granted(std::string_view player_name) const;
    void store(const std::string& player_name, const Names& names);

    Database& database_;
    Players& players_;
    Guard& guard_;
    std::string admin_;
    bool singleplayer_;
    std::map<std::string, Privilege, std::less<>> registered_;
};

}  // namespace tessalune
