/*
 * Checks the rotation rules against a plain quarter turn about the y axis. The first test walks
 * through all 24 facings, the second through all six mountings, and both compare what a param2
 * does to a vector before and after rotate_param2.
 */
#include "engine/content/rotation.h"

#include <gtest/gtest.h>

#include "engine/content/shapes.h"

namespace tessalune {
namespace {

// The turn takes +z to +x and +x to -z, and leaves y alone.
Vec3 quarter_turned(Vec3 point) {
    return {point.z, point.y, -point.x};
}

TEST(Rotation, AFacingTurnsWithItsBuildingAndKeepsItsColour) {
    const NodeTraits def = {.paramtype2 = Param2::color_facedir};
    const Pos tops[] = {{0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}};
    const Vec3 point = {1, 2, 3};
    for (int facing = 0; facing < 24; ++facing) {
        // The 64 lies above the facings 0 to 23 and stands for a colour, which must come through
        // the turn unchanged.
        const int turned = rotate_param2(def, 64 + facing, 1);
        EXPECT_EQ(rotate_by_facedir(point, turned), quarter_turned(rotate_by_facedir(point, facing)));
        EXPECT_EQ(rotate_param2(def, turned, -1), 64 + facing);
        // Four facings share each top: 4 to 7 give index 1, +z.
        EXPECT_EQ(rotate_by_facedir({0, 1, 0}, facing).rounded(), tops[facing / 4]);
    }
    EXPECT_EQ(facedir_to_dir(1), (Pos{1, 0, 0}));
    EXPECT_EQ(facedir_to_dir(23), facedir_to_dir(1));
}

TEST(Rotation, AMountedNodeLeansOnItsSupport) {
    NodeDef def;
    def.paramtype2 = Param2::wallmounted;
    for (int mounting = 0; mounting < 6; ++mounting) {
        const Vec3 support = wallmounted_to_dir(mounting);
        EXPECT_EQ(dir_to_wallmounted(support), mounting);
        EXPECT_EQ(wallmounted_to_dir(rotate_param2(def, mounting, 1)).center(), quarter_turned(support));
        EXPECT_EQ(rotate_by_facedir({0, -1, 0}, facing_of(def, mounting)), support);
        // Only the four wall mountings have a level support, and their front must point up.
        if (support.y == 0) {
            EXPECT_EQ(facedir_to_dir(facing_of(def, mounting)), (Pos{0, 1, 0}));
        }
        std::vector<Box> boxes;
        append_boxes(boxes, {.type = NodeBox::Type::wallmounted}, def, mounting, 0);
        EXPECT_EQ(boxes.at(0).center().normalized(), support);
    }
}

}  // namespace
}  // namespace tessalune
