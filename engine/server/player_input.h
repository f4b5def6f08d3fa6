// The one door through which a player acts. A network session and a simulated player both come this way,
// and nothing that they say is trusted: privileges, reach and open forms are checked here. What needs a
// history to judge (speed, and the time that a dig took) is the session's to check first.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/forms/parser.h"
#include "engine/server/package.h"

namespace tessalune {

/// What a player's client reports of their body.
struct Movement {
    Vec3 position, velocity;
    double yaw = 0, pitch = 0;
    Controls controls;
};

struct SlotAddress {
    ListAddress list;
    int index = 0;
};

class PlayerInput : Services {
public:
    static constexpr std::size_t max_chat_bytes = 500;

    PlayerInput(const Services& services, Guard& guard) : Services(services), guard_(guard) {}

    /// Of a player who is attached or dead, the position and velocity are ignored.
    void move(Player& player, const Movement& movement);
    void select_slot(Player& player, int slot);

    /// The wielded item's use, or failing that a punch. Every dig begins with one.
    void left_click(Player& player, const PointedThing& pointed);
    void right_click(Player& player, const PointedThing& pointed);
    /// A right click that only opens the node, whatever the player wields.
    void open_node(Player& player, Pos pos);
    /// How long the player would take over that node; nothing if they cannot dig it.
    std::optional<double> dig_seconds(const Player& player, Pos pos) const;
    /// Finishes a dig, and tells whether the node was dug.
    bool dig(Player& player, Pos pos);

    /// Moves up to `count` items (0: all) and returns how many moved. A whole stack changes places with a
    /// different one. Taking from "craftpreview" crafts: once, or as often as `count` asks for.
    int transfer(Player& player, const SlotAddress& from, const SlotAddress& to, int count);
    /// Like `transfer`, to wherever in the list there is room.
    int transfer_anywhere(Player& player, const SlotAddress& from, const ListAddress& to, int count);
    /// Throws up to `count` items (0: all) on the ground.
    int drop(Player& player, const SlotAddress& from, int count);
    /// The inventory that holds the list, if the player may look into it now.
    const Inventory* visible_inventory(Player& player, const ListAddress& list);
    void refresh_craft_preview(Player& player);

    /// A line for all, or a command after "/".
    void chat(Player& player, std::string_view line);
    void submit(Player& player, std::string_view form_name, const Fields& fields);
    void respawn(Player& player);

private:
    struct End;

    bool may_interact(const Player& player) const;
    bool can_reach(const Player& player, const Box& box) const;
    bool can_reach(const Player& player, const PointedThing& pointed) const;
    void with_wielded(Player& player, const std::function<void(ItemStack&)>& handler);
    void punch_object(Player& player, Object& target);
    bool show_node_form(Player& player, Pos pos);
    void take_fall_damage(Player& player, double speed);

    std::optional<End> reach_list(Player& player, const ListAddress& address);
    std::optional<End> reach_slot(Player& player, const SlotAddress& address);
    int move_items(Player& player, const End& from, const End& to, int count);
    int swap_items(Player& player, const End& from, const End& to);
    int craft(Player& player, const End& to, int count);
    ItemStack craft_once(Player& player);

    Guard& guard_;
};

}  // namespace tessalune
