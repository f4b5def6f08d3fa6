// The first stage of a journey on generated land, taken as a new player takes it with nothing given: trees
// felled for planks, sticks and a wooden pickaxe, and then stone dug below the nearest one's stump.
//
//     ASSERT_NO_FATAL_FAILURE(make_first_tools(game, ada, around, Vec3(arrival), 16, tree));
//     ASSERT_NO_FATAL_FAILURE(dig_stone_below(game, ada, tree, 15));
#pragma once

#include "tools/testing/test_world.h"

namespace tessalune {

/// Stands below and beside the node, and digs it with what is in hand.
bool mine(SimulatedPlayer& player, Pos pos);

/// Makes the area and fells its trees that stand on soil, two trunks tall or more, nearest the place first,
/// until the player holds eight trunks of the nearest one's kind; cuts them all into planks, makes so many
/// sticks of them, and a wooden pickaxe. `tree` is the nearest trunk's foot.
void make_first_tools(Harness& game, SimulatedPlayer& player, const Area& around, Vec3 place, int sticks,
                      Pos& tree);

/// Digs the stone below and about the tree's stump with the wooden pickaxe, nearest first, until the player
/// holds so much cobble.
void dig_stone_below(Harness& game, SimulatedPlayer& player, Pos tree, int cobble);

}  // namespace tessalune
