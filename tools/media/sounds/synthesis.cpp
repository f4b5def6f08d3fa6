/*
 * Renders a recipe's layers one at a time into a single buffer and masters the result. `Mixer`
 * walks the layers and their repeats, descending into parts with the placement gathered so far;
 * each sounding layer is generated, filtered, enveloped, levelled and added. All random choices
 * come from one `Dice` seeded by the recipe and variant, so adding, removing or reordering a draw
 * changes whatever is drawn after it.
 */
#include "tools/media/sounds/synthesis.h"

#include <algorithm>

#include "tools/media/sounds/generators.h"
#include "tools/media/sounds/mastering.h"

namespace tessalune::media {

namespace {

constexpr std::size_t retune_interval = 32;  // samples
constexpr double band_sharpness = 1;
constexpr double resonance_sharpness = 7;
constexpr double resonance_falloff = 0.85;  // strength of each resonance against the one before
constexpr double release_time = 0.008;      // s
constexpr double loop_seam = 0.25;          // s by which a loop's lasting layers overlap their own start
// Filters that ring on into digital silence reach numbers so small that the processor slows down on them.
constexpr double filter_floor = 1e-15;

Samples filtered(const Samples& input, const Contour& frequency, double sharpness,
                 double Filter::Output::*output) {
    Samples result(input.size());
    Filter filter;
    for (std::size_t index = 0; index < input.size(); ++index) {
        // Index 0 always tunes, which a default filter needs because its coefficients start at
        // zero. After that the frequency is updated every 32 samples, about 0.7 ms, to spare a
        // tangent per sample.
        if (index % retune_interval == 0) {
            filter.tune(frequency.at(index), sharpness);
        }
        result[index] = static_cast<float>(filter.next(input[index] + filter_floor).*output);
    }
    return result;
}

void apply_filters(Samples& samples, const Layer& layer, double tune, Dice& dice) {
    // `samples` is captured by reference, so each later stage filters the result of the one
    // before. `tune` scales the filter frequencies too, and so they move with a part's pitch.
    const auto through = [&](const Curve& curve, double sharpness, double Filter::Output::*output) {
        return filtered(samples, Contour(curve, samples.size(), dice, tune), sharpness, output);
    };
    const double sharpness = draw(layer.sharpness, dice);
    // The resonances run side by side: each filters the same input, so `samples` may be replaced
    // only after the loop. Their strengths go 1, -0.85, 0.72 and so on.
    if (!layer.resonances.empty()) {
        Samples sum(samples.size());
        float strength = 1;
        for (const Curve& resonance : layer.resonances) {
            const Samples ringing =
                through(resonance, sharpness > 0 ? sharpness : resonance_sharpness, &Filter::Output::band);
            std::ranges::transform(sum, ringing, sum.begin(),
                                   [&](float a, float b) { return a + strength * b; });
            // Neighbours in opposite phase do not cancel in the valley between them.
            strength *= static_cast<float>(-resonance_falloff);
        }
        samples = std::move(sum);
    }
    if (layer.band) {
        samples = through(layer.band, sharpness > 0 ? sharpness : band_sharpness, &Filter::Output::band);
    }
    if (layer.low_pass) {
        samples = through(layer.low_pass, Filter::flat, &Filter::Output::low);
    }
    if (layer.high_pass) {
        samples = through(layer.high_pass, Filter::flat, &Filter::Output::high);
    }
}

void apply_envelope(Samples& samples, const Layer& layer, Dice& dice) {
    // Without a shape, a single point of value 1 leaves the level unchanged.
    const Contour shape(layer.shape ? layer.shape : Curve{{{0, {1}}}}, samples.size(), dice);
    Swing tremolo(Swing::Kind::regular, layer.tremolo, dice);
    Swing flutter(Swing::Kind::wandering, layer.flutter, dice);
    // Moves the gain between 1 - depth and 1, so a wobble only ever makes the sound quieter: a
    // depth of 0.5 ranges from 0.5 to 1.
    const auto dip = [](Swing& swing) { return 1 - (swing.depth() - swing.next()) / 2; };
    // The decay in decibels is spread over the layer's whole length, so a decay of 20 ends about
    // 20 dB down however long the layer is. The length must not be zero here.
    const double dying = from_decibels(-draw(layer.decay, dice) / static_cast<double>(samples.size()));
    double strength = 1;
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const double trembling = dip(tremolo);
        samples[index] *= static_cast<float>(strength * shape.at(index) * trembling * dip(flutter));
        strength *= dying;
    }
    fade_in(samples, draw(layer.attack, dice));
    // The release is applied whatever the settings, so that a layer ends at zero and not with a
    // click.
    fade_out(samples, release_time);
}

// Where a part, or one repeat of a layer, stands in the sound.
struct Placement {
    double start = 0;  // s
    double gain = 0;   // dB
    double tune = 1;
};

class Mixer {
public:
    Mixer(const SoundRecipe& recipe, int variant)
        : recipe_(recipe), dice_(recipe.seed, variant), mix_(sample_count(recipe.length)) {}

