/*
 * Checks which leaves vanish once their trunk is gone and which stay. Each test sets trunks and
 * leaves at chosen distances, removes a trunk, waits for `longest_decay_seconds` and then looks at
 * what is left. Leaves that should stay are always checked after the same wait, so their survival
 * is not just a matter of looking too early.
 */
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using LeafDecayTest = BaseTest;

// The wait after which a leaf that is due to decay must be gone; a shorter one could fail by
// chance.
constexpr double longest_decay_seconds = 12.5;

TEST_F(LeafDecayTest, LeavesWithoutATrunkVanishAndLetTheirFruitFall) {
    // One node beyond the block of leaves below, which ends at 3, and so too far from the trunk to
    // decay with it.
    const Pos out_of_reach = {4, 0, 0};
    game.fill({{-4, -2, -4}, {4, -2, 4}}, "default:stone");
    game.set_node(origin, "default:tree");
    game.fill({{-3, 1, -3}, {3, 3, 3}}, "default:leaves");
    game.set_node(out_of_reach, "default:leaves");
    game.set_node({1, 0, 0}, "default:apple");

    ASSERT_TRUE(ann.dig(origin));
    game.step(longest_decay_seconds);
    // Of 7 * 3 * 7 = 147 leaves in the block and the one outside, only the latter is left.
    EXPECT_EQ(count_near("default:leaves", 4), 1);
    EXPECT_EQ(name_at(out_of_reach), "default:leaves");
    EXPECT_EQ(game.dropped("default:apple"), 1);
    EXPECT_EQ(game.dropped("default:leaves"), 0);
    // The number of saplings is not fixed, so the test asks only for some.
    EXPECT_GT(game.dropped("default:sapling"), 0);
}

TEST_F(LeafDecayTest, AnotherTrunkOrAPlayersHandKeepsLeavesAlive) {
    const Pos placed = {0, 1, 0};
    // Lies between the two stems, next to both, so either one can keep it alive.
    const Pos wild = {1, 0, 0};
    const Pos other_stem = {2, 0, 0};
    game.set_node(origin, "default:bush_stem");
    game.set_node(other_stem, "default:bush_stem");
    game.set_node(wild, "default:bush_leaves");
    // Placed by ann where the wild leaf is only set; this is the difference that saves it at the
    // end.
    ann.place("default:bush_leaves", placed);

    game->world.remove_node(origin);
    game.step(longest_decay_seconds);
    // The first stem is gone, but the other still holds the wild leaf, so both leaves remain.
    EXPECT_EQ(count_near("default:bush_leaves", 1), 2);

    game->world.remove_node(other_stem);
    game.step(longest_decay_seconds);
    EXPECT_EQ(name_at(wild), "air");
    EXPECT_EQ(name_at(placed), "default:bush_leaves");
}

TEST(LeafDecay, TheOlderGeneratorsAppleTreesAreNarrowerAndItsJungleTreesWider) {
    struct Tree {
        const char *trunk, *leaves;
        Pos foot;
    };
    const Tree apple = {"default:tree", "default:leaves", {0, 200, 0}};
    const Tree jungle = {"default:jungletree", "default:jungleleaves", {0, 200, 10}};
    // The reaches swap between the two terrains: 3 for apple and 2 for jungle trees with "none", 2
    // and 3 with "v6".
    for (const auto& [terrain, apple_reach, jungle_reach] : {std::tuple{"none", 3, 2}, {"v6", 2, 3}}) {
        TestWorld game({.terrain = terrain});
        // Stands midway between the trunks at z = 0 and z = 10.
        SimulatedPlayer& ann = game.join("ann", Vec3(apple.foot.offset(0, 0, 5)));
        for (const auto& [tree, reach] : {std::pair{apple, apple_reach}, {jungle, jungle_reach}}) {
            game.set_node(tree.foot, tree.trunk);
            // One leaf exactly at the reach and one a node beyond it on the other side: for a
            // reach of 3, x = 3 must go and x = -4 must stay.
            game.set_node(tree.foot.offset(reach, 0, 0), tree.leaves);
            game.set_node(tree.foot.offset(-reach - 1, 0, 0), tree.leaves);
            ASSERT_TRUE(ann.dig(tree.foot));
        }
        game.step(longest_decay_seconds);
        for (const auto& [tree, reach] : {std::pair{apple, apple_reach}, {jungle, jungle_reach}}) {
            EXPECT_EQ(game.node(tree.foot.offset(reach, 0, 0)).name(), "air") << terrain << " " << tree.trunk;
            EXPECT_EQ(game.node(tree.foot.offset(-reach - 1, 0, 0)).name(), tree.leaves) << terrain;
        }
    }
}

}  // namespace
}  // namespace tessalune::default_
