// Draws nodes and models into pictures of their own, for forms and the HUD.
#pragma once

#include <deque>
#include <map>

#include "client/render/figures.h"

namespace tessalune::client {

class Portraits {
public:
    Portraits(Gpu& gpu, Figures& figures) : gpu_(gpu), figures_(figures) {}

    /// From now on, the pictures of earlier previews may be drawn over.
    void start_frame() { previews_used_ = 0; }
    Picture icon(const ItemStack& stack);
    Picture preview(const ModelPreview& preview);

private:
    struct Preview {
        std::optional<ModelPreview> shown;
        Texture texture{Image(1, 1)};
    };

    /// Has `draw` fill the texture, looking along +z at so much to each side of the origin.
    void paint(const Texture& texture, glm::vec2 half_size, const std::function<void()>& draw);

    Gpu& gpu_;
    Figures& figures_;
    GlObject framebuffer_{GlKind::framebuffer};
    GlObject depth_{GlKind::renderbuffer};
    std::map<const Figure*, Texture> icons_;
    std::deque<Preview> previews_;
    std::size_t previews_used_ = 0;
};

}  // namespace tessalune::client
