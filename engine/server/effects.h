// Plays sounds and shows particles to the players who are near enough.
//
//     effects.play_sound({"doors_door_open", 0.3}, {.pos = pos, .max_hear_distance = 10});
#pragma once

#include "engine/scene/effects.h"

namespace tessalune {

class Objects;
class Players;

class Effects {
public:
    Effects(const Objects& objects, const Players& players) : objects_(objects), players_(players) {}

    /// The id is needed only to stop or fade the sound. The empty name is silence.
    EffectId play_sound(const SoundSpec& sound, const SoundParams& params);
    void stop_sound(EffectId id);
    /// Moves the gain towards `gain` by `rate` each second; at 0 the sound ends.
    void fade_sound(EffectId id, double rate, double gain);

    EffectId add_particles(const Particles& particles);
    /// Stops a spawner. Its particles live out their time.
    void delete_particles(EffectId id);

private:
    const Objects& objects_;
    const Players& players_;
    EffectId last_id_ = 0;
};

}  // namespace tessalune
