// The GLSL programs. Whatever can be is worked out for each vertex, because software OpenGL pays dearly for
// each pixel.
#pragma once

#include "client/render/gl.h"

namespace tessalune::client {

enum class Shader { solid_terrain, clipped_terrain, blended_terrain, model, flat, sky };

// Texture units. Unit 0 holds the surface's own image, and is the active one between calls.
constexpr int light_table_unit = 1;
constexpr int shadow_map_unit = 2;

/// The uniform block that all programs share, at binding 0. Positions are relative to the eye.
struct SceneUniforms {
    glm::mat4 view_projection{1};
    glm::mat4 to_shadow_map{1};
    /// The sky overhead, and 1 over the distance at which the air's haze is full.
    glm::vec4 zenith{};
    glm::vec4 horizon{};
    /// The colour round a low sun or moon, and its strength.
    glm::vec4 glow{};
    /// The way towards the sun or the moon, and how dark its shadows are.
    glm::vec4 luminary{};
    /// The eye's block, and seconds of animation.
    glm::vec4 eye_block{};
    /// The eye's place in its block, and 1 over the distance at which the fog is complete.
    glm::vec4 eye_in_block{};
};

struct ShaderOptions {
    bool shadows = false;
    bool multisampled = false;
};

/// Leaves the program in use. Throws Error.
Program compile_shader(Shader shader, ShaderOptions options);

}  // namespace tessalune::client
