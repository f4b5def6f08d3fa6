#include "client/render/atmosphere.h"

#include "client/render/gl.h"
#include "engine/core/clock.h"

namespace tessalune::client {
namespace {

/// The time of day at which the sun crosses the horizon; it sets as long before midnight.
constexpr double sunrise = 0.228;
/// Degrees by which the sun's path leans towards -z.
constexpr double path_tilt = 24;
constexpr float underwater_sight = 32;
/// Nodes to where the open air's haze is full.
constexpr float air_haze_distance = 160;
/// Of the fog in a liquid, and what makes up for the light that the liquid's tint takes.
constexpr float murk_brightness = 0.9f, underwater_gain = 1.4f;

/// Eyes adapted to the dark see it as much as twice as bright.
const glm::vec3 moonlight = {0.095f, 0.11f, 0.17f};
const glm::vec3 low_sunlight = {1.08f, 0.84f, 0.68f};
const glm::vec3 lamplight = {1.25f, 0.95f, 0.62f};
/// What is left where no light reaches.
const glm::vec3 gloom = {0.035f, 0.038f, 0.052f};
const glm::vec3 low_sun_glow = {1, 0.56f, 0.26f}, high_sun_glow = {1, 0.98f, 0.9f},
                moon_glow = {0.22f, 0.28f, 0.45f};
/// The share of the night colours' brightness that shows, and of the indoors colour's.
constexpr float night_brightness = 0.08f, indoors_brightness = 0.25f;
/// By day the air near the horizon pales towards this, as far as `day_haze` goes.
const glm::vec3 haze = {0.96f, 0.95f, 0.92f};
constexpr float day_haze = 0.25f;
/// At dusk the sky overhead takes this share of the night's colour, and darkens by this much, so that the
/// sunset's colours gather at the horizon under a deepening blue.
constexpr float dusk_night_share = 0.8f, dusk_dimming = 0.8f;

glm::vec3 rgb(Color color) {
    return to_glm(color);
}

/// Brings a colour that the exposure made brighter than the screen can show back within it, keeping its
/// hue: a bright sky stays blue rather than turning cyan or white.
glm::vec3 within_display(glm::vec3 color) {
    constexpr float knee = 0.9f;
    const float brightest = std::max({color.r, color.g, color.b});
    if (brightest <= knee) {
        return color;
    }
    const float shown = knee + (1 - knee) * (1 - std::exp(-(brightest - knee) / (1 - knee)));
    return color * (shown / brightest);
}

/// Radians from the eastern horizon. The days are a little longer than the nights.
double sun_angle(double time_of_day) {
    const double since_sunrise = time_of_day - sunrise - std::floor(time_of_day - sunrise);
    const double day_length = 1 - 2 * sunrise;
    return since_sunrise < day_length ? pi * since_sunrise / day_length
                                      : pi + pi * (since_sunrise - day_length) / (1 - day_length);
}

}  // namespace

float light_curve(double level) {
    const double share = std::clamp(level / sunlight, 0.0, 1.0);
    return float(share * (0.3 + share * (1.15 - 0.45 * share)));
}

glm::vec2 light_levels(const Map& map, std::initializer_list<Vec3> points) {
    std::optional<glm::vec2> levels;
    for (const Vec3 point : points) {
        const Voxel voxel = map.voxel(point.rounded());
        if (voxel.id != ignore_id) {
            levels =
                glm::max(levels.value_or(glm::vec2(0)), glm::vec2(voxel.day_light(), voxel.night_light()));
        }
    }
    return levels.value_or(glm::vec2(sunlight, 0));
}

glm::vec2 eased_light(std::optional<glm::vec2> before, glm::vec2 levels, double seconds) {
    constexpr double lag_seconds = 0.1;
    return glm::mix(levels, before.value_or(levels), float(std::exp(-seconds / lag_seconds)));
}

double daylight_of(const Frame& frame) {
    return std::clamp(frame.sky.lighting.day_night_ratio.value_or(daylight_ratio(frame.time_of_day)), 0.0,
                      1.0);
}

Atmosphere::Atmosphere(const Frame& frame, double view_range, float outdoors, float exposure)
    : exposure(exposure),
      heavens(outdoors),
      fog_distance(float(view_range)),
      haze_distance(air_haze_distance) {
    const Sky& sky = frame.sky.sky;
    const double angle = sun_angle(frame.time_of_day);
    const glm::vec3 noon = {0, std::cos(radians(path_tilt)), -std::sin(radians(path_tilt))};
    sun = glm::vec3(std::cos(angle), 0, 0) + noon * float(std::sin(angle));
    pole = {0, -noon.z, noon.y};
    const double night_ratio = daylight_ratio(0);
    day = float(std::max(0.0, (daylight_of(frame) - night_ratio) / (1 - night_ratio)));
    twilight = glm::smoothstep(-0.26f, -0.03f, sun.y) * (1 - glm::smoothstep(0.05f, 0.38f, sun.y));
    skylight = glm::mix(moonlight, glm::mix(glm::vec3(1), low_sunlight, twilight), day);

    const auto by_hour = [&](Color at_night, glm::vec3 at_dawn, glm::vec3 by_day) {
        return glm::mix(rgb(at_night) * night_brightness, glm::mix(by_day, at_dawn, twilight), day);
    };
    // The plain sky's own colours hold the deeper blue overhead.
    const glm::vec3 dusk_zenith =
        glm::mix(rgb(sky.dawn_sky), rgb(sky.night_sky), dusk_night_share) * dusk_dimming;
    zenith = by_hour(sky.night_sky, dusk_zenith, rgb(sky.day_sky));
    horizon =
        by_hour(sky.night_horizon, rgb(sky.dawn_horizon), glm::mix(rgb(sky.day_horizon), haze, day_haze));

    // The glow passes from the sun to the moon at the moment when it is nothing.
    constexpr float handover = -0.26f;
    if (sun.y > handover) {
        luminary = sun;
        const glm::vec3 low = sky.custom_fog_tint ? rgb(sky.fog_sun_tint) : low_sun_glow;
        glow = {glm::mix(low, high_sun_glow, glm::smoothstep(0.08f, 0.45f, sun.y)),
                std::max(twilight, 0.8f * day) * frame.sky.sun.visible};
    } else {
        luminary = -sun;
        glow = {sky.custom_fog_tint ? rgb(sky.fog_moon_tint) * 0.4f : moon_glow,
                0.7f * glm::smoothstep(0.f, 0.15f, handover - sun.y) * frame.sky.moon.visible};
    }
    const float risen = sun.y > handover ? glm::smoothstep(0.03f, 0.18f, sun.y) : glow.a;
    // The open sky's light fills a shadow in, so it is cast more strongly than the bare intensity says.
    constexpr double shadow_gain = 1.5;
    shadow_intensity =
        float(std::clamp(frame.sky.lighting.shadow_intensity * shadow_gain, 0.0, 0.85)) * risen;

    if (sky.type != Sky::Type::regular) {
        zenith = horizon = rgb(sky.base_color);
        glow.a = 0;
        heavens = outdoors = 1;
    }
    zenith = within_display(glm::mix(rgb(sky.indoors) * indoors_brightness, zenith, outdoors) * exposure);
    horizon = within_display(glm::mix(rgb(sky.indoors) * indoors_brightness, horizon, outdoors) * exposure);
    glow = {within_display(glm::vec3(glow) * exposure), glow.a * outdoors};
}

void Atmosphere::submerge(Color liquid, Voxel at_eye) {
    const glm::vec3 hue =
        rgb(liquid) / (std::max<float>({float(liquid.r), float(liquid.g), float(liquid.b), 1}) / 255);
    zenith = horizon = hue * murk_brightness * glm::vec3(light(at_eye.day_light(), at_eye.night_light()));
    skylight *= glm::mix(glm::vec3(1), hue, 0.6f) * underwater_gain;
    glow.a = 0;
    heavens *= 0.3f;
    fog_distance = std::min(fog_distance, underwater_sight);
    haze_distance = std::min(haze_distance, underwater_sight);
}

// The day's level counts the lamps too. The sky's part is what, laid over the lamps, gives that level.
glm::vec4 Atmosphere::light(double day_level, double night_level) const {
    const float lamps = std::min(light_curve(night_level * 1.06), 0.99f);
    const float from_sky = std::max(light_curve(day_level) - lamps, 0.f) / (1 - lamps);
    const glm::vec3 sky = skylight * from_sky;
    const glm::vec3 sum = sky + lamplight * lamps * glm::max(1.f - sky, 0.f);
    const float sky_share = sky.g * (1 - lamps) / std::max(sum.g, 1e-3f);
    return {(gloom + sum * (1.f - gloom)) * exposure, sky_share * from_sky};
}

}  // namespace tessalune::client
