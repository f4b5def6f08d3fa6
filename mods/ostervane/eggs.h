// Dragon eggs. Each colour of each kind has an egg in two forms: a node that players carry and place, and a
// creature that incubates. A placed egg on a nest of nine bone piles of its kind wakes as the creature; that
// one, kept in a flame (fire) or in water, which it freezes (ice), for 1000 s of its active time without a
// break, hatches into a dragon of its colour, which belongs to the last player that it saw near.
#pragma once

#include <string>

#include "mods/pollimar/creature.h"

namespace tessalune::ostervane {

class Ostervane;

/// What a kind's eggs share.
struct EggKind {
    /// "fire" or "ice".
    std::string_view element;
    /// The bone pile on which the egg wakes.
    std::string_view nest_node;
    /// What hatches.
    std::string_view dragon;
};

constexpr EggKind fire_eggs{"fire", "ostervane:bone_pile_scorched", "ostervane:fire_dragon"};
constexpr EggKind ice_eggs{"ice", "ostervane:bone_pile_frozen", "ostervane:ice_dragon"};

/// "ostervane:egg_fire_red", the node and item.
std::string egg_node_name(const EggKind& kind, std::string_view color);
/// "ostervane:egg_fire_dragon_red", the creature.
std::string egg_creature_name(const EggKind& kind, std::string_view color);

class DragonEgg : public pollimar::Creature {
public:
    DragonEgg(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ostervane& package,
              const EggKind& kind, std::string_view color, int color_number);

    void activate_func(const Value& state, double seconds_away) override;
    void step_func() override;
    void on_rightclick(Actor& clicker) override { egg_rightclick(clicker); }
    /// Picks the egg up as its node; in creative mode it only goes.
    void egg_rightclick(Actor& clicker);

    static constexpr double hatching_seconds = 1000;

    Ostervane& package;
    const EggKind& kind;
    /// One of its kind's colour names.
    const std::string_view color;
    /// The texture number that the hatchling takes, in the order of its kind's colours.
    const int color_number;

    // Remembered as "progress" and "owner_name".

    /// Seconds of incubation without a break.
    double progress = 0;
    /// Of the hatchling; empty for a wild one.
    std::string owner_name;

    /// Whether it is rocking.
    bool hatching = false;

private:
    void sample_owner();
    /// The node that it stands in, where its flame or its ice is.
    Pos node_pos() const;
    /// Whether it stands in what warms or cools it; an ice egg freezes the water that it stands in.
    bool is_incubating();
    void hatch();
};

}  // namespace tessalune::ostervane
