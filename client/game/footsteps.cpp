/*
 * Plays the footstep sound of a node, if it has one, and measures out the way between steps.
 */
#include "client/game/footsteps.h"

namespace tessalune::client {

namespace {

// Nodes.
constexpr double stride_length = 1.7;
constexpr double heard_within = 16;

}  // namespace

void play_footstep(Audio& audio, Node ground, double gain, std::optional<Vec3> place) {
    if (const auto& sound = ground.def().sounds.footstep) {
        audio.play(*sound, {.pos = place, .gain = gain, .max_hear_distance = heard_within});
    }
}

bool Stride::advance(double nodes) {
    walked_ += nodes;
    if (walked_ < stride_length) {
        return false;
    }
    // The surplus is dropped: 4 nodes in one call make one step, not two.
    walked_ = 0;
    return true;
}

}  // namespace tessalune::client
