// The colours of one moment: of the sky, the fog, and light at every level.
#pragma once

#include "client/assets/model.h"
#include "client/render/frame.h"
#include "engine/map/map.h"

namespace tessalune::client {

/// The brightness of a light level, from 0 to 1. It falls gently at first, so that shade stays colourful.
float light_curve(double level);

/// The brightest day and night levels among the nodes at these points.
glm::vec2 light_levels(const Map& map, std::initializer_list<Vec3> points);
/// Follows the levels with a short lag, so that what moves from node to node does not flicker.
glm::vec2 eased_light(std::optional<glm::vec2> before, glm::vec2 levels, double seconds);

/// The strength of daylight that the frame asks for.
double daylight_of(const Frame& frame);

struct Atmosphere {
    /// Plain white light and no fog, for pictures in forms.
    Atmosphere() = default;
    /// `outdoors` and `exposure` are as Eyesight gives them.
    Atmosphere(const Frame& frame, double view_range, float outdoors, float exposure);

    /// Closes the fog in and gives it the liquid's colour.
    void submerge(Color liquid, Voxel at_eye);
    /// The colour of light at those levels, and in the last place the share of it that comes from the sky.
    glm::vec4 light(double day_level, double night_level) const;

    /// Unit vectors: towards the sun, the axis that the heavens turn about, and towards whichever of sun and
    /// moon is up.
    glm::vec3 sun = {0, 1, 0}, pole = {0, 0, 1}, luminary = {0, 1, 0};
    /// From 0 to 1: how far the day has come, and how near the sun is to the horizon.
    float day = 1, twilight = 0;
    glm::vec3 zenith{}, horizon{};
    /// With its strength.
    glm::vec4 glow{};
    glm::vec3 skylight = {1, 1, 1};
    float shadow_intensity = 0;
    float exposure = 1;
    /// From 0 to 1: how much shows of the sun, the moon, the stars and the clouds.
    float heavens = 1;
    /// Nodes: where the fog is complete, and where the air's haze, a fifth of the way to the fog, is full.
    float fog_distance = 1e9f;
    float haze_distance = 1e9f;
};

}  // namespace tessalune::client
