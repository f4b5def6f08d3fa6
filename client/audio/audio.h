// Plays sounds around the listener. Without a sound device, and for a name without a file, it is silent.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <AL/alc.h>

#include "client/audio/samples.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/effects.h"

namespace tessalune::client {

class Audio {
public:
    /// Where an object is; nothing for one that is out of sight or gone.
    using Locator = std::function<std::optional<Vec3>(ObjectId)>;

    Audio(const std::filesystem::path& media, const Log& log);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Starts with the next update. `id` may be 0 for a sound that nobody will stop.
    void play(const SoundSpec& sound, const SoundParams& params = {}, EffectId id = 0);
    void stop(EffectId id);
    /// Changes the gain by `rate` a second until it is `gain`. At 0 the sound ends.
    void fade(EffectId id, double rate, double gain);

    /// `volume` runs from 0 to 1.
    void update(double seconds, Vec3 ear, Vec3 facing, double volume, const Locator& locate);

private:
    struct Voice {
        unsigned source = 0;
        EffectId id = 0;
        SoundParams params;
        double gain = 1, target_gain = 1, fade_rate = 0;
        bool started = false;
    };

    /// 0 for a file that cannot be played.
    unsigned buffer(const std::filesystem::path& file);
    /// Tells whether the voice goes on.
    bool update_voice(Voice& voice, double seconds, Vec3 ear, const Locator& locate);

    const Log& log_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    SoundFiles files_;
    std::map<std::filesystem::path, unsigned> buffers_;
    std::vector<Voice> voices_;
    Random random_{1};
};

/// The share of a sound's gain that is left at a distance; none from `max_distance` on.
double attenuation(double distance, double max_distance);

}  // namespace tessalune::client
