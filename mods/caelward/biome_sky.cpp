// The biome sky: what each player is given at every step, at a change of biome, and when they come and go.
#include "engine/terrain/terrain.h"
#include "mods/caelward/caelward.h"

namespace tessalune::caelward {
namespace {

// With 16 frames this is 0.0625 s, so a change of biome takes about one second.
constexpr double frame_seconds = 1.0 / Caelward::biome_transition_frames;
constexpr Rgb cloud_white = {255, 255, 255};

}  // namespace

/// What a transition from one biome to another started from, and how far each frame goes.
struct Caelward::Transition {
    std::string to;
    // The starting values stay fixed for the whole transition; each frame is worked out from them
    // and its number.
    double heat, humidity;
    Rgb sun_tint;
    double heat_step, humidity_step;
    Rgb sun_tint_step;
    // The exact end values, kept so that the last frame does not depend on summed steps.
    double to_heat, to_humidity;
    Rgb to_sun_tint;
    // Handle of the next scheduled frame, which cancel_transition needs to stop it.
    Schedule::Job job;
};

Stars Caelward::default_star_params() {
    return {.visible = true, .count = 1000, .color = *parse_color("#ebebff69"), .scale = 1};
}

Caelward::Caelward(const Services& services) : Package(services), biomes(biome_color_table()) {
    event_data["test"] = {
        .description = "Test",
        .start_message = "The Test has Arrived!",
        .end_message = "The Test has Ended!",
        .sun = "sun.png",
        .moon = "moonfall_moon.png",
        .color = {0, 255, 0},
        .color_night = {0, 255, 0},
        .color_cloud = {255, 0, 0},
        .color_sun = {0, 255, 0},
        .color_moon = {0, 255, 0},
    };
    is_loftane = packages.find<Tamsel>() != nullptr;
    if (packages.is_installed("weather")) {
        settings.set("enable_weather", "false");
    }
    // end_event recognises the idle state by the word "none", so a fresh storage must hold that
    // word.
    if (storage.get_string("event").empty()) {
        storage.set_string("event", "none");
    }
    load_skyboxes();
    register_commands();
    schedule.on_step.add([this](double) { step(); });
    players.on_join.add([this](Player& player) { join(player); });
    players.on_leave.add([this](Player& player) { leave(player); });
}

// Defined here because the map of unique_ptr needs the complete Transition to destroy it, and the
// header only declares that type.
Caelward::~Caelward() = default;

std::string Caelward::read(std::string_view player, std::string_view value) const {
    return storage.get_string(fmt::format("{}_{}", player, value));
}

void Caelward::write(std::string_view player, std::string_view value, std::string_view text) {
    storage.set_string(fmt::format("{}_{}", player, value), text);
}

// colors_of passes the result to biomes.at, which throws for a missing key, so the fallback biome
// must stay in the colour table.
std::string Caelward::verify_biome(std::string_view biome) const {
    return biomes.contains(biome) ? std::string(biome) : fallback_biome;
}

// Biomes missing from the colour table all come back as the fallback, so walking from one of them
// to another starts no transition.
std::string Caelward::fetch_biome(const Player& player) const {
    const Biome* biome = terrain.biome_at(player.position().rounded());
    return verify_biome(biome ? biome->name : "");
}

std::pair<double, double> Caelward::get_heat_humidity(std::string_view biome) const {
    const Biome* registered = terrain.find_biome(biome);
    return registered ? std::pair{registered->heat_point, registered->humidity_point} : std::pair{50.0, 50.0};
}

bool Caelward::has_event() const {
    // A stored name that this run does not define, as one kept from an earlier version, tints nothing.
    return event_data.contains(running_event());
}

// The reference points into the biomes map. Its derived colours, and the whole event set, hold
// sensible values only after build_color_tables has run.
const ColorSet& Caelward::colors_of(const std::string& biome) const {
    const BiomeColors& entry = biomes.at(verify_biome(biome));
    return has_event() ? entry.event_colors : entry.colors;
}

void Caelward::step() {
    // start_event and end_event clear this flag, so the tables are rebuilt here before the loop
    // below reads colours for any player.
    if (!tables_built) {
        build_color_tables();
        tables_built = true;
    }
    for (Player* player : players.all()) {
        update_sky(*player);
    }
}

void Caelward::update_sky(Player& player) {
    if (is_loftane) {
        handle_sky_override(player);
    }
    // The state as the altitude rule leaves it, so that a skybox just given is not painted over.
    if (read(player.player_name(), "sky_state") == "biome") {
        update_biome_sky(player);
    }
}

// Reached only in the state "biome". While a transition runs the state is "transition", so a
// further border crossed in that second is noticed only after the last frame.
void Caelward::update_biome_sky(Player& player) {
    const std::string biome = fetch_biome(player);
    const auto remembered = active_biome.find(player.player_name());
    // Nothing is remembered for a player who has just joined, so there is no biome to fade from
    // and the sky is set at once.
    if (remembered == active_biome.end()) {
        active_biome[player.player_name()] = biome;
        set_biome_sky(player, biome);
    } else if (remembered->second != biome) {
        // The sky and fog colours switch immediately; only the values that apply_sky_params takes
        // are eased over the frames. The remembered biome changes when the transition ends.
        set_sky_colors(player, biome);
        init_transition(player, remembered->second, biome);
    }
}

void Caelward::set_sky_colors(Player& player, const std::string& biome) {
    const ColorSet& set = colors_of(biome);
    Sky& sky = player.sky.edit();
    // Starting from a fresh Sky drops what a skybox may have set in fields not assigned below.
    sky = Sky{};
    sky.day_sky = to_color(set.day);
    sky.day_horizon = to_color(set.day_horizon);
    sky.dawn_sky = to_color(set.dawn);
    sky.dawn_horizon = to_color(set.dawn_horizon);
    sky.night_sky = to_color(set.night);
    sky.night_horizon = to_color(set.night_horizon);
    sky.indoors = to_color(set.indoors);
    sky.custom_fog_tint = true;
    sky.fog_sun_tint = to_color(set.sun_tint);
    sky.fog_moon_tint = to_color(set.moon_tint);
}

void Caelward::set_biome_sky(Player& player, const std::string& biome) {
    set_sky_colors(player, biome);
    const auto [heat, humidity] = get_heat_humidity(biome);
    apply_sky_params(player, heat, humidity, colors_of(biome).sun_tint);
}

void Caelward::apply_sky_params(Player& player, double heat, double humidity, Rgb sun_tint) {
    const std::string& name = player.player_name();
    // May be the end iterator. It is dereferenced only when has_event is true, which means that
    // the same lookup succeeded.
    const auto event = event_data.find(running_event());
    const bool tinted = has_event();
    const Rgb cloud = tinted ? event->second.color_cloud : cloud_white;

    Sun& sun = player.sun.edit();
    sun = Sun{};
    sun.texture = tinted ? event->second.sun : "sun.png";
    Moon& moon = player.moon.edit();
    moon = Moon{};
    moon.texture = tinted ? event->second.moon : "moon.png";
    // With heat 50 the sun's scale is (0.5 + 0.1) * 2 = 1.2 and the moon's 2.4. With scaling off,
    // both keep the default of the fresh objects above.
    if (read(name, "scaling") == "true") {
        sun.scale = (heat / 100 + 0.1) * 2;
        moon.scale = (heat / 100 + 0.1) * 4;
    }

    // Humidity 60 gives density 0.4, an opacity of 153 out of 255, thickness 48 and, further down,
    // (150 - 60) * 0.4 = 36 stars. Damp places are thus cloudier and show fewer stars.
    Clouds& clouds = player.clouds.edit();
    clouds.density = humidity / 150;
    clouds.color = to_color(cloud, 2.55 * humidity);
    clouds.thickness = humidity * 0.8;

    Stars& stars = player.stars.edit();
    stars = default_star_params();
    stars.count = static_cast<int>(std::lround((150 - humidity) * 0.4));
    if (read(name, "star_coloring") == "true") {
        stars.color = to_color(sun_tint);
    }
}

std::pair<double, double> Caelward::get_param_diffs(std::pair<double, double> from,
                                                    std::pair<double, double> to) {
    return {(to.first - from.first) / biome_transition_frames,
            (to.second - from.second) / biome_transition_frames};
}

// Computes (to - from) / 16 per channel, and steps may be negative: from the grassland tint 255,
// 164, 76 to the desert tint 241, 99, 0 they are -0.875, -4.0625 and -4.75.
Rgb Caelward::get_color_diffs(Rgb from, Rgb to) {
    return scale_colorspec(add_colorspec(to, scale_colorspec(from, -1)), 1.0 / biome_transition_frames);
}

void Caelward::init_transition(Player& player, const std::string& from, const std::string& to) {
    const std::string& name = player.player_name();
    // An earlier job left running would look up the new entry by name and advance it with its own
    // frame numbers.
    cancel_transition(name);
    // Keeps update_sky from treating the still remembered old biome as a new change at every step.
    write(name, "sky_state", "transition");
    const auto start = get_heat_humidity(from);
    const auto end = get_heat_humidity(to);
    const auto [heat_step, humidity_step] = get_param_diffs(start, end);
    const Rgb tint = colors_of(from).sun_tint;
    const Rgb to_tint = colors_of(to).sun_tint;
    transitions_[name] = std::make_unique<Transition>(Transition{
        .to = to,
        .heat = start.first,
        .humidity = start.second,
        .sun_tint = tint,
        .heat_step = heat_step,
        .humidity_step = humidity_step,
        .sun_tint_step = get_color_diffs(tint, to_tint),
        .to_heat = end.first,
        .to_humidity = end.second,
        .to_sun_tint = to_tint,
        .job = {},
    });
    // The entry must be in the map by now, since loop_transition stores the job in it. Frame 0
    // would only repeat the starting values.
    loop_transition(name, 1);
}

void Caelward::loop_transition(const std::string& name, int frame) {
    // The job captures a copy of the name, not the Player, so that apply_transition_step can look
    // the player up again and stop if they are gone.
    transitions_.at(name)->job =
        schedule.after(frame_seconds, [this, name, frame] { apply_transition_step(name, frame); });
}

void Caelward::apply_transition_step(const std::string& name, int frame) {
    const auto found = transitions_.find(name);
    Player* player = players.find(name);
    if (found == transitions_.end() || !player) {
        return;
    }
    Transition& transition = *found->second;
    if (frame == biome_transition_frames) {
        apply_sky_params(*player, transition.to_heat, transition.to_humidity, transition.to_sun_tint);
        // From the next step on the biome is compared again, so a player who has moved on
        // meanwhile starts a new transition from this one's target.
        write(name, "sky_state", "biome");
        active_biome[name] = transition.to;
        // `transition` refers into this entry, so it is erased only after its last use.
        transitions_.erase(found);
        return;
    }
    // Counting from the start avoids piling up rounding errors. Going from heat 50 to 92 the step
    // is 2.625, so frame 8 shows 50 + 21 = 71.
    apply_sky_params(*player, transition.heat + frame * transition.heat_step,
                     transition.humidity + frame * transition.humidity_step,
                     add_colorspec(transition.sun_tint, scale_colorspec(transition.sun_tint_step, frame)));
    loop_transition(name, frame + 1);
}

// Does nothing when no transition runs, so callers need not check first. The job is cancelled
// before the erase because the entry holds its handle.
void Caelward::cancel_transition(const std::string& player) {
    const auto found = transitions_.find(player);
    if (found != transitions_.end()) {
        schedule.cancel(found->second->job);
        transitions_.erase(found);
    }
}

void Caelward::set_shadows(Player& player) {
    const auto intensity = parse_number(read(player.player_name(), "shadow_intensity"));
    // A stored value that is missing or not a number falls back to 0.33.
    player.lighting.edit().shadow_intensity = intensity.value_or(0.33);
}

void Caelward::set_base_vars(Player& player) {
    const std::string& name = player.player_name();
    // An empty state marks a player without stored choices, so this test must come before the
    // fills below, which would hide it.
    if (is_loftane && read(name, "sky_state").empty()) {
        set_skybox(player, "sky");
    }
    // Writes only what is missing, so the choices of a returning player survive.
    const auto fill = [&](std::string_view value, std::string_view fallback) {
        if (read(name, value).empty()) {
            write(name, value, fallback);
        }
    };
    fill("sky_state", default_state);
    fill("skybox", default_skybox);
    fill("backup_state", default_state);
    fill("backup_skybox", default_skybox);
}

void Caelward::set_customization_vars(Player& player) {
    const std::string& name = player.player_name();
    for (const auto& [value, fallback] :
         {std::pair{"star_coloring", default_star_coloring}, std::pair{"scaling", default_scaling},
          std::pair{"shadow_intensity", default_shadow_intensity}}) {
        if (read(name, value).empty()) {
            write(name, value, fallback);
        }
    }
}

void Caelward::join(Player& player) {
    const std::string& name = player.player_name();
    const std::string state = read(name, "sky_state");
    // Transitions live only in memory, so a stored "transition" has no job left to finish it, and
    // update_sky would pass over the player's biome sky.
    if (state == "transition") {
        write(name, "sky_state", "biome");
    } else if (state == "skybox") {
        // A skybox that this run did not load, as after a start without the high-altitude mode.
        if (verify_skybox(read(name, "skybox"))) {
            set_skybox(player, read(name, "skybox"));
        } else {
            biome_mode(player);
        }
    }
    set_base_vars(player);
    set_customization_vars(player);
    // Comes after the defaults are stored, because it reads the intensity back from storage.
    set_shadows(player);
}

void Caelward::leave(Player& player) {
    const std::string& name = player.player_name();
    cancel_transition(name);
    // Since the job is cancelled, its last frame can no longer restore this state.
    if (read(name, "sky_state") == "transition") {
        write(name, "sky_state", "biome");
    }
    // A player who comes back is given their biome's sky anew, wherever they stand.
    active_biome.erase(name);
}

}  // namespace tessalune::caelward
