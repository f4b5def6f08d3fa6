/*
 * Holds the OpenGL state that painters share. In a frame `start_frame` comes first, then
 * `set_scene` fills the uniform block, after which `use` picks a program and sets the switches for
 * the draws that follow. Whether the scene has a shadow map steers which program `use` returns.
 * Programs are kept once compiled, while textures are cached by their text and may be dropped when
 * idle.
 */
#include "client/render/gpu.h"

#include "engine/map/block.h"

namespace tessalune::client {
namespace {

constexpr std::size_t max_idle_texture_pixels = 1 << 24;
/// Animations start over after so many seconds, before single precision makes them stutter.
constexpr double animation_period = 3600;

void set_enabled(GLenum capability, bool enabled) {
    (enabled ? glEnable : glDisable)(capability);
}

void apply(DrawState state) {
    // Indexed by Blend, so the rows must keep the order of its values.
    constexpr std::pair<GLenum, GLenum> factors[] = {{GL_ONE, GL_ZERO},
                                                     {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                                     {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
                                                     {GL_ONE, GL_ONE},
                                                     {GL_ONE, GL_ONE_MINUS_SRC_COLOR}};
    const auto [source, target] = factors[int(state.blend)];
    set_enabled(GL_BLEND, state.blend != Blend::none);
    glBlendFuncSeparate(source, target, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    set_enabled(GL_CULL_FACE, state.cull_back);
    set_enabled(GL_DEPTH_TEST, state.depth_test);
    glDepthMask(state.depth_write);
}

std::size_t pixels_of(const Texture& texture) {
    return std::size_t(texture.picture().width) * texture.picture().height;
}

}  // namespace

Gpu::Gpu(Assets& assets) : assets_(assets) {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // Set before the loop, because it goes into the compiling but not into the key: a program made
    // earlier would stay as it was.
    shader_options_.multisampled = samples > 1;
    for (const Shader shader : {Shader::solid_terrain, Shader::clipped_terrain, Shader::blended_terrain,
                                Shader::model, Shader::flat, Shader::sky}) {
        use(shader, {});
    }
}

void Gpu::start_frame(double seconds) {
    seconds_ += seconds;
    draw_calls_ = triangles_ = 0;
    for (auto entry = textures_.begin();
         entry != textures_.end() && texture_pixels_ > max_idle_texture_pixels;) {
        // `frame_` still counts the frame that has just ended, so what was asked for in it stays.
        // A use count of 1 means that the cache is the sole owner.
        const bool idle = entry->second.last_frame < frame_ && entry->second.texture.use_count() == 1;
        texture_pixels_ -= idle ? pixels_of(*entry->second.texture) : 0;
        entry = idle ? textures_.erase(entry) : std::next(entry);
    }
    ++frame_;
}

void Gpu::set_scene(const View& view, const Atmosphere& atmosphere, const glm::mat4* to_shadow_map) {
    // The eye is sent as a block and a small rest, which keeps single precision fine far from the
    // origin: with blocks of 16, x = 1000.25 gives block 62 and rest 8.25.
    const Pos block = block_of(view.eye.rounded());
    const SceneUniforms uniforms = {
        .view_projection = view.view_projection,
        .to_shadow_map = to_shadow_map ? *to_shadow_map : glm::mat4(1),
        .zenith = {atmosphere.zenith, 1 / atmosphere.haze_distance},
        .horizon = {atmosphere.horizon, 1},
        .glow = atmosphere.glow,
        .luminary = {atmosphere.luminary, atmosphere.shadow_intensity},
        .eye_block = {to_glm(block), std::fmod(seconds_, animation_period)},
        .eye_in_block = {-view.relative(block * block_size), 1 / atmosphere.fog_distance},
    };
    shader_options_.shadows = to_shadow_map != nullptr;
    // This also binds the buffer to the general target, which `glBufferData` then fills.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, scene_);
    {
        const InGl timed;
        glBufferData(GL_UNIFORM_BUFFER, sizeof uniforms, &uniforms, GL_STREAM_DRAW);
    }
    glDisable(GL_SCISSOR_TEST);
    glBlendEquation(GL_FUNC_ADD);
    glDepthFunc(GL_LEQUAL);
    // Clearing the depth obeys this mask, and an earlier draw may have turned it off.
    glDepthMask(GL_TRUE);
}

void Gpu::set_light_table(const Atmosphere& atmosphere) {
    constexpr int levels = sunlight + 1;
    std::array<glm::vec4, levels * levels> table;
    for (int index = 0; index < std::ssize(table); ++index) {
        const int day = index % levels, night = index / levels;
        table[index] = atmosphere.light(day, night);
    }
    glActiveTexture(GL_TEXTURE0 + light_table_unit);
    glBindTexture(GL_TEXTURE_2D, light_table_);
    {
        const InGl timed;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, levels, levels, 0, GL_RGBA, GL_FLOAT, table.data());
    }
    set_sampling(GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // `Texture::bind` acts on the active unit, so staying on the other one would let the next
    // texture displace the table.
    glActiveTexture(GL_TEXTURE0);
}

const Program& Gpu::use(Shader shader, DrawState state) {
    const std::pair key = {shader,
                           shader_options_.shadows && shader != Shader::flat && shader != Shader::sky};
    auto program = programs_.find(key);
    if (program == programs_.end()) {
        program = programs_.emplace(key, compile_shader(shader, shader_options_)).first;
    }
    glUseProgram(program->second.name());
    apply(state);
    return program->second;
}

void Gpu::count(int triangles) {
    ++draw_calls_;
    triangles_ += triangles;
}

// The reference points into the cache, where `start_frame` may erase the entry. A copy of the
// pointer outlives that, and while it exists the entry is not idle.
const std::shared_ptr<const Texture>& Gpu::texture(std::string_view text) {
    auto entry = textures_.find(text);
    if (entry == textures_.end()) {
        const auto texture =
            std::make_shared<const Texture>(text.empty() ? Image(1, 1, Color{}) : assets_.image(text));
        texture_pixels_ += pixels_of(*texture);
        entry = textures_.emplace(text, CachedTexture{texture}).first;
    }
    entry->second.last_frame = frame_;
    return entry->second.texture;
}

}  // namespace tessalune::client
