// The sky as one player sees it. Each part is set by itself, and its defaults are the plain sky.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace tessalune {

struct Sky {
    enum class Type { regular, skybox, plain };

    Type type = Type::regular;
    /// The fog of a skybox, and all of a plain sky.
    Color base_color;
    /// A skybox's faces: +y, -y, +x, -x, +z, -z.
    std::vector<std::string> textures;
    bool clouds = true;

    Color day_sky = Color::rgb(0x4e97ec), day_horizon = Color::rgb(0xb2d6ee);
    Color dawn_sky = Color::rgb(0x7594e0), dawn_horizon = Color::rgb(0xf0bfa0);
    /// As at full brightness: the night itself darkens these.
    Color night_sky = Color::rgb(0x1e4fd8), night_horizon = Color::rgb(0x5484e0);
    /// Seen from where no sunlight reaches.
    Color indoors = Color::rgb(0x5c5c62);
    /// Whether the two tints colour the fog towards a low sun or moon, in place of the usual glow.
    bool custom_fog_tint = false;
    Color fog_sun_tint = Color::rgb(0xf08a3c), fog_moon_tint = Color::rgb(0x8498c8);

    bool operator==(const Sky&) const = default;
};

struct Sun {
    bool visible = true;
    std::string texture = "sun.png";
    double scale = 1;
    bool sunrise_visible = true;
    std::string sunrise = "sunrisebg.png";

    bool operator==(const Sun&) const = default;
};

struct Moon {
    bool visible = true;
    std::string texture = "moon.png";
    double scale = 1;

    bool operator==(const Moon&) const = default;
};

struct Stars {
    bool visible = true;
    int count = 1000;
    Color color = Color::rgb(0xe8ecff, 0x70);
    double scale = 1;

    bool operator==(const Stars&) const = default;
};

struct Clouds {
    /// The share of the sky that is covered.
    double density = 0.4;
    Color color = Color::rgb(0xfcf8f4, 0xe0);
    /// The least light on them, for the night.
    Color ambient = Color::rgb(0x000000);
    double height = 120;
    double thickness = 16;
    /// Nodes a second along x and z.
    Vec2 speed = {0, -2};

    bool operator==(const Clouds&) const = default;
};

/// How the eye adapts. Luminances and the correction are in stops; equal bounds hold the exposure still.
struct Exposure {
    double luminance_min = -3, luminance_max = -3;
    double exposure_correction = 0;
    double speed_dark_bright = 1000, speed_bright_dark = 1000;
    double center_weight_power = 1;

    bool operator==(const Exposure&) const = default;
};

struct Lighting {
    /// Of the sun's cast shadows, from 0 to 1.
    double shadow_intensity = 0;
    Exposure exposure;
    /// Holds the strength of daylight, 0 to 1, whatever the time of day.
    std::optional<double> day_night_ratio;

    bool operator==(const Lighting&) const = default;
};

}  // namespace tessalune
