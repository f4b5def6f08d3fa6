// The sound of feet: the player's own, and those of objects that make any.
#pragma once

#include "client/audio/audio.h"
#include "engine/content/node_def.h"

namespace tessalune::client {

/// Plays the ground's footstep sound. Without a place it is the listener's own.
void play_footstep(Audio& audio, Node ground, double gain = 1, std::optional<Vec3> place = {});

/// Counts off the way that something has walked.
class Stride {
public:
    /// Tells whether a foot has come down.
    bool advance(double nodes);

private:
    double walked_ = 0;
};

}  // namespace tessalune::client
