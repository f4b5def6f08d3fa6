// The item in the viewer's hand: it bobs with their steps, swings, and dips when it is exchanged.
#pragma once

#include "client/render/figures.h"

namespace tessalune::client {

class HandPainter {
public:
    HandPainter(Gpu& gpu, Figures& figures) : gpu_(gpu), figures_(figures) {}

    /// Clears the depth and sets a scene of its own, so that the hand never sinks into a wall.
    void draw(const Frame& frame, const Atmosphere& atmosphere, glm::vec2 light_levels);

private:
    void advance(const Wielded& wielded, double seconds);
    glm::mat4 motion() const;

    Gpu& gpu_;
    Figures& figures_;
    std::optional<ItemStack> shown_;
    bool is_bare_ = false;
    /// From 0 to 1: how far it has sunk out of sight, how far the swing has come, and how much it bobs.
    double lowered_ = 0, swing_ = 0, bobbing_ = 0;
    /// Radians.
    double stride_ = 0;
    std::optional<glm::vec2> light_;
};

}  // namespace tessalune::client
