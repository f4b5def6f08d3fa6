/*
 * Tests the path from recipe text to samples and WAV bytes, with no files on disk. Most tests
 * write a short recipe, render it and measure loudness, pitch or steps between samples; the rest
 * check the names and bytes of baked products and the place and wording of errors.
 */
#include "tools/media/sounds/sounds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/media/sounds/mastering.h"
#include "tools/media/sounds/recipe_reader.h"
#include "tools/media/sounds/synthesis.h"
#include "tools/media/sounds/wav.h"

namespace tessalune::media {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

Samples sound_of(const std::string& text) {
    // The source needs a name of its own, because the recipe points into it while it is being
    // synthesised.
    const Source source = parse_source(text, "test.sounds");
    return synthesise(read_recipes(source).at(0), 1);
}

std::vector<Product> baked(const std::string& text) {
    return bake_sounds({{}, {parse_source(text, "test.sounds")}});
}

std::span<const float> between(const Samples& samples, double from, double to) {
    return std::span(samples).subspan(sample_count(from), sample_count(to - from));
}

double decibels(double factor) {
    return 20 * std::log10(factor);
}

// Counts upward zero crossings, so the answer is coarse: over 0.2 s one cycle more or less shifts
// it by 5 Hz. It suits only waves that cross zero once per cycle.
double pitch_of(std::span<const float> samples) {
    int cycles = 0;
    for (std::size_t index = 1; index < samples.size(); ++index) {
        cycles += samples[index - 1] < 0 && samples[index] >= 0;
    }
    return static_cast<double>(cycles) * sample_rate / static_cast<double>(samples.size());
}

TEST(Sounds, EveryGeneratorComesOutEquallyLoudWithinFullScaleAndWithQuietEnds) {
    for (const std::string layer :
         {"noise band=900 gain=-40", "crackle rate=300 ring=0.004", "grains rate=50 pitch=500~2000 rise=2",
          "strike for=0.1 modes=300/710/19000 tune=2", "creak rate=90 resonances=400/900 q=20",
          "tone pitch=440 gain=20", "voice pitch=200,300 rough=0.5 breath=0.2 resonances=700/1200"}) {
        SCOPED_TRACE(layer);
        const Samples samples = sound_of("sound a length=0.5 echo=0.3,1\n  " + layer);
        EXPECT_EQ(samples.size(), sample_count(0.5));
        EXPECT_NEAR(decibels(loudness(samples)), common_loudness, 1);
        EXPECT_LE(peak(samples), peak_ceiling + 1e-6);
        EXPECT_EQ(samples.front(), 0);
        EXPECT_EQ(samples.back(), 0);
    }
}

TEST(Sounds, PartsArePlacedTunedAndFadedWithEachRepeat) {
    const Samples samples = sound_of("part beep\n  tone for=0.2 pitch=250\n"
                                     "sound a length=1\n"
                                     "  play beep at=0.1 repeat=2 every=0.5 tune=2 glide=1.5 fade=6");
    // The beeps fill 0.1 to 0.3 s and 0.6 to 0.8 s. These two windows lie in the gaps, and the two
    // below lie inside the beeps, clear of their fades.
    EXPECT_LT(peak(between(samples, 0, 0.09)), 1e-4);
    EXPECT_LT(peak(between(samples, 0.4, 0.59)), 1e-4);
    const auto first = between(samples, 0.12, 0.28);
    const auto second = between(samples, 0.62, 0.78);
    // 250 Hz doubled by the tune is 500, and the glide of 1.5 makes the repeat 750.
    EXPECT_NEAR(pitch_of(first), 500, 10);
    EXPECT_NEAR(pitch_of(second), 750, 10);
    EXPECT_NEAR(decibels(loudness(second) / loudness(first)), -6, 0.2);
}

TEST(Sounds, CurvesPassThroughTheirPoints) {
    // Point times are fractions of the 2 s, so the points fall at 0.4, 0.8, 1.2 and 2 s.
    const Samples samples = sound_of("sound a length=2\n  tone pitch=0.2:300,0.4:900,0.6:900,1:500");
    // Before the first point its value is held. The window around 0.6 s is halfway from 300 to
    // 900, and the one around 1.6 s halfway from 900 to 500.
    EXPECT_NEAR(pitch_of(between(samples, 0.1, 0.3)), 300, 10);
    EXPECT_NEAR(pitch_of(between(samples, 0.5, 0.7)), 600, 10);
    EXPECT_NEAR(pitch_of(between(samples, 0.9, 1.1)), 900, 10);
    EXPECT_NEAR(pitch_of(between(samples, 1.5, 1.7)), 700, 10);
}

TEST(Sounds, LoopsHaveNoJumpAndNoGap) {
    // Neither tone fits the loop a whole number of times, and the second one runs over the end.
    for (const std::string layer : {"tone pitch=200.25", "tone at=0.6 for=0.8 pitch=200.25"}) {
        SCOPED_TRACE(layer);
        const Samples loop = sound_of("sound a length=1 loop\n  " + layer);
        // The steepest step of a 200 Hz sine at this peak, with 30% to spare. A click at the seam
        // would exceed it.
        const double steepest = 1.3 * peak(loop) * full_turn * 200 / sample_rate;
        for (std::size_t index = 0; index < loop.size(); ++index) {
            // The remainder compares the last sample with the first, so the join is tested like
            // any other step.
            ASSERT_LT(std::abs(loop[(index + 1) % loop.size()] - loop[index]), steepest) << index;
        }
        EXPECT_LT(std::abs(loop.front()), steepest);
        // Ten milliseconds hold two cycles, enough to come near the peak unless the level sags at
        // the seam.
        EXPECT_GT(peak(between(loop, 0, 0.01)), 0.6 * peak(loop));
        EXPECT_GT(peak(between(loop, 0.99, 1)), 0.6 * peak(loop));
    }
}

TEST(Sounds, VariantsAreNumberedDifferAndBakeTheSameEveryTime) {
    const std::string text = "sound step length=0.1 variants=2\n  noise\nsound one length=0.1\n  noise";
    const auto products = baked(text);
    ASSERT_EQ(products.size(), 3);
    EXPECT_EQ(products[0].name, "step.1.wav");
    EXPECT_EQ(products[1].name, "step.2.wav");
    EXPECT_EQ(products[2].name, "one.wav");
    // Both variants share a seed, so only the variant number sets them apart.
    EXPECT_NE(products[0].bytes, products[1].bytes);
    EXPECT_EQ(products[1].bytes, baked(text)[1].bytes);
}

TEST(Sounds, WavIsMonoSixteenBitsLowByteFirst) {
    using namespace std::string_literals;
    // The `s` suffix keeps the zero bytes, at which a plain literal would be cut short. The size
    // 0x28 is 36 bytes of header and 4 of data, and -1 becomes -32767, stored as 01 80.
    EXPECT_EQ(encode_wav(Samples{1, -1}),
              "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0"
              "data\4\0\0\0\xff\x7f\x01\x80"s);
}

TEST(Sounds, FaultsAreReportedWithTheirLine) {
    const struct {
        std::string text;
        std::string place;
        std::string complaint;
    } cases[] = {
        {"sound a\n  noise", ":1:", "'length'"},
        {"sound a length=1", ":1:", "at least one layer"},
        {"sound a length=1\n  noise at=2", ":1:", "silent"},
        {"sound a length=1\n  hum", ":2:", "'hum'"},
        {"sound a length=1\n  tone", ":2:", "'pitch'"},
        {"sound a length=1\n  noise pitch=300", ":2:", "no setting 'pitch'"},
        {"sound a length=1\n  noise low=0", ":2:", "from 10 to 20000"},
        {"sound a length=1\n  noise low=0.5:100,0.2:200", ":2:", "order"},
        {"sound a length=1\n  noise tremolo=8", ":2:", "a rate and a depth"},
        {"sound a length=1\n  noise resonances=300//900", ":2:", "at least one value"},
        {"part echo\n  play echo", ":2:", "further up"},
    };
    for (const auto& fault : cases) {
        EXPECT_THAT([&] { baked(fault.text); },
                    ThrowsMessage<SourceError>(AllOf(HasSubstr(fault.place), HasSubstr(fault.complaint))))
            << fault.text;
    }
}

}  // namespace
}  // namespace tessalune::media
