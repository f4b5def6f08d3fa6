/*
 * Holds the GLSL sources as pieces and joins them into programs. Each stage gets the defines, then
 * the scene block with the sky's colour, then for land and models a shared part for shadow and
 * fog, and last its own main. The three kinds of terrain are one source, told apart by the
 * defines. Places are relative to the eye throughout, which keeps the numbers small far from the
 * world's origin.
 */
#include "client/render/shaders.h"

#include <fmt/core.h>

#include "client/meshing/block_mesh.h"

namespace tessalune::client {
namespace {

// The fields must match SceneUniforms in order and type; matrices and vec4s alone leave no padding
// under std140. sky_color expects a unit direction. At the horizon and below, low is 1 and the
// horizon's colour is pure; at a y of 0.5 its share is 0.5 cubed, or 0.125.
constexpr std::string_view scene = R"(
layout(std140) uniform Scene {
    mat4 view_projection;
    mat4 to_shadow_map;
    vec4 zenith;
    vec4 horizon;
    vec4 glow;
    vec4 luminary;
    vec4 eye_block;
    vec4 eye_in_block;
};

// Fog takes this colour too, so that far land melts into the sky behind it.
vec3 sky_color(vec3 direction) {
    float low = 1.0 - max(direction.y, 0.0);
    float near_horizon = low * low * low;
    float towards = 0.5 + 0.5 * dot(direction, luminary.xyz);
    float wide = towards * towards * towards;
    float narrow = wide * wide * wide * wide;
    float glowing = glow.a * (0.75 * wide * near_horizon * low + 0.3 * narrow * narrow);
    return mix(mix(zenith.rgb, horizon.rgb, near_horizon), glow.rgb, min(glowing, 1.0));
}
)";

// What the land and models have in common.
constexpr std::string_view surface_vertex = R"(
out vec3 light;
out vec4 fog;
#if SHADOWS
out vec4 place_and_sunlight;
#endif

void place_surface(vec3 place, vec3 color, float sunlight) {
    float distance = max(length(place), 0.001);
    gl_Position = view_projection * vec4(place, 1.0);
    light = color;
    fog = vec4(sky_color(place / distance), distance * eye_in_block.w);
#if SHADOWS
    place_and_sunlight = vec4(place, sunlight);
#endif
}
)";

// The normal comes from screen derivatives, so no vertex needs to carry one for shadows. The
// lookup is moved off the surface and towards the light, or faces would shadow themselves. Shadows
// fade out between 0.38 and 0.5 from the map's centre, so its border does not show. In fog_share,
// closing is 0 up to 0.6 of the view range; at 0.8 it is 0.5, which gives 0.25 * 1.5 = 0.375, and
// at the full range it gives 1.
constexpr std::string_view surface_fragment = R"(
in vec3 light;
in vec4 fog;
out vec4 result;

#if SHADOWS
in vec4 place_and_sunlight;
uniform sampler2DShadow shadow_map;

vec3 shadow() {
    vec3 place = place_and_sunlight.xyz;
    vec3 normal = normalize(cross(dFdy(place), dFdx(place)));
    float facing = dot(normal, luminary.xyz);
    vec3 at = (to_shadow_map * vec4(place + normal * sign(facing) * 0.06 + luminary.xyz * 0.05, 1.0)).xyz;
    float texel = 0.6 / float(textureSize(shadow_map, 0).x);
    float lit = texture(shadow_map, at + vec3(-texel, -texel, 0.0)) + texture(shadow_map, at + vec3(texel, -texel, 0.0))
              + texture(shadow_map, at + vec3(-texel, texel, 0.0)) + texture(shadow_map, at + vec3(texel, texel, 0.0));
    lit *= 0.25 * smoothstep(0.0, 0.15, abs(facing));
    float within_map = 1.0 - smoothstep(0.38, 0.5, length(at.xy - 0.5));
    // The sky still lights a shadow, so it turns a little blue.
    return 1.0 - vec3(1.15, 1.05, 0.8) * (1.0 - lit) * within_map * luminary.w * place_and_sunlight.w;
}
#else
vec3 shadow() {
    return vec3(1.0);
}
#endif

// The air's haze grows with the distance in nodes, whatever the view range, so that a short view is not a
// misty one. Over the last part of the view range the fog closes in, and the edge of the land melts away.
float fog_share() {
    float far = min(fog.a, 1.0);
    float haze = 0.2 * min(far / eye_in_block.w * zenith.a, 1.0);
    float closing = max(far * 2.5 - 1.5, 0.0);
    return haze + (1.0 - haze) * closing * closing * (2.0 - closing);
}
)";