    // Gives the buffer away, so a mixer can be used only once.
    Samples mix() && {
        add_layers(recipe_.layers, {});
        return std::move(mix_);
    }

private:
    void add_layers(const std::vector<Layer>& layers, const Placement& outer) {
        for (const Layer& layer : layers) {
            // Every layer starts from a fresh copy of the outer placement, so the steps of one
            // layer's repeats do not reach its neighbours.
            Placement next = outer;
            next.start += draw(layer.start, dice_);
            // The drawn count is rounded, and none or fewer plays nothing. With `at=0.1 repeat=2
            // every=0.5 tune=2 glide=1.5 fade=6`, the first pass is at 0.1 s with factor 2, the
            // second at 0.6 s with factor 3 and 6 dB quieter.
            for (auto left = std::lround(draw(layer.repeat, dice_)); left > 0; --left) {
                // Braces evaluate from left to right, so the gain is always drawn before the tune.
                add_once(layer, {next.start, next.gain + draw(layer.gain, dice_),
                                 next.tune * draw(layer.tune, dice_)});
                next.start += draw(layer.every, dice_);
                next.gain -= draw(layer.fade, dice_);
                next.tune *= draw(layer.glide, dice_);
            }
        }
    }

    void add_once(const Layer& layer, const Placement& placement) {
        if (layer.generator == Generator::part) {
            // The recursion ends because a part holds only parts defined before it.
            add_layers(layer.part, placement);
            return;
        }
        const Samples samples = render(layer, placement);
        std::size_t position = sample_count(placement.start);
        for (const float sample : samples) {
            if (position >= mix_.size()) {
                if (!recipe_.loop) {
                    return;
                }
                // The remainder also handles a start several rounds past the end: 2.5 s in a loop
                // of 1 s lands at 0.5 s.
                position %= mix_.size();
            }
            mix_[position++] += sample;
        }
    }

    // Every layer is brought to the same loudness first, so that its gain means what it says.
    Samples render(const Layer& layer, const Placement& placement) {
        const bool lasting = layer.duration.high == 0;
        const double seam = lasting && recipe_.loop ? loop_seam : 0;
        // In a loop, a lasting layer goes all the way round from wherever it starts, plus the
        // seam. Otherwise it fills what is left, and a start past the end gives a length of 0.
        const double rest = recipe_.loop ? recipe_.length + seam : recipe_.length - placement.start;
        const std::size_t length = sample_count(lasting ? rest : draw(layer.duration, dice_));
        if (length == 0) {
            return {};
        }
        Samples samples = generate(layer, length, placement.tune, dice_);
        apply_filters(samples, layer, placement.tune, dice_);
        apply_envelope(samples, layer, dice_);
        // In the overlap the end fades out while the start fades in. Without a seam these two
        // calls change nothing.
        fade_in(samples, seam);
        fade_out(samples, seam);
        // A silent layer is left as it is, since there is no level to divide by.
        if (const double level = loudness(samples); level > 0) {
            amplify(samples, from_decibels(placement.gain) / level);
        }
        return samples;
    }

    const SoundRecipe& recipe_;
    Dice dice_;
    Samples mix_;
};

}  // namespace

Samples synthesise(const SoundRecipe& recipe, int variant) {
    return master(Mixer(recipe, variant).mix(), recipe);
}

}  // namespace tessalune::media
