// The way to one player's eyes and ears, for what happens at a moment. What lasts is state on the Player,
// which the link's owner watches. A network session is a link, and so is a simulated player.
#pragma once

#include <string_view>

#include "engine/scene/effects.h"

namespace tessalune {

class PlayerLink {
public:
    virtual ~PlayerLink() = default;

    virtual void chat(std::string_view line) = 0;

    virtual void play_sound(EffectId id, const SoundSpec& sound, const SoundParams& params) = 0;
    /// Moves the gain towards `gain` by `rate` each second; at 0 the sound ends.
    virtual void fade_sound(EffectId id, double rate, double gain) = 0;
    virtual void stop_sound(EffectId id) = 0;
    virtual void add_particles(EffectId id, const Particles& particles) = 0;
    virtual void delete_particles(EffectId id) = 0;

    // The server overrules the player's own movement. The first two are to be read from the Player.
    virtual void placed() = 0;
    virtual void turned() = 0;
    virtual void pushed(Vec3 velocity) = 0;

    /// The link's owner is to make the player leave, once the running callback has returned.
    virtual void kicked(std::string_view reason) = 0;
};

}  // namespace tessalune
