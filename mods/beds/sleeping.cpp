// Lying down and getting up, the bed form, and skipping the night once everybody sleeps.

#include "mods/beds/beds.h"

namespace tessalune::beds {
namespace {

// Times of day, 0 being midnight, between which nobody may sleep: 04:48 and 19:19.
constexpr double dawn = 0.2;
constexpr double dusk = 0.805;
/// The morning that a skipped night ends in, about 05:31.
constexpr double morning = 0.23;
/// How long everybody must have lain down before the night is skipped.
constexpr double skip_delay = 2;  // seconds
/// A player moving faster than this cannot lie down.
constexpr double still = 0.001;  // nodes a second
/// Two beds this close are one.
constexpr double same_bed = 0.1;  // nodes
/// Just above the top of the simple bed, the highest one.
constexpr double mattress_height = 0.07;  // nodes above the centre of the foot half

// The night darkens the whole screen, and the form has no panel of its own.
Form base_form(const Translator& translate) {
    Form form({8, 11});
    form.no_prefix().background_color("#080808BB", true).background_color("#00000000");
    form.exit_button({2, 10.2, 4, 0.75}, "leave", translate("Leave Bed"));
    return form;
}

}  // namespace

double lying_yaw(int facing) {
    constexpr double yaws[] = {pi, pi / 2, 0, -pi / 2};
    return yaws[floor_mod(facing, 4)];
}

Vec3 lying_position(Pos bed, int facing) {
    const Vec3 towards_head = facedir_to_dir(floor_mod(facing, 4)).center();
    return bed.center() + towards_head * 0.5 + Vec3{0, mattress_height, 0};
}

Beds::Beds(const Services& services)
    : Package(services),
      formspec(base_form(translate)),
      player_api_(packages.get<player_api::PlayerApi>()),
      is_respawn_enabled_(settings.flag("enable_bed_respawn", true)) {
    register_handlers();
    register_beds();
    read_spawns();
}

void Beds::register_handlers() {
    if (is_respawn_enabled_) {
        players.on_respawn.add([this](Player& sleeper) {
            const auto found = spawn.find(sleeper.player_name());
            if (found == spawn.end()) {
                return false;
            }
            sleeper.set_position(found->second);
            return true;
        });
    }
    players.on_leave.add([this](Player& leaver) {
        get_up(leaver);
        player.erase(leaver.player_name());
        // The one who leaves is still counted among the connected.
        if (is_everyone_in_bed(players.all().size() - 1)) {
            skip_night_soon(true);
        }
    });
    players.on_receive_fields.add([this](Player& sender, const std::string& form_name, const Fields& fields) {
        if (form_name != bed_form) {
            return false;
        }
        receive_fields(sender, fields);
        return true;
    });
}

bool Beds::is_night_skip_enabled() const {
    return settings.flag("enable_bed_night_skip", true);
}

bool Beds::is_everyone_in_bed(std::size_t connected) const {
    return connected > 0 && player.size() == connected;
}

bool Beds::is_most_in_bed(std::size_t lying) const {
    return static_cast<double>(players.all().size()) / 2 < static_cast<double>(lying);
}

void Beds::on_rightclick(Pos pos, Player& sleeper) {
    const double time = clock.time_of_day();
    if (time > dawn && time < dusk) {
        get_up(sleeper);
        sleeper.send_chat(translate("You can only sleep at night."));
        return;
    }
    if (!player.contains(sleeper.player_name())) {
        lay_down(sleeper, sleeper.position(), pos);
        set_spawns();
    } else {
        get_up(sleeper);
    }
    if (!info.singleplayer) {
        update_formspecs(false);
    }
    if (is_everyone_in_bed(players.all().size())) {
        skip_night_soon(false);
    }
}

bool Beds::lay_down(Player& sleeper, Vec3 stand, Pos bed) {
    const std::string& name = sleeper.player_name();
    for (const auto& [other, at] : bed_position) {
        if (distance(at.center(), bed.center()) <= same_bed) {
            sleeper.send_chat(translate("This bed is already occupied!"));
            return false;
        }
    }
    if (sleeper.velocity().length() > still) {
        sleeper.send_chat(translate("You have to stop moving before going to bed!"));
        return false;
    }
    if (sleeper.parent() || player_api_.is_attached(name) || player.contains(name)) {
        return false;
    }

    pos[name] = stand;
    bed_position[name] = bed;
    player[name] = {*sleeper.physics_override};
    const int facing = world.node(bed).param2;
    player_api_.seat(sleeper, {
                                  .animation = "lay",
                                  .animation_speed = 0,
                                  .on_release = [this](Player& released) { on_released(released); },
                              });
    sleeper.set_look(lying_yaw(facing), sleeper.look_pitch());
    sleeper.set_position(lying_position(bed, facing));
    sleeper.hud.edit().flags.wielditem = false;
    return true;
}

void Beds::get_up(Player& sleeper) {
    if (player.contains(sleeper.player_name())) {
        player_api_.release(sleeper);
    }
}

// The seat has already given back the physics, the eye offsets and the standing animation.
void Beds::on_released(Player& sleeper) {
    const std::string& name = sleeper.player_name();
    if (!player.erase(name)) {
        return;
    }
    const Pos bed = bed_position[name];
    bed_position.erase(name);
    const Vec3 lying = sleeper.position();
    // Back where they stood, unless somebody has built there meanwhile.
    if (player_api_.has_room(sleeper, pos[name])) {
        sleeper.set_position(pos[name]);
    } else {
        sleeper.set_position(player_api_.room_to_stand(sleeper, bed).value_or(pos[name]));
    }
    sleeper.set_look(random.integer(1, 180) / 100.0, sleeper.look_pitch());
    sleeper.hud.edit().flags.wielditem = true;
    if (sleeper.is_dead()) {
        // The body stays in the bed.
        sleeper.set_look(lying_yaw(world.node(lying).param2), sleeper.look_pitch());
        sleeper.set_position(lying);
    }
}

void Beds::kick_players() {
    std::vector<std::string> names;
    for (const auto& [name, sleeper] : player) {
        names.push_back(name);
    }
    for (const std::string& name : names) {
        if (Player* sleeper = players.find(name)) {
            get_up(*sleeper);
        }
    }
}

void Beds::skip_night() {
    clock.set_time_of_day(morning);
}

// Who lies down, gets up or leaves in the meantime does not matter.
void Beds::skip_night_soon(bool forms_in_single_player) {
    schedule.after(skip_delay, [this, forms_in_single_player] {
        const bool is_enabled = is_night_skip_enabled();
        if (!info.singleplayer || forms_in_single_player) {
            update_formspecs(is_enabled);
        }
        if (is_enabled) {
            skip_night();
            kick_players();
        }
    });
}

void Beds::update_formspecs(bool finished) {
    const std::size_t connected = players.all().size();
    const std::size_t lying = player.size();
    Form form = formspec;
    // The labels stand roughly in the middle, as far as their English goes.
    if (finished) {
        form.label({3.25, 8.4}, translate("Good morning."));
    } else {
        form.label({2.65, 8.4}, translate("@1 of @2 players are in bed", lying, connected));
        if (is_most_in_bed(lying) && is_night_skip_enabled()) {
            form.exit_button({2, 9.1, 4, 0.75}, "force", translate("Force night skip"));
        }
    }
    for (const auto& [name, sleeper] : player) {
        if (Player* shown = players.find(name)) {
            shown->show_form(std::string(bed_form), form);
        }
    }
}

void Beds::receive_fields(Player& sender, const Fields& fields) {
    // Counted first: the force button closes the form too, and its presser gets up below.
    const std::size_t lying = player.size();
    if (fields.quit() || fields.has("leave")) {
        get_up(sender);
        update_formspecs(false);
    }
    if (fields.has("force")) {
        if (is_most_in_bed(lying) && is_night_skip_enabled()) {
            update_formspecs(true);
            skip_night();
            kick_players();
        } else {
            update_formspecs(false);
        }
    }
}

}  // namespace tessalune::beds
