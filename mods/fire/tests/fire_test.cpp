/*
 * Plays the fire mod through in a simulated world: a player strikes nodes, time is stepped on, and
 * the tests look at the nodes, tool wear, chat and sounds that result. The fixture gives each of
 * its tests a fresh world with one player near the hearth, while the settings test builds a world
 * for each case.
 */
#include "mods/fire/fire.h"

#include "tools/testing/test_world.h"

namespace tessalune::fire {
namespace {

using testing::Contains;
using testing::Not;

constexpr Pos hearth = {0, 0, 0};

struct Flames : testing::Test {
    void strike(std::string_view node) {
        game.set_node(hearth, node);
        ann.wield("fire:flint_and_steel");
        ann.punch(hearth);
    }

    // Must stay above `ann`: members are initialised in order of declaration, and she joins this
    // world.
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 1, 3});
};

TEST_F(Flames, FlintAndSteelAlwaysWearsButLightsOnlyWhatBurns) {
    const struct {
        std::string node, above, result;
    } cases[] = {
        {"default:wood", "air", basic_flame},
        {"default:stone", "air", "air"},
        {"default:wood", "default:water_source", "default:water_source"},
        {"default:coalblock", "air", permanent_flame},
    };
    for (const auto& [node, above, result] : cases) {
        game.set_node(hearth.above(), above);
        strike(node);
        EXPECT_EQ(game.node(hearth.above()).name(), result) << node;
        EXPECT_GT(ann->wielded_item().wear(), 0) << node;
    }
    // Builds on what the loop left behind, so the coal block must stay the last case.
    game->world.remove_node(hearth);
    EXPECT_TRUE(game.node(hearth.above()).is_air()) << "the flame goes with its coal";
}

TEST_F(Flames, NoFlameIsSetInAProtectedCell) {
    std::vector<Pos> violations;
    game->world.on_protection_violation.add([&](Pos pos, const std::string&) { violations.push_back(pos); });
    game.protect({hearth.above(), hearth.above()}, "bob");
    strike("default:wood");
    EXPECT_TRUE(game.node(hearth.above()).is_air());
    EXPECT_EQ(ann->wielded_item().wear(), 0);
    EXPECT_THAT(ann.chat_lines, Contains("This area is protected"));
    // Exactly one entry: the hearth itself is free, so the only refusal is for the cell above it.
    EXPECT_THAT(violations, testing::ElementsAre(hearth.above()));
}

TEST_F(Flames, WaterPutsAFlameOutWithAHiss) {
    game.set_node(hearth, permanent_flame);
    game.set_node(hearth.above(), "default:water_source");
    game.step(3);
    EXPECT_EQ(game.node(hearth).name(), "default:water_flowing");
    EXPECT_THAT(ann.sounds, Contains("fire_extinguish_flame"));
}

TEST_F(Flames, AreHeardOnlyNearbyAndWhileTheyBurn) {
    auto& bob = game.join("bob", Vec3{12, 0, 0});
    game.set_node(hearth, basic_flame);
    // A flame with no fuel lasts 30 to 60 seconds, so at 29 it must still burn. Bob stands 12
    // nodes off, beyond the 8 that carry sound.
    game.step(29);
    EXPECT_THAT(ann.sounds, Contains("fire_fire"));
    EXPECT_THAT(bob.sounds, Not(Contains("fire_fire")));

    // That makes 61 seconds, past the longest timer. The sound is started afresh every 3 seconds
    // while flames are near, so 3 more would show it again if one were left.
    game.step(32);
    ann.sounds.clear();
    game.step(3);
    EXPECT_THAT(ann.sounds, Not(Contains("fire_fire")));
}

TEST(Fire, ConsumesWoodOnlyWhereItIsEnabled) {
    const std::pair<HarnessOptions, bool> cases[] = {
        {{}, true},
        {{.multiplayer = true}, false},
        {{.settings = {"disable_fire=false"}, .multiplayer = true}, true},
        {{.settings = {"enable_fire=false", "disable_fire=false"}}, false},
    };
    for (const auto& [options, is_enabled] : cases) {
        TestWorld game(options);
        game.join("ann", Vec3{0, 0, 8});
        const Area pile = {hearth, {5, 0, 1}};
        game.fill(pile, "default:wood");
        game.set_node(hearth.above(), basic_flame);
        game.set_node(hearth.offset(1, 1, 1), basic_flame);
        game.step(300);
        // The flames stand one node above the pile, so the count takes in a border of one. With
        // spreading off, the wood keeps both alive and no third is lit.
        auto left = game.count(pile.grown(1));
        EXPECT_EQ(left["default:wood"] < pile.volume(), is_enabled);
        EXPECT_TRUE(is_enabled || left[basic_flame] == 2) << "flames beside wood burn on";
    }
}

}  // namespace
}  // namespace tessalune::fire
