// The connected players: finding them, and hearing of what befalls them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/objects/player.h"

namespace tessalune {

class Clock;
class Database;
class Objects;
class Settings;

class Players {
public:
    Players(Objects& objects, Database& database, const Settings& settings, const Clock& clock);

    /// Null unless connected.
    Player* find(std::string_view name) const;
    /// In order of joining. A copy, so it is safe to loop over whatever the loop does.
    std::vector<Player*> all() const { return connected_; }
    void send_chat_to_all(std::string_view line) const;
    /// Does nothing if no such player is connected.
    void send_chat(std::string_view name, std::string_view line) const;
    bool damage_enabled() const { return damage_enabled_; }

    /// Whether the world is still getting ready for new players, asked before logins: a listener that
    /// answers true, while the land where they start is being made, say, holds the logins back a while.
    Event<bool()> is_preparing_arrivals;
    /// At a player's first visit, before `on_join`.
    Event<void(Player&)> on_new;
    Event<void(Player&)> on_join;
    /// The player is still in the world, and still attached.
    Event<void(Player&)> on_leave;
    Event<void(Player&, int change, const HpReason&)> on_hp_change;
    Event<void(Player&, const HpReason&)> on_die;
    /// Every listener runs and says whether it placed the player, so the last to place them prevails.
    /// If none does, they start again where new players do.
    Event<bool(Player&)> on_respawn;
    /// True from any listener means handled: no damage, no knockback.
    Event<bool(Player&, const Punch&)> on_punch;
    Event<void(Player&, Actor& clicker)> on_rightclick;
    /// Input from the form that the player has open, newest listener first, until one answers true.
    Event<bool(Player&, const std::string& form_name, const Fields&)> on_receive_fields;

    /// The speed that a punch gives the player, along its direction. Packages may replace it.
    std::function<double(Player&, const Punch&)> calculate_knockback;

    // For the engine.

    /// Where new players start.
    std::function<Vec3()> find_spawn;
    /// Brings the stored player, or a new one, into the world. `prepare` runs before any listener.
    /// Throws Error if the name is connected already.
    Player& join(const std::string& name, PlayerLink& link, ClientInfo client,
                 const std::function<void(Player&)>& prepare);
    void leave(Player& player);
    void respawn(Player& player);
    /// Breath, harmful nodes and open forms.
    void step();
    void save();

private:
    std::optional<Vec3> load(Player& player);
    void save(const Player& player);
    void breathe(Player& player);
    void suffer_from_nodes(Player& player);
    bool every(double seconds) const;

    Objects& objects_;
    Database& database_;
    const Clock& clock_;
    bool damage_enabled_;
    std::vector<Player*> connected_;
};

}  // namespace tessalune
