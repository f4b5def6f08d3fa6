// The crackle of flames: one looped sound for each player, for all the flames around them.

#include "mods/fire/fire.h"

namespace tessalune::fire {
namespace {

constexpr double update_seconds = 3;
constexpr int earshot = 8;  // nodes along each axis

double gain_of(std::size_t flames) {
    return std::min(0.06 * (1 + static_cast<double>(flames) * 0.125), 0.18);
}

/// Of the smallest box that holds them all.
Vec3 center_of(const std::vector<Pos>& flames) {
    Vec3 center;
    for (int axis = 0; axis < 3; ++axis) {
        const auto [low, high] = std::ranges::minmax(flames, {}, [axis](Pos pos) { return pos[axis]; });
        center[axis] = (low[axis] + high[axis]) / 2.0;
    }
    return center;
}

}  // namespace

void Fire::register_flame_sound() {
    schedule.every(update_seconds, [this] {
        for (const Player* player : players.all()) {
            update_player_sound(*player);
        }
    });
    players.on_leave.add([this](Player& player) { stop_player_sound(player); });
}

void Fire::update_player_sound(const Player& player) {
    if (!has_flame_sound_) {
        return;
    }
    stop_player_sound(player);
    const std::vector<Pos> flames = world.find_nodes_in_area(
        Area::around(player.position().rounded(), earshot), {basic_flame, permanent_flame});
    if (!flames.empty()) {
        sounds_[player.player_name()] =
            effects.play_sound({"fire_fire", gain_of(flames.size())},
                               {.pos = center_of(flames), .loop = true, .to_player = player.player_name()});
    }
}

void Fire::stop_player_sound(const Player& player) {
    if (const auto sound = sounds_.extract(player.player_name())) {
        effects.stop_sound(sound.mapped());
    }
}

}  // namespace tessalune::fire
