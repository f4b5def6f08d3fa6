/*
 * Supplies the signal work that synthesis and the spectrogram share. `Contour` and `Swing` make
 * their random draws from the caller's `Dice` and then give control values sample by sample, while
 * `Filter` and the level functions work on the audio itself. Because the dice are shared, the
 * number and order of draws here affect everything drawn later.
 */
#include "tools/media/sounds/signal.h"

#include <algorithm>

namespace tessalune::media {

namespace {

constexpr double loudness_window = 0.1;  // s
constexpr double bass_corner = 90;       // Hz
constexpr double treble_corner = 1800;   // Hz
constexpr double treble_weight = 1.5;    // extra power

// Scales the first sample by exactly 0 and stops just short of 1: a count of 4 gives about 0,
// 0.38, 0.71 and 0.92. A count of 0 changes nothing.
template <typename Iterator>
void ramp_up(Iterator first, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
        *first++ *= static_cast<float>(std::sin(full_turn / 4 * static_cast<double>(index) / count));
    }
}

}  // namespace

// Point times are fractions of the length: 0.2 over 1000 samples lands on sample 200. Each value
// is drawn once, here, so `at` gives repeatable answers.
Contour::Contour(const Curve& curve, std::size_t length, Dice& dice, double factor) {
    for (const auto& point : curve.points) {
        points_.push_back({point.time * static_cast<double>(length), draw(point.value, dice) * factor});
    }
}

// Needs at least one point, in rising order. The first and last values are held outside the
// points. Between 2 at sample 100 and 4 at sample 200, sample 150 gives 3.
double Contour::at(std::size_t sample) const {
    const auto time = static_cast<double>(sample);
    const auto next = std::ranges::find_if(points_, [&](const Point& point) { return point.sample > time; });
    if (next == points_.begin()) {
        return next->value;
    }
    const Point& last = next[-1];
    if (next == points_.end()) {
        return last.value;
    }
    return last.value + (next->value - last.value) * (time - last.sample) / (next->sample - last.sample);
}

Swing::Swing(Kind kind, const Wobble& wobble, Dice& dice)
    : kind_(kind),
      dice_(dice),
      step_(2 * draw(wobble.rate, dice) / sample_rate),
      depth_(draw(wobble.depth, dice)) {
    if (kind == Kind::wandering) {
        from_ = dice.real(-1, 1);
        to_ = dice.real(-1, 1);
    }
}

double Swing::next() {
    // One phase covers half a cycle, hence the 2 in the step: a rate of 5 takes 4410 samples to go
    // from one extreme to the other.
    phase_ += step_;
    if (phase_ >= 1) {
        phase_ -= std::floor(phase_);
        from_ = to_;
        to_ = kind_ == Kind::regular ? -to_ : dice_.real(-1, 1);
    }
    // The smoothstep is flat at both ends, so successive stretches join without a kink.
    return depth_ * (from_ + (to_ - from_) * phase_ * phase_ * (3 - 2 * phase_));
}

void Filter::tune(double frequency, double sharpness) {
    // The tangent grows without limit towards half the sample rate, so the frequency is capped
    // below it. The filter's state is left alone, which lets it be retuned in mid-sound.
    slope_ = std::tan(std::numbers::pi * std::min(frequency, highest_frequency) / sample_rate);
    damping_ = 1 / sharpness;
    scale_ = 1 / (1 + slope_ * (slope_ + damping_));
}

void amplify(std::span<float> samples, double factor) {
    for (float& sample : samples) {
        sample *= static_cast<float>(factor);
    }
}

double peak(std::span<const float> samples) {
    float highest = 0;
    for (const float sample : samples) {
        highest = std::max(highest, std::abs(sample));
    }
    return highest;
}

double loudness(std::span<const float> samples) {
    Filter bass(bass_corner, Filter::flat);
    Filter treble(treble_corner, Filter::flat);
    std::vector<double> window(sample_count(loudness_window));
    std::size_t oldest = 0;
    double energy = 0;
    double most = 0;
    for (const float sample : samples) {
        const double body = bass.next(sample).high;
        const double edge = treble.next(sample).high;
        const double power = body * body + treble_weight * edge * edge;
        // A running sum over the last 4410 samples: the new power enters as the oldest leaves. The
        // window starts at zero and the final division uses its full size, so a shorter sound
        // measures quieter.
        energy += power - window[oldest];
        window[oldest] = power;
        oldest = oldest + 1 == window.size() ? 0 : oldest + 1;
        most = std::max(most, energy);
    }
    return std::sqrt(most / static_cast<double>(window.size()));
}

void fade_in(std::span<float> samples, double seconds) {
    ramp_up(samples.begin(), std::min(sample_count(seconds), samples.size()));
}

void fade_out(std::span<float> samples, double seconds) {
    ramp_up(samples.rbegin(), std::min(sample_count(seconds), samples.size()));
}

}  // namespace tessalune::media
