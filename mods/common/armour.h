// The outside armour package, as far as the game uses it: `packages.find<Armour>()`. The shipped game has
// none; tests install a stand-in.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/content/groups.h"

namespace tessalune {

class Player;

/// A piece of armour, as the armour package takes it.
struct ArmourDef {
    std::string description;
    std::string inventory_image;
    Groups groups;
    /// What it protects against, in percent.
    Groups armor_groups;
    /// What it deals when worn as a weapon would be.
    Groups damage_groups;
    /// What wearing it does to the wearer's "speed", "gravity" and "jump", which ratings cannot hold.
    std::map<std::string, double, std::less<>> physics;
    std::function<void(Player&)> on_equip, on_unequip;
};

class Armour {
public:
    virtual void register_armor(const std::string& name, ArmourDef def) = 0;
    /// The texture that it dresses a player in by default, without ".png".
    virtual std::string default_skin() const = 0;
    /// Whether it shows capes.
    virtual bool capes_enabled() const = 0;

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
