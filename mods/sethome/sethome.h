// Homes: with the privilege `home`, "/sethome" remembers where a player stands and "/home" takes them back
// there. A home is kept in the player's metadata; homes from the older world file "homes" still count until
// their players set new ones.
#pragma once

#include <map>

#include "engine/server/package.h"

namespace tessalune::sethome {

constexpr std::string_view home_key = "sethome:home";

class Sethome : public Package {
public:
    explicit Sethome(const Services& services);

    /// False unless the player is online and a position is given.
    bool set(const std::string& player_name, std::optional<Vec3> position);
    /// Nothing for a player who is not online or has no home.
    std::optional<Vec3> get(const std::string& player_name) const;
    /// Takes the player home, if they are online and have one.
    bool go(const std::string& player_name);

private:
    void read_older_homes();
    void write_older_homes() const;
    void register_commands();

    /// From the older file; only ever shrinks.
    std::map<std::string, Vec3, std::less<>> older_homes_;
};

}  // namespace tessalune::sethome
