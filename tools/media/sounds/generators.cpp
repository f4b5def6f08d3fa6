#include "tools/media/sounds/generators.h"

#include <algorithm>

namespace tessalune::media {

namespace {

constexpr double contact_time = 0.0004;    // s in which a ringing reaches its strength
constexpr double mode_damping = 0.5;       // higher modes die sooner, by this power of their frequency
constexpr double mode_falloff = 0.86;      // strength of each mode against the one before
constexpr double weakest_event = 0.15;     // against the strongest
constexpr double creak_unevenness = 0.08;  // share of a period, before `rough` adds to it
constexpr double tone_overtone = 0.08;     // strength of a tone's octave

// The ideal sawtooth's jump, rounded over two samples so that it does not alias.
double sawtooth(double phase, double step) {
    double value = 2 * phase - 1;
    if (phase < step) {
        const double past = 1 - phase / step;
        value += past * past;
    } else if (phase > 1 - step) {
        const double into = 1 - (1 - phase) / step;
        value -= into * into;
    }
    return value;
}

class Generation {
public:
    Generation(const Layer& layer, std::size_t length, double tune, Dice& dice)
        : layer_(layer), tune_(tune), dice_(dice), samples_(length) {}

    Samples run() && {
        switch (layer_.generator) {
        case Generator::noise: noise(); break;
        case Generator::crackle: crackle(); break;
        case Generator::grains: grains(); break;
        case Generator::strike: strike(); break;
        case Generator::creak: creak(); break;
        case Generator::tone: tone(); break;
        case Generator::voice: voice(); break;
        case Generator::part: break;
        }
        return std::move(samples_);
    }

private:
    void noise() {
        for (float& sample : samples_) {
            sample = static_cast<float>(dice_.real(-1, 1));
        }
    }

    // Tiny bursts of noise: things that crunch, rustle or spit.
    void crackle() {
        for (const std::size_t start : scattered_events()) {
            const double ring = draw(layer_.ring, dice_);
            const double dying = dying_factor(ring);
            double strength = event_strength();
            for (float& sample : from(start, ring)) {
                sample += static_cast<float>(strength * dice_.real(-1, 1));
                strength *= dying;
            }
        }
    }

    // Tiny ringings, each at its own pitch: pebbles, shards and, when they rise, bubbles.
    void grains() {
        for (const std::size_t start : scattered_events()) {
            const double pitch = Contour(layer_.pitch, samples_.size(), dice_, tune_).at(start);
            const double rise = draw(layer_.rise, dice_);
            const double ring = draw(layer_.ring, dice_);
            add_ringing(start, pitch, rise, ring, event_strength());
        }
    }

    // A solid body hit once.
    void strike() {
        const double duration = static_cast<double>(samples_.size()) / sample_rate;
        double strength = 1;
        for (const Spread& mode : layer_.modes) {
            const double frequency = draw(mode, dice_);
            const double ring =
                duration * std::min(std::pow(layer_.modes[0].low / frequency, mode_damping), 1.0);
            // Where the blow lands decides how strongly, and which way, each mode starts.
            const double share = dice_.real(0.6, 1);
            add_ringing(0, frequency * tune_, 1, ring, strength * share * (dice_.real() < 0.5 ? -1 : 1));
            strength *= mode_falloff;
        }
    }

    // Two surfaces that stick and slip: a train of jolts for the resonances to ring with.
    void creak() {
        const Contour rate(layer_.rate, samples_.size(), dice_, tune_);
        const double unevenness = std::min(creak_unevenness + draw(layer_.rough, dice_), 0.9);
        for (std::size_t index = 0; index < samples_.size();) {
            samples_[index] = static_cast<float>(dice_.real(0.5, 1));
            const double period = (1 + unevenness * dice_.real(-1, 1)) / std::max(rate.at(index), 1.0);
            index += std::max<std::size_t>(sample_count(period), 1);
        }
    }

    void tone() {
        oscillate([](double phase, double) {
            const double wave = std::sin(full_turn * phase);
            return wave + 2 * tone_overtone * (wave * wave - 0.5);
        });
    }

    // Vocal folds: a buzz rich in overtones, with air escaping while they are open.
    void voice() {
        const double breath = draw(layer_.breath, dice_);
        oscillate([&](double phase, double step) {
            return (1 - breath) * sawtooth(phase, step) + breath * (1.5 - phase) * dice_.real(-1, 1);
        });
    }

    template <typename Wave>
    void oscillate(Wave wave) {
        constexpr double rough_pitch = 0.12;  // share of the pitch by which a wholly rough cycle may stray
        const Contour pitch(layer_.pitch, samples_.size(), dice_, tune_);
        Swing vibrato(Swing::Kind::regular, layer_.vibrato, dice_);
        Swing waver(Swing::Kind::wandering, layer_.waver, dice_);
        const double rough = draw(layer_.rough, dice_);
        double phase = 0;
        double strength = 1;
        double stray = 0;
        for (std::size_t index = 0; index < samples_.size(); ++index) {
            const double frequency = pitch.at(index) * (1 + vibrato.next() + waver.next() + stray);
            const double step = std::clamp(frequency, 1.0, highest_frequency) / sample_rate;
            samples_[index] = static_cast<float>(strength * wave(phase, step));
            phase += step;
            if (phase >= 1) {
                phase -= 1;
                strength = 1 - rough * dice_.real();
                stray = rough * rough_pitch * dice_.real(-1, 1);
            }
        }
    }

    // Never empty, so that a sparse layer is heard in every variant.
    std::vector<std::size_t> scattered_events() {
        const Contour rate(layer_.rate, samples_.size(), dice_);
        std::vector<std::size_t> starts;
        for (std::size_t index = 0; index < samples_.size(); ++index) {
            if (dice_.real() * sample_rate < rate.at(index)) {
                starts.push_back(index);
            }
        }
        if (starts.empty()) {
            starts.push_back(0);
        }
        return starts;
    }

    // Many weak events and a few strong ones, as in nature.
    double event_strength() {
        const double size = dice_.real();
        return std::lerp(weakest_event, 1.0, size * size);
    }

    void add_ringing(std::size_t start, double frequency, double rise, double ring, double strength) {
        if (frequency * std::max(rise, 1.0) > highest_frequency) {
            return;
        }
        const double dying = dying_factor(ring);
        const double settling = std::exp(-1 / (contact_time * sample_rate));
        double step = full_turn * frequency / sample_rate;
        const double step_growth = step * (rise - 1) / std::max(ring * sample_rate, 1.0);
        double phase = 0;
        double unsettled = 1;
        for (float& sample : from(start, ring)) {
            sample += static_cast<float>(strength * (1 - unsettled)) * std::sin(static_cast<float>(phase));
            phase += step - (phase > full_turn ? full_turn : 0);
            step += step_growth;
            strength *= dying;
            unsettled = unsettled > 1e-6 ? unsettled * settling : 0;
        }
    }

    std::span<float> from(std::size_t start, double seconds) {
        return std::span(samples_).subspan(start, std::min(sample_count(seconds), samples_.size() - start));
    }

    const Layer& layer_;
    double tune_;
    Dice& dice_;
    Samples samples_;
};

}  // namespace

Samples generate(const Layer& layer, std::size_t length, double tune, Dice& dice) {
    return Generation(layer, length, tune, dice).run();
}

}  // namespace tessalune::media
