// What all painters share: the programs, the scene's uniforms, textures by name, and OpenGL's switches.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "client/assets/assets.h"
#include "client/render/atmosphere.h"
#include "client/render/shaders.h"
#include "client/render/view.h"

namespace tessalune::client {

/// The last three are for the flat shader, whose colours are multiplied by their opacity.
enum class Blend { none, alpha, flat, add, screen };

struct DrawState {
    Blend blend = Blend::none;
    bool cull_back = true;
    bool depth_test = true;
    bool depth_write = true;
};

class Gpu {
public:
    explicit Gpu(Assets& assets);

    /// Forgets the counts, and textures that have fallen out of use if they take much room.
    void start_frame(double seconds);
    /// For all that is drawn until the next call. With a shadow map, surfaces take shadows from it.
    void set_scene(const View& view, const Atmosphere& atmosphere, const glm::mat4* to_shadow_map = nullptr);
    void set_light_table(const Atmosphere& atmosphere);
    const Program& use(Shader shader, DrawState state);
    void count(int triangles);

    /// Whoever keeps the pointer keeps the texture. The empty text gives plain white.
    const std::shared_ptr<const Texture>& texture(std::string_view text);

    Assets& assets() { return assets_; }
    /// Since the start.
    double seconds() const { return seconds_; }
    int draw_calls() const { return draw_calls_; }
    int triangles() const { return triangles_; }

private:
    struct CachedTexture {
        std::shared_ptr<const Texture> texture;
        std::int64_t last_frame = 0;
    };

    Assets& assets_;
    ShaderOptions shader_options_;
    std::map<std::pair<Shader, bool>, Program> programs_;
    GlObject scene_{GlKind::buffer};
    GlObject light_table_{GlKind::texture};
    std::map<std::string, CachedTexture, std::less<>> textures_;
    std::size_t texture_pixels_ = 0;
    std::int64_t frame_ = 0;
    double seconds_ = 0;
    int draw_calls_ = 0, triangles_ = 0;
};

}  // namespace tessalune::client
