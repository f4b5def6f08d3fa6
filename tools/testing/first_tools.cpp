/*
 * Takes a simulated player through the start of a game: wood, planks, sticks, a wooden pickaxe and
 * then cobble. `make_first_tools` comes first, since `dig_stone_below` needs its pickaxe and the
 * tree it chose. Both check with fatal assertions, which leave only the function they stand in, so
 * a caller must look for failures itself before it goes on.
 */
#include "tools/testing/first_tools.h"

#include <gtest/gtest.h>

namespace tessalune {

bool mine(SimulatedPlayer& player, Pos pos) {
    player.move_to(Vec3(pos) + Vec3{0, -1, 1});
    return player.dig(pos).has_value();
}

void make_first_tools(Harness& game, SimulatedPlayer& player, const Area& around, Vec3 place, int sticks,
                      Pos& tree) {
    game->world.generate_area(around);
    std::vector<Pos> trees = game->world.find_nodes_in_area(around, "group:tree");
    // Keeps only the foot of a tree: a trunk on soil with the same trunk above it.
    std::erase_if(trees, [&](Pos trunk) {
        return game->content.group(game.node(trunk.below()).name(), "soil") == 0 ||
               game.node(trunk.above()).name() != game.node(trunk).name();
    });
    std::ranges::sort(trees, {}, [&](Pos trunk) { return distance(Vec3(trunk), place); });
    ASSERT_FALSE(trees.empty()) << "no tree near " << testing::PrintToString(place);
    tree = trees.front();
    const std::string trunk_name = game.node(tree).name();
    // Trees are felled whole, nearest first, until 8 trunks are held, so there may be more. A tree
    // of another kind ends the inner loop at once.
    for (auto felled = trees.begin(); player.count(trunk_name) < 8; ++felled) {
        ASSERT_NE(felled, trees.end()) << "too few trees near " << testing::PrintToString(place);
        for (Pos trunk = *felled; game.node(trunk).is(trunk_name); trunk = trunk.above()) {
            ASSERT_TRUE(mine(player, trunk));
        }
    }
    const std::string planks = player.craft({{trunk_name}}).name();
    ASSERT_EQ(game->content.group(planks, "wood"), 1) << planks;
    while (player.count(trunk_name) > 0) {
        ASSERT_EQ(player.craft({{trunk_name}}), ItemStack(planks, 4));
    }
    // Sticks come in fours, so 5 are rounded up to 8. The pickaxe below takes two of them.
    for (int made = 0; made < sticks; made += 4) {
        EXPECT_EQ(player.craft({{planks}}), "default:stick 4");
    }
    const std::string stick = "default:stick";
    EXPECT_EQ(player.craft({{planks, planks, planks}, {"", stick, ""}, {"", stick, ""}}),
              "default:pick_wood");
}

void dig_stone_below(Harness& game, SimulatedPlayer& player, Pos tree, int cobble) {
    ASSERT_TRUE(player.take_in_hand("default:pick_wood"));
    const Area below{tree - Pos{6, 30, 6}, tree + Pos{6, 0, 6}};
    std::vector<Pos> stones = game->world.find_nodes_in_area(below, "default:stone");
    std::ranges::sort(stones, {}, [&](Pos stone) { return distance(stone, tree); });
    // Cobble the player already holds counts towards the number.
    for (auto stone = stones.begin(); player.count("default:cobble") < cobble; ++stone) {
        ASSERT_NE(stone, stones.end()) << "no stone below the tree";
        ASSERT_TRUE(mine(player, *stone));
    }
}

}  // namespace tessalune
