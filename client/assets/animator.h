// Runs one object's animation, and fades from each animation into the next.
#pragma once

#include <optional>

#include "client/assets/model.h"
#include "engine/scene/appearance.h"

namespace tessalune::client {

class Animator {
public:
    /// A new frame range, or a change in looping, starts afresh.
    void advance(const Animation& animation, double seconds);
    Pose pose(const Model& model) const;

private:
    std::optional<Animation> playing_;
    double frame_ = 0;
    /// Where the animation before this one stopped, and the share of it that still shows.
    double previous_frame_ = 0, previous_share_ = 0;
};

}  // namespace tessalune::client
