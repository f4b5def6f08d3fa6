/*
 * Places nodes around ann and checks the sounds worked out for her, then steps the world to count
 * what is really played. The river test builds a world for each value of its setting, since the
 * package reads it once, in its constructor.
 */
#include "mods/env_sounds/env_sounds.h"

#include "tools/testing/test_world.h"

namespace tessalune::env_sounds {
namespace {

struct Sounds : testing::Test {
    std::vector<Ambience> heard() const { return game.package<EnvSounds>().sounds_for(ann.player()); }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 0});
};

TEST_F(Sounds, FlowingWaterIsHeardFromTheMiddleOfItsNodes) {
    game.fill({{-3, 1, 2}, {-3, 1, 2}}, "default:water_flowing");
    game.fill({{5, 1, 2}, {5, 1, 2}}, "default:water_flowing");
    // Still water is no trigger. If it counted, it would pull the middle away from (1, 1, 2) and
    // raise the gain.
    game.fill({{0, 1, -3}, {0, 1, -3}}, "default:water_source");
    const std::vector<Ambience> sounds = heard();
    ASSERT_EQ(sounds.size(), 1);
    EXPECT_EQ(sounds[0].sound, "env_sounds_water");
    EXPECT_EQ(sounds[0].pos, (Vec3{1, 1, 2}));
    EXPECT_DOUBLE_EQ(sounds[0].gain, 0.048);
}

TEST_F(Sounds, GainsGrowWithTheNodesUpToTheirLimit) {
    game.fill({{-4, -2, -4}, {4, -2, 4}}, "default:water_flowing");  // 81 nodes
    game.fill({{-8, 3, -8}, {1, 3, 6}}, "default:lava_flowing");     // 150
    game.fill({{-8, 4, -8}, {1, 4, 1}}, "default:lava_source");      // 100
    std::vector<Ambience> sounds = heard();
    ASSERT_EQ(sounds.size(), 2);
    // 0.04 + 81 * 0.004 = 0.364, still under water's limit of 0.4. Lava would reach 150 * 0.002 +
    // 100 * 0.008 = 1.1 and is held at 0.6.
    EXPECT_NEAR(sounds[0].gain, 0.364, 1e-12);
    EXPECT_DOUBLE_EQ(sounds[1].gain, 0.6);

    game.fill({{-8, 4, -8}, {1, 4, 1}}, "air");
    sounds = heard();
    // With the sources gone, 150 * 0.002 = 0.3 is left.
    EXPECT_NEAR(sounds[1].gain, 0.3, 1e-12);
}

TEST_F(Sounds, AreReplayedEveryFewSecondsToTheOneWhoIsNear) {
    auto& bob = game.join("bob", Vec3{100, 0, 0});
    game.fill({{0, 3, 0}, {0, 3, 0}}, "default:lava_source");
    // Drops what was played at the join, so that the counts below belong to the cycle: its first
    // round runs in the next step, the second 3.5 s later.
    ann.sounds.clear();
    game.step();
    EXPECT_EQ(std::count(ann.sounds.begin(), ann.sounds.end(), "env_sounds_lava"), 1);
    game.step(3.5);
    EXPECT_EQ(std::count(ann.sounds.begin(), ann.sounds.end(), "env_sounds_lava"), 2);
    EXPECT_EQ(std::count(bob.sounds.begin(), bob.sounds.end(), "env_sounds_lava"), 0);
}

TEST(RiverSounds, RiverSourcesSoundOnlyWhenTheSettingSaysSo) {
    for (const bool on : {false, true}) {
        TestWorld game{{.settings = {on ? "river_source_sounds=true" : "river_source_sounds=false"}}};
        auto& ann = game.join("ann", Vec3{0, 0, 0});
        game.fill({{2, 1, 2}, {2, 1, 2}}, "default:river_water_source");
        EXPECT_EQ(game.package<EnvSounds>().sounds_for(ann.player()).size(), on ? 1 : 0);
    }
}

}  // namespace
}  // namespace tessalune::env_sounds
