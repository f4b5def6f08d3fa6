// The jungle wyvern: smaller, without breath or age, and tamed by riding.
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

// Must carry the same string as the die utility registered in utilities.cpp, since death_func
// starts that behaviour by this name.
constexpr pollimar::Utility<> die{"ostervane:die"};
constexpr double full_flight_stamina = 1600;
constexpr double stamina_regain = 8;
constexpr double flying_speed = 32, flying_turn_rate = 5;

}  // namespace

void Wyvern::activate_func(const Value& /*state*/, double /*seconds_away*/) {
    // A rider does not carry over an activation, so the wyvern comes back with an empty seat.
    rider = {};
    restore_common(full_flight_stamina, kind.max_hunger);
    package.wyverns[ref()] = owner;
}

void Wyvern::memorize_on_save(Value& perm_data) const {
    memorize_common_on_save(perm_data);
}

void Wyvern::step_func() {
    track_frames();
    const bool flying = anim == "fly" || anim == "dive";
    move_body(flying);
    if (timer(1)) {
        time_from_last_sound += 1;
        if (random.one_in(16)) {
            play_sound("random");
        }
        // Both values are set afresh each second before the factors apply; otherwise the factors
        // would multiply up from second to second. Flying leaves speed 32 and turn rate 3.75,
        // anything else speed 6.4 and turn rate 5.
        speed = flying_speed;
        turn_rate = flying_turn_rate;
        if (flying && !in_liquid && flight_stamina > 0) {
            flight_stamina -= 1;
            turn_rate *= 0.75;
        } else {
            speed *= 0.2;
            if (flight_stamina < full_flight_stamina) {
                flight_stamina += stamina_regain * dtime;
            }
        }
    }
    if (timer(15)) {
        forget_one_ignored();
    }
    package.wyverns.try_emplace(ref(), owner);
}

bool Wyvern::death_func() {
    // Without this test each further call would start the dying again, and its 1.5 seconds would
    // never run out.
    if (!is_running(die)) {
        initiate_utility(die());
    }
    return true;
}

void Wyvern::deactivate_func() {
    package.wyverns.erase(ref());
}

void Wyvern::on_rightclick(Actor& clicker) {
    if (hp <= 0) {
        return;
    }
    Player* player = clicker.as_player();
    if (!player) {
        return;
    }
    if (package.hooks.unlock_chapter) {
        package.hooks.unlock_chapter(*player, "wyverns");
    }
    // Feeding comes first, so a click that feeds neither opens the form nor mounts.
    if (feed(clicker) == true) {
        return;
    }
    // Anyone may mount a wyvern without an owner, as that ride is how it is tamed.
    const bool may_ride = owner.empty() || player->player_name() == owner;
    if (may_ride && !rider && clicker.wielded_item().empty()) {
        if (clicker.controls().sneak) {
            if (package.hooks.show_formspec) {
                package.hooks.show_formspec(*this, *player);
            }
        } else if (package.hooks.attach_player) {
            package.hooks.attach_player(*this, *player);
        }
    }
}

}  // namespace tessalune::ostervane
