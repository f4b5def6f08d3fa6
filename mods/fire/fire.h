// Flames, the flint and steel that lights them, and the way they spread to and consume what is `flammable`.
// A node can answer fire in its own way through OnIgnite and OnBurn in mods/common/callbacks.h.
#pragma once

#include "engine/server/package.h"

namespace tessalune::fire {

/// Goes out once there is nothing to burn. Whoever writes one in bulk must run its `on_construct`.
constexpr const char* basic_flame = "fire:basic_flame";
constexpr const char* permanent_flame = "fire:permanent_flame";

class Fire : public Package {
public:
    explicit Fire(const Services& services);

    /// Fits what the player hears to the flames around them now. Does nothing if "flame_sound" is off.
    void update_player_sound(const Player& player);
    /// Does nothing: each player's sound follows the flames around them by itself. Kept for callers that
    /// still tell of a flame that came or went.
    void update_sounds_around(Pos) const {}

private:
    void register_flames();
    void register_flint_and_steel();
    void make_coal_burn();
    void register_spreading();
    void register_flame_sound();

    void strike(ItemStack& stack, Actor& user, const PointedThing& pointed);
    /// Tells whether the attempt counts as a use, whether or not anything caught fire.
    bool try_to_light(Actor& user, const PointedThing& pointed);
    void consume_fuel(Pos flame);
    void stop_player_sound(const Player& player);

    const bool has_flame_sound_;
    /// By the name of the player who hears each.
    std::map<std::string, EffectId> sounds_;
};

}  // namespace tessalune::fire
