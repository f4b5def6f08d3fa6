#include "mods/player_api/player_api.h"

namespace tessalune::player_api {

bool PlayerApi::is_attached(std::string_view player_name) const {
    const auto found = player_attached.find(player_name);
    return found != player_attached.end() && found->second;
}

void PlayerApi::seat(Player& player, Seat seat) {
    release(player);
    seated_[player.player_name()] = {seat, *player.physics_override};
    player_attached[player.player_name()] = true;
    if (seat.vehicle) {
        player.attach_to(*seat.vehicle, seat.bone, seat.pose);
    } else {
        player.physics_override.set({.speed = 0, .jump = 0, .gravity = 0});
    }
    player.eye_offset.set(seat.eye_offset);
    set_animation(player, seat.animation, seat.animation_speed);
}

void PlayerApi::release(Player& player) {
    // Taken out first: detaching tells the vehicle, which may well release its rider in turn.
    const auto entry = seated_.extract(player.player_name());
    if (!entry) {
        return;
    }
    const auto& [seat, physics_before] = entry.mapped();
    player_attached[player.player_name()] = false;
    player.eye_offset.reset();
    set_animation(player, "stand");
    if (seat.vehicle == ObjectRef{}) {
        player.physics_override.set(physics_before);
    } else if (player.parent() == seat.vehicle) {
        player.detach();
    }
    if (seat.on_release) {
        seat.on_release(player);
    }
}

void PlayerApi::release_the_stranded() {
    for (Player* player : players.all()) {
        const auto found = seated_.find(player->player_name());
        if (found != seated_.end() && found->second.seat.vehicle != player->parent()) {
            release(*player);
        }
    }
}

}  // namespace tessalune::player_api
