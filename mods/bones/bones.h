// What becomes of a player's belongings at death. By default they go into bones where the player died,
// which only the dead player may empty until, after a while, anybody may. The setting `bones_mode` can have
// them dropped on the ground ("drop") or kept by the player ("keep") instead.
#pragma once

#include "engine/server/package.h"

namespace tessalune::bones {

class Bones : public Package {
public:
    explicit Bones(const Services& services);

    /// The player's lists that death empties. Other packages may add theirs; it is read at each death.
    std::vector<std::string> player_inventory_lists = {"main", "craft"};

private:
    enum class Mode { bones, drop, keep };

    void register_bones();
    void on_die(Player& player);
    bool is_replaceable(Pos pos, Player& player) const;
    void fill_bones(Pos pos, Player& player);
    void drop_belongings(Pos pos, Player& player);
    void drop(Pos pos, const ItemStack& stack);
    bool has_belongings(const Player& player) const;

    // The node's handlers.
    bool is_owner(Pos pos, const Actor& actor) const;
    void take_all(Pos pos, Actor& puncher);
    void remove_if_empty(Pos pos, Actor& taker);
    void give_bones(Pos pos, Actor& taker);
    bool count_towards_sharing(Pos pos, double elapsed);

    /// Seconds after which bones become anybody's; 0 for never.
    const double share_time_;
    /// The same, where the death place is protected against the dead player; 0 to use `share_time_`.
    const double early_share_time_;
};

}  // namespace tessalune::bones
