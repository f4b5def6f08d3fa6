/*
 * Paints the sky in layers from back to front: the dome, then a box over it, the stars, the glow
 * of sunrise, the sun and the moon. The dome is built once by the constructor. The other layers
 * share one scratch mesh, which each helper clears, fills and draws before the next one takes it
 * over. The helpers rely on the shader and state that draw() selects first, and the order of its
 * calls alone decides which layer covers which.
 */
#include "client/render/sky_painter.h"

#include "engine/core/random.h"

namespace tessalune::client {
namespace {

constexpr int dome_segments = 40, dome_rings = 16;
/// Even the corners of a skybox stay within sight.
constexpr float sky_distance = far_distance / 2;
/// Half their widths, at a distance of 1.
constexpr double sun_size = 0.085, moon_size = 0.036, star_size = 0.004;
// Bounds the work of a frame, whatever count the sky state asks for.
constexpr int max_stars = 20'000;
// The generator restarts from this in every frame, so each star keeps its place.
constexpr std::uint64_t star_seed = 7;

/// The rings crowd towards the horizon, where the colour changes fastest.
glm::vec3 dome_point(int segment, int ring) {
    // Ring 8 of 16 gives 0.5 to the power 1.5, about 0.35, so it lies some 32 degrees from the
    // horizon rather than 45. The power is taken of the magnitude, as a negative base would give
    // NaN; copysign then restores the side.
    const double height = std::copysign(std::pow(std::abs(double(ring)) / dome_rings, 1.5), ring);
    // The remainder makes segment 40 the very same point as segment 0, so the dome closes without
    // a seam.
    return to_glm(look_to_dir(2 * pi * (segment % dome_segments) / dome_segments, -height * pi / 2));
}

}  // namespace

SkyPainter::SkyPainter(Gpu& gpu) : gpu_(gpu) {
    for (int ring = -dome_rings; ring < dome_rings; ++ring) {
        for (int segment = 0; segment < dome_segments; ++segment) {
            dome_.add({dome_point(segment, ring + 1), dome_point(segment, ring),
                       dome_point(segment + 1, ring), dome_point(segment + 1, ring + 1)},
                      {});
        }
    }
}

void SkyPainter::draw(const View& view, const Atmosphere& atmosphere, const SkyState& state) {
    gpu_.use(Shader::sky, {.cull_back = false, .depth_write = false});
    dome_.draw(gpu_);
    if (state.sky.type == Sky::Type::skybox) {
        draw_box(state.sky, atmosphere);
    }
    if (state.stars.visible) {
        draw_stars(view, atmosphere, state.stars);
    }
    if (state.sun.sunrise_visible && !state.sun.sunrise.empty()) {
        draw_sunrise(atmosphere, state.sun);
    }
    if (state.sun.visible) {
        draw_disc(atmosphere, atmosphere.sun, state.sun.texture, sun_size * state.sun.scale);
    }
    if (state.moon.visible) {
        // The moon stands exactly opposite the sun, so one rises as the other sets.
        draw_disc(atmosphere, -atmosphere.sun, state.moon.texture, moon_size * state.moon.scale);
    }
}

void SkyPainter::draw_box(const Sky& sky, const Atmosphere& atmosphere) {
    // With fewer textures than sides, the dome shows through where a side is left out.
    for (int face = 0; face < std::min<int>(face_count, std::ssize(sky.textures)); ++face) {
        // From within, a side looks as the opposite side does from without.
        const int like = opposite_face(face);
        scratch_.clear();
        // The half extents equal the distance to the side, so that neighbours meet at their edges.
        // A corner then lies about 1732 nodes away, within the far distance of 2000.
        scratch_.add_around(to_glm(face_directions[face]) * sky_distance,
                            to_glm(face_right[like]) * sky_distance, -to_glm(face_down[like]) * sky_distance,
                            {glm::vec3(atmosphere.exposure), atmosphere.heavens});
        scratch_.draw(gpu_, *gpu_.texture(sky.textures[face]));
    }
}

void SkyPainter::draw_stars(const View& view, const Atmosphere& atmosphere, const Stars& stars) {
    const float visibility = (1 - glm::smoothstep(0.f, 0.45f, atmosphere.day)) * atmosphere.heavens;
    // The x axis follows the sun and the z axis is the pole, so the whole field of stars turns
    // with the sun.
    const glm::mat3 heavens = {atmosphere.sun, glm::cross(atmosphere.pole, atmosphere.sun), atmosphere.pole};
    Random random(star_seed);
    scratch_.clear();
    for (int star = 0; star < std::min(stars.count, max_stars) && visibility > 0; ++star) {
        // All three random numbers are drawn before a star can be skipped; otherwise a hidden star
        // would shift all those after it.
        const double yaw = random.real(0, 2 * pi);
        // The arcsine of an even spread covers the sphere evenly; an evenly spread angle would
        // crowd the stars at the poles.
        const glm::vec3 direction = heavens * to_glm(look_to_dir(yaw, std::asin(random.real(-1, 1))));
        // The fourth power keeps bright stars rare: a draw of 0.5 gives only about 0.06.
        const double magnitude = std::pow(random.real(), 4);
        if (direction.y > 0 && view.sees(direction, 0)) {
            const auto size = float(sky_distance * star_size * stars.scale * (0.7 + 0.9 * magnitude));
            // Swings between 0.8 and 1.2. The yaw varies the pace and the index the phase, so that
            // stars do not pulse together.
            const auto twinkle = float(1 + 0.2 * std::sin(gpu_.seconds() * (1 + yaw / 3) + star));
            // The core of a star burns whiter than its tint.
            glm::vec4 color = glm::mix(to_glm(stars.color), glm::vec4(1, 1, 1, to_glm(stars.color).a), 0.45f);
            // The last factor fades a star in from the horizon, so that it does not pop up where
            // the test above begins to admit it.
            color.a *=
                visibility * float(1 + 1.4 * magnitude) * twinkle * glm::smoothstep(0.f, 0.25f, direction.y);
            scratch_.add_around(direction * sky_distance, view.right * size, view.up * size,
                                glm::min(color, 1.f));
        }
    }
    scratch_.draw(gpu_, *gpu_.texture(""));
}

void SkyPainter::draw_sunrise(const Atmosphere& atmosphere, const Sun& sun) {
    const glm::vec3 towards = {atmosphere.sun.x > 0 ? sky_distance : -sky_distance, 0, 0};
    const glm::vec3 up = {0, sky_distance * 0.22f, 0};
    scratch_.clear();
    // Half the height is 220 nodes and the centre is raised by 176, so the glow reaches from 44
    // below the horizon to 396 above. The sign of towards.x keeps the second vector pointing to
    // the viewer's right in both east and west.
    scratch_.add_around(towards + up * 0.8f, {0, 0, -towards.x * 0.9f}, up, glm::vec4(1));
    scratch_.draw(gpu_, *gpu_.texture(sun.sunrise),
                  {.tint = {1, 1, 1, 0.35f * atmosphere.twilight * atmosphere.heavens}});
}

void SkyPainter::draw_disc(const Atmosphere& atmosphere, glm::vec3 direction, const std::string& image,
                           double size) {
    if (image.empty()) {
        return;
    }
    // At the upper bound a disc reaches 45 degrees to each side of its centre; a negative scale
    // shrinks it to nothing.
    const float reach = sky_distance * float(std::clamp(size, 0.0, 1.0));
    const glm::vec3 color = glm::mix(glm::vec3(1), {1, 0.8f, 0.58f},
                                     atmosphere.twilight * (1 - glm::smoothstep(0.f, 0.3f, direction.y)));
    scratch_.clear();
    scratch_.add_around(direction * sky_distance, -atmosphere.pole * reach,
                        glm::cross(atmosphere.pole, direction) * reach, {color, 1});
    // Fades the disc out as its centre sinks from just above the horizon to just below it.
    scratch_.draw(gpu_, *gpu_.texture(image),
                  {.tint = {1, 1, 1, glm::smoothstep(-0.08f, 0.03f, direction.y) * atmosphere.heavens}});
}

}  // namespace tessalune::client
