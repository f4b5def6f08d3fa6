#include "tools/media/sounds/mastering.h"

#include <algorithm>
#include <array>

namespace tessalune::media {

namespace {

constexpr double rumble_corner = 28;      // Hz; below it is only offset that costs headroom
constexpr double hiss_corner = 11000;     // Hz; what lies above it tires the ear
constexpr double echo_corner = 3200;      // Hz
constexpr double limiter_attack = 0.002;  // s from no reduction to silence
constexpr double limiter_release = 0.02;  // s back again
constexpr int levelling_passes = 3;
constexpr double opening_time = 0.0005;  // s
constexpr double closing_time = 0.03;    // s

// Four delay lines that feed each other, so that the echoes thicken as they die away.
void add_echo(Samples& samples, double share, double seconds) {
    constexpr std::array<std::size_t, 4> delays = {743, 1129, 1543, 2053};  // samples, with no common factor
    std::array<Samples, delays.size()> lines;
    std::array<float, delays.size()> feedback{};
    for (std::size_t line = 0; line < lines.size(); ++line) {
        lines[line].resize(delays[line]);
        feedback[line] = static_cast<float>(std::pow(dying_factor(seconds), delays[line]));
    }
    Filter dull(echo_corner, Filter::flat);
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const auto input = static_cast<float>(dull.next(samples[index]).low);
        float half_sum = 0;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            half_sum += lines[line][index % delays[line]] / 2;
        }
        for (std::size_t line = 0; line < lines.size(); ++line) {
            float& slot = lines[line][index % delays[line]];
            slot = feedback[line] * (input + slot - half_sum);
        }
        samples[index] += static_cast<float>(share) * half_sum;
    }
}

void trim_spectrum(Samples& samples) {
    Filter rumble(rumble_corner, Filter::flat);
    Filter hiss(hiss_corner, Filter::flat);
    for (float& sample : samples) {
        sample = static_cast<float>(hiss.next(rumble.next(sample).high).low);
    }
}

// Turns the sound down ahead of each peak and up again after it, instead of cutting the peak off.
void limit_peaks(Samples& samples) {
    Samples gains(samples.size());
    double gain = 1;
    for (std::size_t index = samples.size(); index-- > 0;) {
        const double allowed = peak_ceiling / std::max<double>(std::abs(samples[index]), peak_ceiling);
        gain = std::min(gain + 1 / (limiter_attack * sample_rate), allowed);
        gains[index] = static_cast<float>(gain);
    }
    for (std::size_t index = 0; index < samples.size(); ++index) {
        gain = std::min<double>(gain + 1 / (limiter_release * sample_rate), gains[index]);
        samples[index] *= static_cast<float>(gain);
    }
}

// Limiting takes some loudness away, which the next pass gives back.
void level(Samples& samples, double decibels) {
    for (int pass = 0; pass < levelling_passes; ++pass) {
        const double measured = loudness(samples);
        if (measured == 0) {
            return;
        }
        amplify(samples, from_decibels(decibels) / measured);
        if (peak(samples) <= peak_ceiling) {
            return;
        }
        limit_peaks(samples);
    }
}

void polish(Samples& samples, const SoundRecipe& recipe) {
    if (recipe.echo > 0) {
        add_echo(samples, recipe.echo, recipe.echo_time);
    }
    trim_spectrum(samples);
    level(samples, common_loudness + recipe.level);
}

// The middle one of three rounds has heard its own end before it and its own start after it.
Samples master_loop(const Samples& mix, const SoundRecipe& recipe) {
    Samples rounds;
    for (int round = 0; round < 3; ++round) {
        rounds.insert(rounds.end(), mix.begin(), mix.end());
    }
    polish(rounds, recipe);
    Samples loop(rounds.begin() + std::ssize(mix), rounds.end() - std::ssize(mix));
    // Starting where the wave crosses zero keeps the first round free of a click too.
    const auto crossing = std::ranges::adjacent_find(loop, [](float a, float b) { return a * b <= 0; });
    std::rotate(loop.begin(), crossing, loop.end());
    return loop;
}

}  // namespace

Samples master(Samples mix, const SoundRecipe& recipe) {
    if (recipe.loop) {
        return master_loop(mix, recipe);
    }
    polish(mix, recipe);
    fade_in(mix, std::max(recipe.overlap, opening_time));
    fade_out(mix, std::max(recipe.overlap, closing_time));
    return mix;
}

}  // namespace tessalune::media
