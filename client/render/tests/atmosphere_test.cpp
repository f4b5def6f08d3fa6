/*
 * Checks the colours, haze and light of an atmosphere at chosen times of day, all with one made-up
 * palette. Each test builds atmospheres from frame_at and compares them with one another or with a
 * bound. The colours are held to relations rather than exact values, so shades may be tuned as
 * long as those relations hold.
 */
#include <gtest/gtest.h>

#include "client/render/atmosphere.h"
#include "client/render/eyesight.h"

namespace tessalune::client {
namespace {

/// A blue day that turns orange at dusk and deep violet at night.
Frame frame_at(double time_of_day) {
    Frame frame;
    frame.time_of_day = time_of_day;
    Sky& sky = frame.sky.sky;
    sky.day_sky = Color::rgb(0x70acee);
    sky.day_horizon = Color::rgb(0xc4deee);
    sky.dawn_sky = Color::rgb(0xf0b070);
    sky.dawn_horizon = Color::rgb(0xf8a050);
    sky.night_sky = Color::rgb(0x5a4ad8);
    sky.night_horizon = Color::rgb(0x6a60c0);
    return frame;
}

// An unweighted sum, from 0 for black to 3 for white, good only for comparing colours.
float brightness(glm::vec3 color) {
    return color.r + color.g + color.b;
}

TEST(Atmosphere, AtSunsetTheWarmColoursGatherAtTheHorizonUnderADeeperSky) {
    // Midnight is 0 and noon 0.5, so 0.765 is about 18:22.
    const Atmosphere dusk(frame_at(0.765), 64, 1, 1);
    // Stops here if twilight is not near its height, since the comparisons below would then say
    // nothing about dusk.
    ASSERT_GT(dusk.twilight, 0.9f);
    EXPECT_LT(brightness(dusk.zenith), brightness(dusk.horizon));
    EXPECT_GT(dusk.zenith.b, dusk.zenith.r) << "the sky overhead keeps the night's blue";
    EXPECT_GT(dusk.horizon.r, dusk.horizon.b) << "the horizon keeps the sunset's orange";
}

TEST(Atmosphere, TheAirsHazeGoesByDistanceWhateverTheViewRangeAndWaterClosesItIn) {
    const Atmosphere short_view(frame_at(0.5), 64, 1, 1);
    const Atmosphere long_view(frame_at(0.5), 160, 1, 1);
    EXPECT_EQ(short_view.haze_distance, long_view.haze_distance)
        << "a short view would otherwise be a misty one";
    EXPECT_GE(short_view.haze_distance, long_view.fog_distance);

    // A copy, because submerge changes the atmosphere in place.
    Atmosphere under_water = long_view;
    under_water.submerge(Color::rgb(0x2050a0), Voxel{});
    EXPECT_LE(under_water.haze_distance, under_water.fog_distance);
    EXPECT_EQ(Atmosphere().haze_distance, Atmosphere().fog_distance) << "pictures in forms have no haze";
}

TEST(Atmosphere, ABrightExposureKeepsTheSkyWithinTheScreenAndItsHue) {
    const Atmosphere plain(frame_at(0.5), 64, 1, 1);
    for (const float exposure : {1.3f, 2.f}) {
        const Atmosphere bright(frame_at(0.5), 64, 1, exposure);
        for (const auto& [seen, given] :
             {std::pair{bright.zenith, plain.zenith}, {bright.horizon, plain.horizon}}) {
            EXPECT_LE(std::max({seen.r, seen.g, seen.b}), 1.f) << exposure;
            // Without this, an atmosphere that ignored the exposure would pass the other checks.
            EXPECT_GT(brightness(seen), brightness(given)) << exposure;
            // Scaling all channels alike keeps these ratios. If 0x70acee were doubled and each
            // channel cut off at 1, red over blue would rise from 0.47 to 0.88.
            EXPECT_NEAR(seen.r / seen.b, given.r / given.b, 1e-4f) << exposure;
            EXPECT_NEAR(seen.g / seen.b, given.g / given.b, 1e-4f) << exposure;
        }
        EXPECT_LE(std::max({bright.glow.r, bright.glow.g, bright.glow.b}), 1.f) << exposure;
    }
}

TEST(Atmosphere, MidnightStaysDarkEvenToEyesThatHaveAdaptedToIt) {
    const Atmosphere noon(frame_at(0.5), 64, 1, 1);
    // Midnight gets the strongest exposure and noon a plain 1, the pairing that brings the two
    // closest.
    const Atmosphere midnight(frame_at(0), 64, 1, float(Eyesight::brightest_exposure));
    // Full sky light and no lamp, as on open ground; both bounds together keep night between 0.15
    // and a third of noon.
    const float open_land = brightness(midnight.light(sunlight, 0)) / brightness(noon.light(sunlight, 0));
    EXPECT_LT(open_land, 1 / 3.f);
    EXPECT_GT(open_land, 0.15f) << "the land still shows by the moon";
    EXPECT_LT(brightness(midnight.zenith), brightness(noon.zenith) / 5);
    const glm::vec3 torchlit = midnight.light(sunlight, 12);
    EXPECT_GT(torchlit.r, 3 * midnight.light(sunlight, 0).r) << "a torch is worth lighting";
}

}  // namespace
}  // namespace tessalune::client
