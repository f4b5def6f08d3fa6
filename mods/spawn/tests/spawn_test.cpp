/*
 * Checks the search on made-up ground, where two lambdas decide what a column offers, and then the
 * package as a whole in test worlds. The fixtures differ in the settings they pass to Spawning,
 * whose helpers kill a player far off, give them a bed and check where they stand.
 */
#include "mods/spawn/spawn.h"

#include <gmock/gmock.h>

#include "engine/terrain/terrain.h"
#include "mods/beds/beds.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

using spawn::search;
using spawn::SearchGround;

// The points run along edges of 1, 1, 2, 2 and 3 steps and stop two steps into the sixth, so the
// turns and the growth of the edges are both covered.
TEST(SpawnSearch, SpiralsOutwardsFromTheOrigin) {
    const Pos expected[] = {{0, 0, 0},     {0, 0, 64},   {-64, 0, 64}, {-64, 0, 0},
                            {-64, 0, -64}, {0, 0, -64},  {64, 0, -64}, {64, 0, 0},
                            {64, 0, 64},   {64, 0, 128}, {0, 0, 128},  {-64, 0, 128}};
    spawn::Spiral spiral;
    for (const Pos point : expected) {
        EXPECT_EQ(spiral.point(), point);
        spiral.advance();
    }
}

TEST(SpawnSearch, TestsNoColumnBeyondTheLimit) {
    // Along one axis, 904 / 64 gives 14 whole steps each way, so 29 columns with the origin's. A
    // limit of 0 leaves the origin alone, and with a million the cap on columns ends the walk
    // first.
    const std::pair<int, int> limits[] = {{904, 29 * 29}, {0, 1}, {1'000'000, 128 * 128}};
    for (const auto& [limit, columns] : limits) {
        int tested = 0;
        // Every column is suitable and none has a level, so the search can't end early and the
        // counter sees each test.
        const SearchGround nowhere{
            .is_suitable = [&](int, int) { return ++tested, true; },
            .spawn_level = [](int, int) { return std::optional<int>(); },
        };
        EXPECT_EQ(search(nowhere, limit), std::nullopt);
        EXPECT_EQ(tested, columns) << limit;
    }
}

TEST(SpawnSearch, TakesTheFirstSuitableColumnWithALevel) {
    // The origin has a level but is unsuitable, and (-64, 64) is suitable but has no level. The
    // fourth column, (-64, 0), has both, with a level of -64 / 8 = -8.
    const SearchGround ground{
        .is_suitable = [](int x, int) { return x < 0; },
        .spawn_level = [](int x, int z) { return z == 0 ? std::optional(x / 8) : std::nullopt; },
    };
    EXPECT_EQ(search(ground, 1000), (Vec3{-64, -8, 0}));
}

struct Spawning : testing::Test {
    static constexpr Pos bed{300, 40, 300};

    // Without the villages and their people, which place new players at the village nearest the origin after
    // this package.
    explicit Spawning(std::vector<std::string> settings = {})
        : game({.settings = std::move(settings), .terrain = "v7", .seed = 9},
               game_without({"tarrowfold", "tarrowfold_npc"})) {}

    /// On the coarse grid, in a mild biome, on open ground.
    void expect_a_start(Vec3 pos) const {
        const Pos column = pos.rounded();
        EXPECT_EQ(column.x % 64, 0);
        EXPECT_EQ(column.z % 64, 0);
        const Biome* biome = game->terrain.biome_at(column.with_y(8));
        ASSERT_TRUE(biome);
        EXPECT_THAT((std::array{"taiga", "coniferous_forest", "deciduous_forest", "grassland", "savanna"}),
                    testing::Contains(biome->name));
        EXPECT_EQ(game->terrain.spawn_level(column.x, column.z), column.y);
    }

    void die_far_away(SimulatedPlayer& player) {
        // Far from both the start and the bed, so a player who isn't moved can't pass.
        player->set_position({500, 60, 500});
        player->set_hp(0);
        player.respawn();
    }

    void give_a_bed(SimulatedPlayer& player) {
        // Written straight into the beds' table, so no bed has to be built or slept in.
        game.package<beds::Beds>().spawn[player->player_name()] = bed;
    }

    TestWorld game;
};

TEST_F(Spawning, NewAndRespawningPlayersStartOnTheGroundOfAMildBiome) {
    // The origin of this world has no open ground, so the spiral moves on.
    ASSERT_EQ(game->terrain.spawn_level(0, 0), std::nullopt);
    auto& ann = game.join("ann");
    const Vec3 start = ann->position();
    expect_a_start(start);
    EXPECT_NE(start, Vec3{});

    die_far_away(ann);
    EXPECT_EQ(ann->position(), start);

    give_a_bed(ann);
    die_far_away(ann);
    EXPECT_EQ(ann->position(), bed.center());
}

struct SpawningWithoutBedRespawn : Spawning {
    SpawningWithoutBedRespawn() : Spawning({"enable_bed_respawn=false"}) {}
};

TEST_F(SpawningWithoutBedRespawn, ABedIsNoReasonToStandBack) {
    auto& ann = game.join("ann");
    const Vec3 start = ann->position();
    give_a_bed(ann);
    die_far_away(ann);
    EXPECT_EQ(ann->position(), start);
}

struct SpawningAtAStaticPoint : Spawning {
    SpawningAtAStaticPoint() : Spawning({"static_spawnpoint=(5,50,5)"}) {}
};

TEST_F(SpawningAtAStaticPoint, TheSearchStandsAside) {
    auto& ann = game.join("ann");
    EXPECT_EQ(ann->position(), (Vec3{5, 50, 5}));
    die_far_away(ann);
    EXPECT_EQ(ann->position(), (Vec3{5, 50, 5}));
}

TEST(SpawningWithoutTerrain, LeavesPlayersWhereTheEnginePutsThem) {
    TestWorld game;
    auto& ann = game.join("ann", Vec3{3, 4, 5});
    // Ann joined at another place, so ending at zero shows that the respawn moved her and that
    // this package did not.
    ann->set_hp(0);
    ann.respawn();
    EXPECT_EQ(ann->position(), Vec3{});
}

}  // namespace
}  // namespace tessalune
