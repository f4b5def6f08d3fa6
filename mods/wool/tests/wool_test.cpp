/*
 * Checks dyeing through the crafting grid, with the ingredients in either order.
 */
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Wool, AnyWoolTakesTheColourOfADye) {
    TestWorld game;
    EXPECT_EQ(game.craft({{"wool:white", "dye:pink"}}), "wool:pink");
    // The alias wool:gold must count as wool too.
    EXPECT_EQ(game.craft({{"dye:dark_grey"}, {"wool:gold"}}), "wool:dark_grey");
    EXPECT_EQ(game.craft({{"wool:white", "wool:red"}}), "");
}

}  // namespace
}  // namespace tessalune
