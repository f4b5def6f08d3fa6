// The sky of each player: colours, clouds, sun, moon and stars that follow the biome underfoot, skyboxes to
// choose instead, and world-wide sky events that tint every biome. Each player's choices are kept in the
// package's storage under "NAME_VALUE".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/package.h"

namespace tessalune::caelward {

/// A colour on the scale 0 to 255 per channel. Mixing neither rounds nor clamps.
struct Rgb {
    double r = 0, g = 0, b = 0;

    bool operator==(const Rgb&) const = default;
};

/// Per channel: value + (target - value) * amount.
Rgb colorize(Rgb value, Rgb target, double amount);
Rgb scale_colorspec(Rgb value, double factor);
Rgb add_colorspec(Rgb a, Rgb b);
/// For the engine, rounded and held within 0 to 255.
Color to_color(Rgb value, double alpha = 255);

/// What a biome's sky is made of: four colours given, the rest derived from them.
struct ColorSet {
    Rgb day, day_horizon, sun_tint, moon_tint;
    Rgb indoors = {128, 128, 128};
    Rgb dawn, dawn_horizon, night, night_horizon;
};

struct BiomeColors {
    std::string name;
    ColorSet colors;
    /// Derived while an event runs.
    ColorSet event_colors;
};

/// The colour table as shipped: every biome of the base game, keyed by its name.
std::map<std::string, BiomeColors, std::less<>> biome_color_table();

/// A world-wide tint of every biome's sky.
struct SkyEvent {
    std::string description, start_message, end_message;
    std::string sun, moon;
    Rgb color, color_night, color_cloud, color_sun, color_moon;
};

/// How a skybox treats the sun, the moon, the stars or the clouds: its own, none, or the engine's plain ones.
enum class Change { own, none, plain };

struct Skybox {
    std::string description;
    Color color;
    bool clouds = true;
    /// When set, holds the day-night ratio at time / 12000.
    std::optional<double> time;

    Change change_sun = Change::plain;
    std::string sun_texture, sunrisebg_texture;
    bool sunrise_visible = true;
    double sun_scale = 1;

    Change change_moon = Change::plain;
    std::string moon_texture;
    double moon_scale = 1;

    Change change_stars = Change::plain;
    int star_count = 1000;
    Color star_color;
    double star_scale = 1;

    Change change_clouds = Change::plain;
    Clouds clouds_params;
};

/// The outside server package "tamsel", whose worlds reach high above the clouds. Its presence switches on
/// the high-altitude mode: two more skyboxes, and the skybox "sky" above height 1024.
class Tamsel {
public:
    virtual ~Tamsel() = default;
};

/// Reads a skybox definition: "key = value" lines. Throws BadData for a line or value that makes no sense.
Skybox parse_skybox(std::string_view name, std::string_view text);

class Caelward : public Package {
public:
    static constexpr double sky_biome_start = 1024;
    static constexpr const char* default_shadow_intensity = "0.33";
    static constexpr const char* default_state = "biome";
    static constexpr const char* default_skybox = "none";
    static constexpr const char* default_star_coloring = "true";
    static constexpr const char* default_scaling = "true";
    static constexpr int biome_transition_frames = 16;
    static constexpr const char* fallback_biome = "grassland";
    static constexpr double dawn_colorizer_intensity = 0.75;
    static constexpr double night_colorizer_intensity = 0.75;
    static constexpr double event_colorizer_intensity = 0.5;
    static Stars default_star_params();

    explicit Caelward(const Services& services);
    ~Caelward() override;

    // Stored values of a player.
    std::string read(std::string_view player, std::string_view value) const;
    void write(std::string_view player, std::string_view value, std::string_view text);

    // The biome sky.
    std::string verify_biome(std::string_view biome) const;
    std::string fetch_biome(const Player& player) const;
    /// The heat and humidity points with which the biome was registered; 50 and 50 for an unknown one.
    std::pair<double, double> get_heat_humidity(std::string_view biome) const;
    void build_color_tables();
    void build_biome_colors(const std::string& biome);
    /// Toward the running event's tints; the biome's own colours must be built first.
    void build_event_colors(const std::string& biome, const SkyEvent& event);
    void update_sky(Player& player);
    void set_biome_sky(Player& player, const std::string& biome);
    void set_sky_colors(Player& player, const std::string& biome);
    void init_transition(Player& player, const std::string& from, const std::string& to);
    void set_shadows(Player& player);

    // Skyboxes, modes and events.
    bool verify_skybox(std::string_view name) const { return skyboxes.contains(name); }
    bool verify_event(std::string_view name) const { return event_data.contains(name); }
    void set_skybox(Player& player, const std::string& name);
    void deactivate(Player& player);
    void biome_mode(Player& player);
    void handle_sky_override(Player& player);
    /// The replies of the subcommands "skybox" and "shadow".
    std::string choose_skybox(Player& player, const std::string& name);
    std::string choose_shadow(Player& player, const std::string& value);
    void start_event(const std::string& name);
    void end_event();
    std::string running_event() const { return storage.get_string("event"); }

    /// Player name to the biome whose sky they were last given.
    std::map<std::string, std::string, std::less<>> active_biome;
    std::map<std::string, BiomeColors, std::less<>> biomes;
    bool tables_built = false;
    bool is_loftane = false;
    std::map<std::string, Skybox, std::less<>> skyboxes;
    std::vector<std::string> skybox_names;
    std::map<std::string, SkyEvent, std::less<>> event_data;

private:
    struct Transition;

    void set_base_vars(Player& player);
    void set_customization_vars(Player& player);
    void join(Player& player);
    void leave(Player& player);
    void step();
    void update_biome_sky(Player& player);
    /// Clouds, sun, moon and stars for a heat, a humidity and a sun tint.
    void apply_sky_params(Player& player, double heat, double humidity, Rgb sun_tint);
    /// The change of heat and humidity, and of each channel of a colour, in one frame of a transition.
    static std::pair<double, double> get_param_diffs(std::pair<double, double> from,
                                                     std::pair<double, double> to);
    static Rgb get_color_diffs(Rgb from, Rgb to);
    /// Schedules frame `frame` of the player's transition, 1/16 s from now.
    void loop_transition(const std::string& player, int frame);
    void apply_transition_step(const std::string& player, int frame);
    void cancel_transition(const std::string& player);
    const ColorSet& colors_of(const std::string& biome) const;
    bool has_event() const;

    void load_skyboxes();
    void save_on_override(Player& player);
    void recover_from_override(Player& player);
    void register_commands();
    std::string run_sky_command(Actor& caller, const std::string& params);
    std::string toggle(Player& player, const std::string& value);

    std::map<std::string, std::unique_ptr<Transition>, std::less<>> transitions_;
};

}  // namespace tessalune::caelward
