// Sounds and particles: what players hear and see for a moment, and the world does not keep.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/content/node_def.h"
#include "engine/content/object_ref.h"

namespace tessalune {

/// Names a sound or a particle spawner while it lasts. 0 is none.
using EffectId = std::uint32_t;

/// Without a position or an object, a sound is heard alike everywhere.
struct SoundParams {
    std::optional<Vec3> pos;
    ObjectId object = 0;
    /// Multiply the sound's own.
    double gain = 1, pitch = 1;
    double max_hear_distance = 32;
    bool loop = false;
    /// Gain per second at which it fades in; 0 starts at full gain.
    double fade = 0;
    std::string to_player, exclude_player;
};

/// Each draw lies between the two, which may come in either order. One value stands for both.
template <class T>
struct Range {
    constexpr Range() = default;
    constexpr Range(T both) : min(both), max(both) {}
    constexpr Range(T min, T max) : min(min), max(max) {}

    T min{}, max{};
};

/// Changes evenly over a particle's life.
struct Tween {
    double from = 1, to = 1;
};

enum class ParticleBlend { alpha, add, screen };

struct ParticleTexture {
    std::string image;
    Tween alpha, scale;
    ParticleBlend blend = ParticleBlend::alpha;
};

/// One particle, or many over a time. A single particle is just the default amount and time.
struct Particles {
    int amount = 1;
    /// Seconds over which the amount appears; 0 is all at once.
    double time = 0;
    /// Whether `amount` more appear every second until the spawner is deleted.
    bool endless = false;
    /// Relative to `attached`, if that is set.
    Range<Vec3> pos, velocity, acceleration;
    /// Seconds.
    Range<double> lifetime = 1.0;
    /// Tenths of a node. For a node's crumbs, 0 picks a size that suits them.
    Range<double> size = 1.0;
    bool collides = false;
    bool removed_on_collision = false;
    /// Whether it stays upright instead of facing the viewer fully.
    bool vertical = false;
    int glow = 0;

    // The look is one of these three: an image, one drawn from a pool, or crumbs of a node.
    std::string texture;
    std::vector<ParticleTexture> texture_pool;
    std::optional<ContentId> node;
    std::optional<TileAnimation> animation;

    ObjectId attached = 0;
    std::string to_player;
};

}  // namespace tessalune
