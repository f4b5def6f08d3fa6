// Skyboxes, the high-altitude mode and the plain sky: everything a player can be shown instead of the biome
// sky.
#include "engine/core/files.h"
#include "mods/caelward/caelward.h"

namespace tessalune::caelward {
namespace {

// "sky" has to stay in this list: handle_sky_override hands that name to set_skybox, where a name
// that was never loaded makes at() throw.
constexpr const char* loftane_skyboxes[] = {"test_sky", "sky"};

// The match is exact, so a missing key and a word such as "True" both end as Change::plain and
// raise no error.
Change change_of(const Settings& fields, std::string_view key) {
    const std::string word = fields.text(key, "");
    return word == "true" ? Change::own : word == "none" ? Change::none : Change::plain;
}

/// "default" or nothing gives the engine's own picture, any other word the skybox's.
std::string texture_of(const Settings& fields, std::string_view key, std::string_view skybox,
                       std::string_view part, std::string_view plain) {
    const std::string word = fields.text(key, "default");
    // The word only chooses and never becomes part of the name: "own" for the sun of "dusk" gives
    // caelward_dusk_sun.png.
    return word == "default" ? std::string(plain) : fmt::format("caelward_{}_{}.png", skybox, part);
}

// An absent key takes the fallback, but text that cannot be read as a colour throws BadData, so a
// typing error shows up at loading instead of hiding behind the default.
Color color_of(const Settings& fields, std::string_view key, Color fallback) {
    if (!fields.has(key)) {
        return fallback;
    }
    const std::optional<Color> color = parse_color(fields.text(key, ""));
    return color ? *color : throw BadData("{} is no colour", key);
}

double number_of(const Settings& fields, std::string_view key, double fallback) {
    if (!fields.has(key)) {
        return fallback;
    }
    const std::optional<double> number = fields.number(key);
    return number ? *number : throw BadData("{} is no number", key);
}

}  // namespace

Skybox parse_skybox(std::string_view name, std::string_view text) {
    Settings fields;
    fields.read(text);
    const Clouds plain;
    // has("time") keeps an absent time apart from a time of 0, which would fix the light.
    // star_count loses its fraction, so 99.9 becomes 99. Cloud keys left out are filled one by one
    // from a default Clouds.
    Skybox skybox{
        .description = fields.text("description", name),
        .color = color_of(fields, "color", Color::rgb(0xffffff)),
        .clouds = fields.flag("clouds", true),
        .time = fields.has("time") ? std::optional(number_of(fields, "time", 0)) : std::nullopt,
        .change_sun = change_of(fields, "change_sun"),
        .sun_texture = texture_of(fields, "sun_texture", name, "sun", "sun.png"),
        .sunrisebg_texture = texture_of(fields, "sunrisebg_texture", name, "sunrisebg", "sunrisebg.png"),
        .sunrise_visible = fields.flag("sunrise_visible", true),
        .sun_scale = number_of(fields, "sun_scale", 1),
        .change_moon = change_of(fields, "change_moon"),
        .moon_texture = texture_of(fields, "moon_texture", name, "moon", "moon.png"),
        .moon_scale = number_of(fields, "moon_scale", 1),
        .change_stars = change_of(fields, "change_stars"),
        .star_count = static_cast<int>(number_of(fields, "star_count", 1000)),
        .star_color = color_of(fields, "star_color", Caelward::default_star_params().color),
        .star_scale = number_of(fields, "star_scale", 1),
        .change_clouds = change_of(fields, "change_clouds"),
        .clouds_params =
            {
                .density = number_of(fields, "cloud_density", plain.density),
                .color = color_of(fields, "cloud_color", plain.color),
                .ambient = color_of(fields, "cloud_ambient", plain.ambient),
                .height = number_of(fields, "cloud_height", plain.height),
                .thickness = number_of(fields, "cloud_thickness", plain.thickness),
                .speed = {number_of(fields, "cloud_speed_x", plain.speed.x),
                          number_of(fields, "cloud_speed_z", plain.speed.y)},
            },
    };
    return skybox;
}

void Caelward::load_skyboxes() {
    if (is_loftane) {
        skybox_names.insert(skybox_names.end(), std::begin(loftane_skyboxes), std::end(loftane_skyboxes));
    }
    for (const std::string& name : skybox_names) {
        const std::string file = fmt::format("caelward_{}_skydef.txt", name);
        const std::optional<std::string> text = read_file(media_folder() / file, 1 << 16);
        if (!text) {
            throw Error("The skybox {} lacks its definition {}", name, file);
        }
        // parse_skybox knows just the key, so the file name is put in front here, as in
        // "caelward_sky_skydef.txt: sun_scale is no number".
        try {
            skyboxes[name] = parse_skybox(name, *text);
        } catch (const BadData& fault) {
            throw Error("{}: {}", file, fault.what());
        }
        log.info("Caelward: Loaded skybox \"{}\".", name);
    }
}

void Caelward::set_skybox(Player& player, const std::string& name) {
    // The lookup stands before all changes: an unknown name throws while the running transition
    // and the stored state are still untouched.
    const Skybox& skybox = skyboxes.at(name);
    const std::string& player_name = player.player_name();
    // A transition left running would go on changing sun, stars and clouds over the skybox.
    cancel_transition(player_name);
    write(player_name, "skybox", name);
    write(player_name, "sky_state", "skybox");

    Sky& sky = player.sky.edit();
    // A fresh Sky drops the tints of the biome sky and the faces of an earlier skybox; without it
    // the loop below would add six more textures to the old ones.
    sky = Sky{};
    sky.type = Sky::Type::skybox;
    sky.base_color = skybox.color;
    sky.clouds = skybox.clouds;
    for (int face = 1; face <= 6; ++face) {
        sky.textures.push_back(fmt::format("caelward_{}{}.png", name, face));
    }
    if (skybox.time) {
        // A time of 5000 gives 5000 / 12000, about 0.417, and 12000 gives 1.
        player.lighting.edit().day_night_ratio = *skybox.time / 12000;
    }

    // This switch and the three after it act in every case, so no sun, moon, stars or clouds of
    // the sky shown before stay in view by accident.
    switch (skybox.change_sun) {
    case Change::own:
        player.sun.set({.visible = true,
                        .texture = skybox.sun_texture,
                        .scale = skybox.sun_scale,
                        .sunrise_visible = skybox.sunrise_visible,
                        .sunrise = skybox.sunrisebg_texture});
        break;
    case Change::none: player.sun.set({.visible = false, .sunrise_visible = false}); break;
    case Change::plain: player.sun.reset();
    }
    switch (skybox.change_moon) {
    case Change::own:
        player.moon.set({.visible = true, .texture = skybox.moon_texture, .scale = skybox.moon_scale});
        break;
    case Change::none: player.moon.set({.visible = false}); break;
    case Change::plain: player.moon.reset();
    }
    switch (skybox.change_stars) {
    case Change::own:
        player.stars.set({.visible = true,
                          .count = skybox.star_count,
                          .color = skybox.star_color,
                          .scale = skybox.star_scale});
        break;
    case Change::none: player.stars.set({.visible = false}); break;
    case Change::plain: player.stars.set(default_star_params());
    }
    switch (skybox.change_clouds) {
    case Change::own: player.clouds.set(skybox.clouds_params); break;
    case Change::none: player.clouds.edit().density = 0; break;
    case Change::plain: player.clouds.reset();
    }
}

// The stored "skybox" stays as it was; a caller that wants it cleared writes it itself, as
// recover_from_override does.
void Caelward::deactivate(Player& player) {
    cancel_transition(player.player_name());
    write(player.player_name(), "sky_state", "inactive");
    player.sky.reset();
    player.sun.reset();
    player.stars.set(default_star_params());
    player.moon.reset();
    player.clouds.reset();
    player.lighting.edit().day_night_ratio.reset();
}

void Caelward::biome_mode(Player& player) {
    const std::string& name = player.player_name();
    cancel_transition(name);
    write(name, "skybox", "none");
    write(name, "sky_state", "biome");
    // The next step then takes the biome as new and gives its full sky, clouds included, so they
    // need no reset here.
    active_biome.erase(name);
    player.sky.reset();
    player.lighting.edit().day_night_ratio.reset();
    player.sun.reset();
    player.moon.reset();
    player.stars.set(default_star_params());
}

void Caelward::handle_sky_override(Player& player) {
    const std::string& name = player.player_name();
    // At exactly sky_biome_start the player still counts as below.
    const bool above = player.position().y > sky_biome_start;
    // Both values count: deactivate leaves the name of the last skybox stored, so "sky" alone does
    // not mean that it is being shown.
    const bool has_high_sky = read(name, "skybox") == "sky" && read(name, "sky_state") == "skybox";
    if (above && !has_high_sky) {
        // Must come before set_skybox, which overwrites the two values to be saved.
        save_on_override(player);
        set_skybox(player, "sky");
    } else if (!above && has_high_sky) {
        recover_from_override(player);
    }
}

void Caelward::save_on_override(Player& player) {
    const std::string& name = player.player_name();
    const std::string state = read(name, "sky_state");
    if (state == "skybox") {
        write(name, "backup_skybox", read(name, "skybox"));
        write(name, "backup_state", "skybox");
    } else if (state == "transition") {
        // set_skybox cancels the transition, so there is none to return to; the mode it belonged
        // to is kept instead.
        write(name, "backup_state", "biome");
    } else {
        write(name, "backup_state", state);
    }
}

void Caelward::recover_from_override(Player& player) {
    const std::string& name = player.player_name();
    const std::string state = read(name, "backup_state");
    const std::string skybox = read(name, "backup_skybox");
    // Each state is shown as it would be if chosen anew, so what the player sees agrees with what is stored.
    if (state == "skybox" && verify_skybox(skybox) && skybox != "sky") {
        set_skybox(player, skybox);
    } else if (state == "inactive") {
        deactivate(player);
        // Without this the name "sky" would stay stored although no skybox is shown.
        write(name, "skybox", "none");
    } else {
        // Also the way out for a skybox that is no longer valid and for "sky" itself. Restoring
        // "sky" below the limit would make has_high_sky true again and lead straight back here at
        // the next check.
        biome_mode(player);
    }
}

}  // namespace tessalune::caelward
