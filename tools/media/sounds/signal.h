// The small tools of synthesis: sample buffers, contours, a filter, and measures of level.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "tools/media/sounds/recipe.h"

namespace tessalune::media {

constexpr int sample_rate = 44100;  // Hz
constexpr double full_turn = 2 * std::numbers::pi;
constexpr double highest_frequency = 0.45 * sample_rate;  // Hz

// Mono sound, with full scale at 1.
using Samples = std::vector<float>;

inline std::size_t sample_count(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * sample_rate));
}

inline double from_decibels(double decibels) {
    return std::pow(10.0, decibels / 20);
}

// The factor per sample that loses 60 dB in the given time.
inline double dying_factor(double seconds) {
    return from_decibels(-60 / (std::max(seconds, 1e-4) * sample_rate));
}

// The standard fixes the engine's output but not that of its distributions, so the draws are our own.
class Dice {
public:
    Dice(int seed, int variant) {
        std::seed_seq seeds{seed, variant};
        engine_.seed(seeds);
    }

    double real(double low = 0, double high = 1) {
        return low + (high - low) * static_cast<std::uint32_t>(engine_()) * 0x1p-32;
    }

private:
    std::mt19937 engine_;
};

inline double draw(Spread spread, Dice& dice) {
    return dice.real(spread.low, spread.high);
}

// A curve with its chances drawn, laid over a number of samples.
class Contour {
public:
    Contour(const Curve& curve, std::size_t length, Dice& dice, double factor = 1);

    double at(std::size_t sample) const;

private:
    struct Point {
        double sample;
        double value;
    };
    std::vector<Point> points_;
};

// A wobble with its chances drawn, read one sample after another. It stays between -depth and depth.
class Swing {
public:
    enum class Kind { regular, wandering };

    Swing(Kind kind, const Wobble& wobble, Dice& dice);

    double depth() const { return depth_; }
    double next();

private:
    Kind kind_;
    Dice& dice_;
    double step_;
    double depth_;
    double phase_ = 0;
    double from_ = -1;
    double to_ = 1;
};

// A two-pole state-variable filter, which stays stable while it is retuned.
class Filter {
public:
    struct Output {
        double low;
        double band;
        double high;
    };
    static constexpr double flat = std::numbers::sqrt2 / 2;  // the sharpness that gives no peak

    Filter() = default;
    Filter(double frequency, double sharpness) { tune(frequency, sharpness); }

    void tune(double frequency, double sharpness);

    Output next(double input) {
        const double band = scale_ * (band_state_ + slope_ * (input - low_state_));
        const double low = low_state_ + slope_ * band;
        band_state_ = 2 * band - band_state_;
        low_state_ = 2 * low - low_state_;
        return {low, damping_ * band, input - damping_ * band - low};
    }

private:
    double slope_ = 0;
    double damping_ = 0;
    double scale_ = 0;
    double band_state_ = 0;
    double low_state_ = 0;
};

void amplify(std::span<float> samples, double factor);
double peak(std::span<const float> samples);

// How loud the loudest tenth of a second seems: its RMS, with less weight on the bass and more on the treble.
double loudness(std::span<const float> samples);

// Quarter-sine ramps, which keep the power even where one's fall overlaps another's rise.
void fade_in(std::span<float> samples, double seconds);
void fade_out(std::span<float> samples, double seconds);

}  // namespace tessalune::media
