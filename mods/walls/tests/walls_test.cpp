/*
 * Checks, in small test worlds, which neighbours a cobble wall reaches out to and how high its
 * collision boxes stand, and what the wall recipe yields.
 */
#include "engine/content/shapes.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Walls, ReachOutToStoneAndWallsAndAreTallerBySetting) {
    TestWorld game({.settings = {"enable_fence_tall=true"}});
    game.set_node({1, 0, 0}, "default:stone");
    game.set_node({0, 0, -1}, "walls:desertcobble");
    game.set_node({-1, 0, 0}, "default:dirt");
    const NodeDef& wall = game->content.node("walls:cobble");

    std::vector<Box> boxes;
    append_boxes(boxes, collision_shape(wall), wall, 0, connections_of(game->content, wall, [&](Pos step) {
                     return Voxel{.id = game.node(step).id()};
                 }));
    // The post comes first, then the arm towards +x, where the stone is, and the one towards -z,
    // where the other wall is. The dirt at -x gets no arm.
    EXPECT_EQ(boxes, (std::vector<Box>{{-0.25, -0.5, -0.25, 0.25, 0.875, 0.25},
                                       {0.25, -0.5, -0.25, 0.5, 0.875, 0.25},
                                       {-0.25, -0.5, -0.5, 0.25, 0.875, -0.25}}));
}

TEST(Walls, AreCraftedFromTwoRows) {
    const RecipeRow row = std::vector<std::string>(3, "default:desert_cobble");
    EXPECT_EQ(TestWorld().craft({row, row}), "walls:desertcobble 6");
}

}  // namespace
}  // namespace tessalune
