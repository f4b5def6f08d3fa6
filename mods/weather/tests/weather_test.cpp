/*
 * Checks the cloud arithmetic against worked values, then the package in four setups: beside the
 * sky package, running without it, in a world without climate, and switched off. Three of the
 * setups leave out "caelward", because with it installed "enable_weather" reads "false" and
 * nothing else could be seen.
 */
#include "mods/weather/weather.h"

#include "tools/testing/test_world.h"

namespace tessalune::weather {
namespace {

TEST(CloudState, HumidityBoundsTheDensityAndTheThickness) {
    // In the row for humidity 25 the density bound is 0.8 - 0.5 * 0.55 = 0.525, and the shadow 0.7
    // * 0.475 = 0.3325. The thickness factor 0.05 gives floor(1.6) = 1, which the lower limit
    // lifts to 2.
    const struct {
        double humidity, density, thickness;
        double expected_density, expected_thickness, expected_shadow;
    } table[] = {
        {50, 0.5, 0.5, 0.4, 8, 0.42}, {0, 1, 1, 0.25, 8, 0.525},    {100, 1, 1, 1, 32, 0},
        {-10, 1, 1, 0.2, 8, 0.56},    {25, 1, 1, 0.525, 8, 0.3325}, {100, 0.5, 0.05, 0.5, 2, 0.35},
        {100, 0, 1, 0, 32, 0.7},
    };
    for (const auto& [humidity, density, thickness, dense, thick, shadow] : table) {
        const CloudState state = cloud_state(humidity, density, thickness, 0.25, -0.5);
        EXPECT_NEAR(state.density, dense, 1e-12) << humidity;
        EXPECT_DOUBLE_EQ(state.thickness, thick) << humidity;
        EXPECT_NEAR(state.shadow_intensity, shadow, 1e-12) << humidity;
        EXPECT_EQ(state.speed, (Vec2{1, -2}));
    }
}

TEST(Weather, StaysOffWhileTheSkyPackageIsInstalled) {
    TestWorld game{{.terrain = "flat"}};
    EXPECT_EQ(game->settings.text("enable_weather", ""), "false");
    EXPECT_FALSE(game.package<Weather>().is_running());
}

TEST(Weather, WithoutTheSkyPackageTheCloudsDriftAndDimTheShadows) {
    TestWorld game{{.terrain = "flat"}, game_without({"caelward"})};
    ASSERT_TRUE(game.package<Weather>().is_running());
    auto& ann = game.join("ann", Vec3{0, 20, 0});
    const Clouds plain;
    EXPECT_NE(ann->clouds->density, plain.density);
    // Worked out from the density the player was given, so the check holds for whatever time
    // offset was drawn.
    EXPECT_NEAR(ann->lighting->shadow_intensity, 0.7 * (1 - ann->clouds->density), 1e-12);
    EXPECT_EQ(ann->clouds->color, plain.color) << "only density, thickness and speed change";

    // Over a few minutes the clouds change.
    const double first = ann->clouds->density;
    game.step(200);
    EXPECT_NE(ann->clouds->density, first);
}

TEST(Weather, WithoutClimateOnlyTheShadowsAreSet) {
    TestWorld game{{}, game_without({"caelward"})};
    EXPECT_FALSE(game.package<Weather>().is_running());
    auto& ann = game.join("ann");
    game.step(10);
    EXPECT_DOUBLE_EQ(ann->lighting->shadow_intensity, 0.33);
    EXPECT_EQ(*ann->clouds, Clouds{});
}

TEST(Weather, SwitchedOffItDoesNothingAtAll) {
    TestWorld game{{.settings = {"enable_weather=false"}}, game_without({"caelward"})};
    auto& ann = game.join("ann");
    game.step(10);
    // The constructor returns before it adds a join handler, so not even the plain 0.33 is set.
    EXPECT_DOUBLE_EQ(ann->lighting->shadow_intensity, 0);
}

}  // namespace
}  // namespace tessalune::weather
