// What the game asks of an outside armour package, where one is installed: `packages.find<Armour>()`.
// The shipped game has none; tests install a stand-in.
#pragma once

#include <functional>
#include <string>

namespace tessalune {

class Player;

class Armour {
public:
    /// Whether it keeps textures for the player.
    virtual bool dresses(const std::string& player_name) const = 0;
    /// Sets the skin under the armour.
    virtual void set_skin(const std::string& player_name, const std::string& texture) = 0;
    virtual void update_player_visuals(Player& player) = 0;

    /// Where it asks others for a player's skin; empty if it does not.
    std::function<std::string(const std::string& player_name)> get_player_skin;

protected:
    ~Armour() = default;
};

}  // namespace tessalune
