/*
 * Draws a sound as a grid of filter levels with a waveform strip below. Each row of the grid runs
 * the whole sound through its own pair of filters, and both sections divide the samples into the
 * same columns, so they line up in time.
 */
#include "tools/media/sounds/spectrogram.h"

namespace tessalune::media {

namespace {

constexpr int width = 200;
constexpr int spectrum_height = 112;
constexpr int waveform_height = 28;
constexpr double lowest_pitch = 50;      // Hz
constexpr double highest_pitch = 12800;  // Hz
constexpr double row_sharpness = 14;
constexpr double narrowest_row = 50;  // Hz; a narrower filter would ring on long after the sound
constexpr double held_cycles = 6;
constexpr double brightest = -20;  // dB of full scale
constexpr double darkest = -62;

constexpr Color heat[] = {
    {8, 8, 20, 255}, {52, 24, 104, 255}, {176, 48, 96, 255}, {244, 144, 48, 255}, {255, 248, 200, 255},
};
constexpr Color waveform_color = {120, 200, 176, 255};

Color heat_color(double amplitude) {
    constexpr int steps = std::size(heat) - 1;
    // The small addend keeps the logarithm finite in silence.
    const double decibels = 20 * std::log10(amplitude + 1e-9);
    const double position = steps * std::clamp((decibels - darkest) / (brightest - darkest), 0.0, 1.0);
    // At full brightness the position is 4, so the step is held at 3 to keep `step + 1` inside the
    // table. An amplitude of 0.01 is -40 dB, which gives position 2.1 and a colour just past the
    // third.
    const int step = std::min(static_cast<int>(position), steps - 1);
    return mix(heat[step], heat[step + 1], position - step);
}

// Neighbouring columns share a boundary, so no sample is skipped or counted twice. With fewer
// samples than columns, some columns are empty.
std::span<const float> column(const Samples& samples, int x) {
    return {samples.data() + samples.size() * x / width, samples.data() + samples.size() * (x + 1) / width};
}

// Each row is what a narrow filter lets through, which resolves low notes and quick clicks alike.
void draw_row(Image& image, const Samples& samples, int y) {
    // The top row is the highest pitch. The 111 steps span eight octaves, about 14 rows each.
    const double pitch = highest_pitch * std::pow(lowest_pitch / highest_pitch, y / (spectrum_height - 1.0));
    // Below 700 Hz the width limit takes over: at 100 Hz the sharpness is 2, not 14.
    Filter first(pitch, std::min(row_sharpness, pitch / narrowest_row));
    Filter second = first;
    // The envelope falls by 60 dB in six cycles of the row's pitch, which bridges the zero
    // crossings of the filtered wave. It carries on from column to column, as do the filters.
    const double holding = dying_factor(held_cycles / pitch);
    double envelope = 0;
    for (int x = 0; x < width; ++x) {
        double strongest = 0;
        for (const float sample : column(samples, x)) {
            envelope = std::max(envelope * holding, std::abs(second.next(first.next(sample).band).band));
            strongest = std::max(strongest, envelope);
        }
        image.at(x, y) = heat_color(strongest);
    }
}

}  // namespace

Image draw_spectrogram(const Samples& samples) {
    Image image(width, spectrum_height + waveform_height, heat[0]);
    for (int y = 0; y < spectrum_height; ++y) {
        draw_row(image, samples, y);
    }
    for (int x = 0; x < width; ++x) {
        // At least one pixel is drawn, so silence shows as a centre line.
        const int height = std::max(1, static_cast<int>(peak(column(samples, x)) * waveform_height));
        image.fill(x, spectrum_height + (waveform_height - height) / 2, 1, height, waveform_color);
    }
    return image;
}

}  // namespace tessalune::media