// The effects number packs three things: 13 is 8 + 4 + 1, so the plant gives way, mirrors, and
// waves in manner 1. Wind depends on the world position, so corners that blocks share move
// together. Light bytes count in steps of 17: 34 is level 2, read at 2.5 / 16, the middle of its
// texel. Frames advance by whole layers: after 2.5 seconds at 500 milliseconds each, four frames
// give 5 % 4 = 1. Neither the duration nor the number of frames may be 0.
constexpr std::string_view terrain_vertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in float layer;
layout(location = 2) in vec3 block;
layout(location = 3) in float frame_milliseconds;
layout(location = 4) in vec2 uv;
layout(location = 5) in vec4 tint;
layout(location = 6) in vec4 day_night_frames_effects;
uniform sampler2D light_table;
SAMPLED out vec2 tile_position;
flat out float tile_layer;
#if BLENDED
out vec4 sheen;
#endif
#if CLIPPED
out vec4 place_and_giving_way;
#endif

void main() {
    float time = eye_block.w;
    // Whole numbers first: the corners that two blocks share must come out exactly alike.
    vec3 place = (block - eye_block.xyz) * 16.0 + position / STEPS_PER_NODE - eye_in_block.xyz;
    vec3 world = block * 16.0 + position / STEPS_PER_NODE;

    float effects = day_night_frames_effects.w;
    float waving = mod(effects, 4.0);
    bool mirrors = mod(floor(effects / 4.0), 2.0) == 1.0;
    vec2 wind = sin(vec2(dot(world, vec3(0.53, 0.3, 0.31)) + time * 1.7, dot(world, vec3(-0.37, 0.2, 0.83)) + time * 1.1));
    place += waving == 1.0 ? vec3(0.06 * wind.x + 0.02 * wind.y, 0.0, 0.045 * wind.y)
           : waving == 2.0 ? vec3(0.028 * wind.x, 0.012 * wind.x * wind.y, 0.024 * wind.y)
           : waving == 3.0 ? vec3(0.0, 0.022 * (wind.x + wind.y), 0.0)
                           : vec3(0.0);

    vec4 lit = textureLod(light_table, (day_night_frames_effects.xy / 17.0 + 0.5) / 16.0, 0.0);
    // Under the open sky, shade is a little blue.
    vec3 shade = mix(vec3(0.0, 0.07, 0.24) * lit.a, vec3(1.0), tint.a);
    place_surface(place, lit.rgb * tint.rgb * shade, lit.a);
    tile_position = uv / STEPS_PER_TILE;
    tile_layer = layer + float(int(time * 1000.0 / frame_milliseconds) % int(day_night_frames_effects.z));
#if CLIPPED
    place_and_giving_way = vec4(place, floor(effects / 8.0));
#endif

#if BLENDED
    // Open water mirrors more of the sky the flatter it is seen, and glitters under the sun.
    vec3 gaze = normalize(place);
    vec3 mirrored = reflect(gaze, normalize(vec3(0.035 * wind.x, 1.0, 0.035 * wind.y)));
    float grazing = 1.0 - clamp(mirrored.y, 0.0, 1.0);
    float glitter = pow(max(dot(mirrored, luminary.xyz), 0.0), 90.0) * glow.a;
    float share = mirrors && gaze.y < 0.0 ? lit.a * min(0.55 * pow(grazing, 4.0) + 0.6 * glitter, 0.85) : 0.0;
    sheen = vec4(sky_color(mirrored) + glow.rgb * glitter, share);
#endif
}
)";

// Where plants give way, pixels nearer than 0.55 nodes all go and those beyond 0.8 all stay, with
// the dither deciding between. Sheen raises the alpha as well: 0.6 with a share of 0.5 becomes
// 0.8, so mirroring water hides more of its bed.
constexpr std::string_view terrain_fragment = R"(
uniform sampler2DArray image;
SAMPLED in vec2 tile_position;
flat in float tile_layer;
#if BLENDED
in vec4 sheen;
#endif
#if CLIPPED
in vec4 place_and_giving_way;

/// From 0 to 1, spread over neighbouring pixels so that a fade shows as an even stipple.
float dither() {
    return fract(52.98 * fract(dot(gl_FragCoord.xy, vec2(0.06711, 0.00584))));
}
#endif

void main() {
    vec4 color = texture(image, vec3(tile_position, tile_layer));
    color.rgb *= light * shadow();
#if CLIPPED
    // The blades of a plant that one stands in would fill the view: they fade out before the eye.
    float from_eye = length(place_and_giving_way.xyz);
    if (color.a < 0.45 || (place_and_giving_way.w > 0.5 && from_eye < mix(0.55, 0.8, dither()))) {
        discard;
    }
#endif
#if BLENDED
    color = mix(color, vec4(sheen.rgb, 1.0), sheen.a);
#else
    color.a = 1.0;
#endif
    result = vec4(mix(color.rgb, fog.rgb, fog_share()), color.a);
}
)";

// The joints must lead to places relative to the eye, and the weights must add up to 1, or the
// model is scaled. The squared normal, divided by its length squared, gives shares that add up to
// 1: a top keeps full light, x sides 0.84, z sides 0.72 and an underside 0.58.
constexpr std::string_view model_vertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 joint_numbers;
layout(location = 4) in vec4 weights;
uniform mat4 joints[MAX_JOINTS];
uniform vec4 light_and_sunlight;
SAMPLED out vec2 image_position;

