/*
 * Drives the spawner by its three routes: a rule tried at once with spawn(), a rule on a timer,
 * and a placement at a given spot. An empty optional differs from a refusal, which returns a
 * result whose added flag is false. Tests turn one condition at a time, such as crowding,
 * protection, biome or ground, and compare with a rule or world where the spawn succeeds.
 */
#include "mods/brannock/tests/fold.h"

namespace tessalune::brannock {
namespace {

/// A ring close enough to lie on the field.
SpawnRule near_rule(int group = 0) {
    return {.name = "fold:plain", .min_rad = 10, .max_rad = 12, .group = group};
}

TEST_F(Meadow, ASpawnTakesTheFirstFreeGroundOfTheRing) {
    const std::optional<SpawnResult> result = layer.spawn(near_rule());
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->added);
    ASSERT_EQ(result->mobs.size(), 1U);
    EXPECT_EQ(result->pos->y, 0) << "on the field's top";
    EXPECT_FALSE(layer.spawn({.name = "fold:nothing"}));
}

// The group number counts companions beyond the first creature: 2 gives three in all. With sand as
// the rule's node, the companions find no place on the stone and the first stands alone.
TEST_F(Meadow, AGroupStandsOnTheRulesNodesOnly) {
    std::optional<SpawnResult> result = layer.spawn(near_rule(2));
    ASSERT_TRUE(result && result->added);
    EXPECT_EQ(result->mobs.size(), 3U) << "stone is of the rule's nodes";
    for (const ObjectRef& mob : result->mobs) {
        EXPECT_NEAR(mob->position().y, 0, 1e-9);
    }
    SpawnRule sand = near_rule(2);
    sand.nodes = {"default:sand"};
    result = layer.spawn(sand);
    ASSERT_TRUE(result && result->added);
    EXPECT_EQ(result->mobs.size(), 1U);
}

TEST_F(Meadow, ACrowdedPlayerGetsNoMoreWhileAFarOneDoes) {
    // Six creatures of the rule's kind crowd ann. Bob joins about 2000 nodes away on a field of
    // his own, so a spawn past x = 1000 must have been made around him.
    for (int i = 0; i < 6; ++i) {
        spawn("fold:plain", {double(i), 0, -12});
    }
    EXPECT_FALSE(layer.spawn(near_rule())->added);
    game.fill({{1990, -4, -40}, {2070, -1, 40}}, "default:stone");
    game.join("bob", Vec3{2030, -0.5, 0});
    const std::optional<SpawnResult> result = layer.spawn(near_rule());
    ASSERT_TRUE(result->added);
    EXPECT_GT(result->pos->x, 1000);
}

TEST_F(Meadow, ProtectedLandAndUnlistedBiomesRefuse) {
    game.protect({{-40, -4, -40}, {40, 4, 40}}, "ann");
    EXPECT_FALSE(layer.spawn(near_rule())->added);

    // The setting is handed over when a world is built, hence a second one. It has the same field
    // and protection, so a spawn here shows that protection caused the refusal above.
    TestWorld open{{.settings = {"time_speed=0", "block_protected_spawn=false"}},
                   game_with(package_entry<Fold>("fold"))};
    open.fill({{-40, -4, -40}, {40, -1, 40}}, "default:stone");
    open.join("ann", Vec3{0, -0.5, 0});
    open.protect({{-40, -4, -40}, {40, 4, 40}}, "ann");
    Brannock& other = open.package<Brannock>();
    EXPECT_TRUE(other.spawn(near_rule())->added);

    SpawnRule taiga = near_rule();
    taiga.biomes = {"taiga"};
    EXPECT_FALSE(other.spawn(taiga)->added) << "a world without terrain has no biomes";
}

TEST_F(Meadow, TheHookFindsTheSpotAndTheNewcomers) {
    int calls = 0;
    std::optional<Vec3> seen;
    // The hook holds calls and seen by reference, so it must not run once this test has ended. It
    // adds 7 a run, so a total of 7 means exactly one run, where two would give 14.
    layer.register_on_spawn("fold:plain", [&, extra = 7](const SpawnRecord& record) {
        calls += extra;
        seen = record.last_pos;
        EXPECT_EQ(record.mobs.size(), 1U);
    });
    const std::optional<SpawnResult> result = layer.spawn(near_rule());
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(seen, result->pos);
}

// The interval is 2 s: nothing stands at 1.9 s, and one creature does by 2.2 s.
TEST_F(Meadow, ATimedRuleTriesAfterItsInterval) {
    layer.register_spawn(near_rule(), 2, 1);
    game.step(1.9);
    EXPECT_TRUE(game.entities("fold:plain").empty());
    game.step(0.3);
    EXPECT_EQ(game.entities("fold:plain").size(), 1U);
    EXPECT_TRUE(layer.registered_spawns.contains("fold:plain"));
}

TEST_F(Meadow, APlacedSpawnStandsOnWalkableGround) {
    layer.spawn_at_pos({5, 3, 5}, {.name = "fold:plain", .group = 0});
    const std::vector<ObjectRef> placed = game.entities("fold:plain");
    ASSERT_EQ(placed.size(), 1U);
    EXPECT_EQ(placed.front()->position().y, 0);

    layer.force_spawn({0, 0, 3}, "fold:plain");
    EXPECT_EQ(game.entities("fold:plain").size(), 2U) << "at once, without a retry";
    // Longer than the 4 s after which a failed attempt is repeated, so a retry after this success
    // would show up as a third creature.
    game.step(5);
    EXPECT_EQ(game.entities("fold:plain").size(), 2U);
}

// The tries come at once, after 4 s and after 8 s. The steps add up to 4.1 s and 8.1 s, just past
// each retry, and the last 20 s leave room for a fourth that must not come.
TEST_F(Meadow, AForcedSpawnThatNeverTakesGivesUpAfterThreeTries) {
    auto& fold = game.package<Fold>();
    layer.force_spawn({0, 0, 3}, "fold:fleeting");
    EXPECT_EQ(fold.fleeting, 1);
    game.step(4.1);
    EXPECT_EQ(fold.fleeting, 2) << "again 4 s later";
    game.step(4);
    EXPECT_EQ(fold.fleeting, 3);
    game.step(20);
    EXPECT_EQ(fold.fleeting, 3) << "and no more";
}

}  // namespace
}  // namespace tessalune::brannock
