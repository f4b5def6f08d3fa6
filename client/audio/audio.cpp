/*
 * Plays sounds through OpenAL, one source for each voice. play only prepares a source and queues
 * it; update, meant to be called regularly, moves the listener, fades and places the voices,
 * starts new ones and removes those that have ended. Decoded files are kept as buffers, by path,
 * until the destructor. Without a context the list of files stays empty, so play finds nothing and
 * update returns at once.
 */
#include "client/audio/audio.h"

#include <AL/al.h>

#include "engine/core/error.h"
#include "engine/core/files.h"

namespace tessalune::client {

namespace {

constexpr std::size_t most_voices = 96;

/// OpenAL's z axis points the other way.
std::array<float, 3> mirrored(Vec3 vector) {
    return {float(vector.x), float(vector.y), float(-vector.z)};
}

}  // namespace

// For a sound that carries 32, the full gain holds up to 3.2. At 16 a share of 3.2 / 16 = 0.2 is
// left; at 28 the last quarter is half over, so 3.2 / 28 * 0.5 leaves about 0.06.
double attenuation(double distance, double max_distance) {
    // What carries far is loud, so it keeps its full gain for longer.
    const double full_within = std::max(3.0, max_distance / 10);
    const double last_quarter = std::clamp(4 * (1 - distance / std::max(max_distance, 1.0)), 0.0, 1.0);
    return full_within / std::max(distance, full_within) * last_quarter;
}

Audio::Audio(const std::filesystem::path& media, const Log& log)
    : log_(log), device_(alcOpenDevice(nullptr)) {
    context_ = device_ ? alcCreateContext(device_, nullptr) : nullptr;
    if (!context_) {
        log_.action("There is no sound device; playing silently.");
        return;
    }
    alcMakeContextCurrent(context_);
    // update_voice applies attenuation itself; with OpenAL's own model left on, distance would
    // count twice.
    alDistanceModel(AL_NONE);
    files_ = find_sound_files(media);
}

Audio::~Audio() {
    if (context_) {
        // Sources go first, because OpenAL refuses to delete a buffer that a source still uses.
        // The context must in turn be released before it is destroyed, and destroyed before its
        // device is closed.
        for (const Voice& voice : voices_) {
            alDeleteSources(1, &voice.source);
        }
        for (const auto& [file, buffer] : buffers_) {
            alDeleteBuffers(1, &buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) {
        alcCloseDevice(device_);
    }
}

unsigned Audio::buffer(const std::filesystem::path& file) {
    // The entry is made with 0 before decoding and keeps it on failure, so a bad file is read and
    // reported only once.
    const auto [entry, is_new] = buffers_.try_emplace(file, 0);
    if (is_new) {
        try {
            const Samples samples = decode_sound(read_file(file).value_or(""));
            alGenBuffers(1, &entry->second);
            // OpenAL copies the samples, so they may go out of scope here. It gives a position
            // only to mono sounds, which is why decoding mixes the channels down.
            alBufferData(entry->second, AL_FORMAT_MONO16, samples.values.data(),
                         int(samples.values.size() * sizeof(std::int16_t)), samples.rate);
        } catch (const Error& error) {
            log_.warning("Cannot play {}: {}", file.string(), error.what());
        }
    }
    return entry->second;
}

void Audio::play(const SoundSpec& sound, const SoundParams& params, EffectId id) {
    const auto variants = files_.find(sound.name);
    // At the limit the new sound is dropped; running ones are not cut short.
    if (variants == files_.end() || voices_.size() >= most_voices) {
        return;
    }
    const unsigned samples = buffer(random_.pick(variants->second));
    if (samples == 0) {
        return;
    }
    const double gain = sound.gain * params.gain;
    // With a fade the voice starts at 0 and climbs by that much a second; otherwise it starts at
    // its target.
    Voice voice = {0, id, params, params.fade > 0 ? 0 : gain, gain, params.fade};
    alGenSources(1, &voice.source);
    alSourcei(voice.source, AL_BUFFER, int(samples));
    alSourcei(voice.source, AL_LOOPING, params.loop);
    // A sound with neither a place nor an object stays at the listener's head.
    alSourcei(voice.source, AL_SOURCE_RELATIVE, !params.pos && params.object == 0);
    alSourcef(voice.source, AL_PITCH, float(std::clamp(sound.pitch * params.pitch, 0.1, 10.0)));
    voices_.push_back(voice);
}

void Audio::stop(EffectId id) {
    // Quick enough to seem at once, slow enough not to click.
    constexpr double stop_rate = 20;
    // A gain of 1 is gone after a twentieth of a second; update then removes the voice.
    fade(id, stop_rate, 0);
}

void Audio::fade(EffectId id, double rate, double gain) {
    for (Voice& voice : voices_) {
        // Voices with the id 0 have no owner and may be many, so 0 must match none of them.
        if (voice.id == id && id != 0) {
            voice.fade_rate = std::abs(rate);
            voice.target_gain = std::max(gain, 0.0);
        }
    }
}

void Audio::update(double seconds, Vec3 ear, Vec3 facing, double volume, const Locator& locate) {
    if (!context_) {
        return;
    }
    // OpenAL reads six floats in a row here: the direction faced, then the upward one.
    const std::array<float, 3> orientation[] = {mirrored(facing), {0, 1, 0}};
    alListenerfv(AL_POSITION, mirrored(ear).data());
    alListenerfv(AL_ORIENTATION, orientation[0].data());
    alListenerf(AL_GAIN, float(volume));
    for (Voice& voice : voices_) {
        if (!update_voice(voice, seconds, ear, locate)) {
            alDeleteSources(1, &voice.source);
            // A source of 0 marks the voice for removal after the loop, so the vector does not
            // change while it is walked.
            voice.source = 0;
        }
    }
    std::erase_if(voices_, [](const Voice& voice) { return voice.source == 0; });
}

bool Audio::update_voice(Voice& voice, double seconds, Vec3 ear, const Locator& locate) {
    SoundParams& params = voice.params;
    const double step = voice.fade_rate * seconds;
    // Moves towards the target without passing it: from 0 to 0.8 at a rate of 2, steps of 0.25
    // seconds give 0.5 and then 0.8. The seconds must not be negative, as std::clamp needs its
    // bounds in order.
    voice.gain += std::clamp(voice.target_gain - voice.gain, -step, step);
    double gain = voice.gain;
    if (params.object != 0) {
        const auto place = locate(params.object);
        // The last known place is kept, so a sound that does not loop goes on from there once its
        // object is lost.
        params.pos = place ? place : params.pos;
        // A cry outlasts the creature; a hum does not.
        gain *= place || (params.pos && !params.loop) ? 1 : 0;
    }
    if (params.pos) {
        gain *= attenuation(distance(ear, *params.pos), params.max_hear_distance);
        alSourcefv(voice.source, AL_POSITION, mirrored(*params.pos).data());
    }
    alSourcef(voice.source, AL_GAIN, float(std::max(gain, 0.0)));
    // Played only now that gain and place are set, so that it does not begin at the wrong loudness
    // or spot.
    if (!std::exchange(voice.started, true)) {
        alSourcePlay(voice.source);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // This looks at the voice's own gain and not at the local one, so a hum muted by distance or a
    // lost object lives on and can return. A voice fading in from 0 is kept by its target.
    return state == AL_PLAYING && (voice.gain > 0 || voice.target_gain > 0);
}

}  // namespace tessalune::client