void main() {
    ivec4 joint = ivec4(joint_numbers);
    mat4 skin = joints[joint.x] * weights.x + joints[joint.y] * weights.y + joints[joint.z] * weights.z
              + joints[joint.w] * weights.w;
    vec3 facing = mat3(skin) * normal;
    vec3 share = facing * facing / max(dot(facing, facing), 1e-20);
    float shade = 1.0 - dot(share, vec3(0.16, facing.y < 0.0 ? 0.42 : 0.0, 0.28));
    place_surface((skin * vec4(position, 1.0)).xyz, light_and_sunlight.rgb * shade, light_and_sunlight.a);
    image_position = uv;
}
)";

// With bounds of 0.5 and 1, an alpha of 0.3 is discarded and one of 0.7 becomes solid.
constexpr std::string_view model_fragment = R"(
uniform sampler2D image;
// Below the first a pixel is left out; the others get at least the second.
uniform vec4 opacity_bounds;
SAMPLED in vec2 image_position;

void main() {
    vec4 color = texture(image, image_position);
    color.rgb *= light * shadow();
    if (color.a < opacity_bounds.x) {
        discard;
    }
    result = vec4(mix(color.rgb, fog.rgb, fog_share()), max(color.a, opacity_bounds.y));
}
)";

// With a fade distance of 100 nodes, fading starts at 35. A w of 0 turns it off. It is worked out
// at the corners only, so large triangles fade coarsely.
constexpr std::string_view flat_vertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
// A shift, and 1 over the distance at which all has faded away.
uniform vec4 shift_and_fade;
uniform vec4 tint;
SAMPLED out vec2 image_position;
out vec4 paint;

void main() {
    vec3 place = position + shift_and_fade.xyz;
    gl_Position = view_projection * vec4(place, 1.0);
    image_position = uv;
    paint = color * tint;
    paint.a *= 1.0 - smoothstep(0.35, 1.0, length(place) * shift_and_fade.w);
}
)";

// The colour leaves already multiplied by its alpha, unlike that of land and models, so the two
// need different blend functions.
constexpr std::string_view flat_fragment = R"(
uniform sampler2D image;
SAMPLED in vec2 image_position;
in vec4 paint;
out vec4 result;

void main() {
    vec4 color = texture(image, image_position) * paint;
    result = vec4(color.rgb * color.a, color.a);
}
)";

// The w of 0 drops any translation, and xyww makes the depth exactly 1. The depth test must
// therefore let equal values pass, or the sky fails against a cleared buffer.
constexpr std::string_view sky_vertex = R"(
layout(location = 0) in vec3 position;
out vec3 paint;

void main() {
    gl_Position = (view_projection * vec4(position, 0.0)).xyww;
    paint = sky_color(position);
}
)";

constexpr std::string_view sky_fragment = R"(
in vec3 paint;
out vec4 result;

void main() {
    result = vec4(paint, 1.0);
}
)";

Program link(Shader shader, const std::string& start) {
    // The order matters: #version must come first, and GLSL wants functions declared before they
    // are used.
    const auto source = [&](std::string_view common, std::string_view own) {
        return fmt::format("{}{}{}{}", start, scene, common, own);
    };
    switch (shader) {
    case Shader::model:
        return {source(surface_vertex, model_vertex), source(surface_fragment, model_fragment)};
    case Shader::flat: return {source("", flat_vertex), source("", flat_fragment)};
    case Shader::sky: return {source("", sky_vertex), source("", sky_fragment)};
    default: return {source(surface_vertex, terrain_vertex), source(surface_fragment, terrain_fragment)};
    }
}

}  // namespace

Program compile_shader(Shader shader, ShaderOptions options) {
    // The step counts come from TerrainVertex, so shader and mesh cannot drift apart; the added .0
    // makes them float literals. With multisampling, centroid keeps texture coordinates inside the
    // covered part of a pixel, so edges do not pick up what lies beyond the tile.
    Program program = link(
        shader,
        fmt::format("#version 330 core\n#define SHADOWS {:d}\n#define CLIPPED {:d}\n#define BLENDED {:d}\n"
                    "#define SAMPLED {}\n#define MAX_JOINTS {}\n"
                    "#define STEPS_PER_NODE {}.0\n#define STEPS_PER_TILE {}.0\n",
                    options.shadows, shader == Shader::clipped_terrain, shader == Shader::blended_terrain,
                    options.multisampled ? "centroid" : "", max_joints, TerrainVertex::steps_per_node,
                    TerrainVertex::steps_per_tile));
    // glUniform1i writes to the program in use. Programs that lack one of these samplers give
    // location -1, which it ignores; image is left at its default, unit 0.
    glUseProgram(program.name());
    glUniform1i(program.location("light_table"), light_table_unit);
    glUniform1i(program.location("shadow_map"), shadow_map_unit);
    return program;
}

}  // namespace tessalune::client
