/*
 * Checks what the planner shows of a building. The first test draws the layers of a schematic made
 * by hand and compares single pixels. The second takes the lamp from the catalogue under
 * TESSALUNE_ROOT and compares the text of the requests, so it follows any change to the lamp's row
 * there.
 */
#include "tools/plans/plans.h"

#include <gmock/gmock.h>

#include "engine/core/files.h"
#include "tools/plans/buildings.h"
#include "tools/testing/test_world.h"

namespace tessalune::plans {
namespace {

TEST(Plans, ALayerShowsItsNodesTheDimmedLayerBelowWhereItIsEmptyAndACrossForAnUnknownNode) {
    TestWorld game;
    Looks looks(game->content, media_folder());
    // Two layers of two cells: stone and an unknown node, then air over both.
    Schematic building{.size = {2, 2, 1},
                       .layer_chances = {Schematic::always, Schematic::always},
                       .names = {"default:stone", "nobody:thing", "air"},
                       .cells = {{0}, {1}, {2}, {2}}};
    const media::Image ground = plan(building, 0, looks);
    // Each cell is `node_pixels` wide, so x 1 lies in the stone cell and `node_pixels + 1` in the
    // unknown one.
    ASSERT_EQ(ground.width(), 2 * node_pixels);
    EXPECT_EQ(ground.at(node_pixels + 1, 1), (media::Color{220, 40, 40, 255})) << "the cross";
    EXPECT_EQ(ground.at(1, 1), looks.of("default:stone").at(1, 1));

    const media::Image above = plan(building, 1, looks);
    const media::Color stone = ground.at(1, 1);
    // This cell holds air, so its colour comes from the stone one layer down: darker than that
    // stone, yet not black.
    const media::Color dimmed = above.at(1, 1);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, stone.r + stone.g + stone.b);
    EXPECT_GT(dimmed.r + dimmed.g + dimmed.b, 0);
}

TEST(Plans, TheSceneSetsEachBuildingOnVillageGroundAsDeepAsItsRowSays) {
    const std::vector<Building> lamp = catalogue_buildings(TESSALUNE_ROOT, {"lamp"});
    ASSERT_THAT(lamp, ::testing::SizeIs(1));
    const Scene set_out = scene(lamp);
    // The floor, the ground over it, and the lamp's four nodes from one above the ground up.
    ASSERT_THAT(set_out.requests, ::testing::SizeIs(6));
    EXPECT_THAT(set_out.requests[1], ::testing::HasSubstr(R"("min": [0, 1, 0])"));
    EXPECT_THAT(set_out.requests[2], ::testing::HasSubstr(R"("pos": [0, 2, 0], "name": "walls:cobble")"));
    EXPECT_THAT(set_out.requests[5], ::testing::HasSubstr(R"("pos": [0, 5, 0], "name": "default:meselamp")"));
}

}  // namespace
}  // namespace tessalune::plans
