/*
 * Joins one player and checks that the exposure has arrived and that the shadow intensity beside
 * it was not overwritten.
 */
#include "mods/dynamic_exposure/dynamic_exposure.h"

#include "tools/testing/test_world.h"

namespace tessalune::dynamic_exposure {
namespace {

TEST(Exposure, AJoiningPlayerGetsItAndKeepsTheSkyPackagesShadows) {
    TestWorld game;
    auto& ann = game.join("ann");
    EXPECT_EQ(ann->lighting->exposure, exposure);
    EXPECT_DOUBLE_EQ(ann->lighting->shadow_intensity, 0.33);
}

}  // namespace
}  // namespace tessalune::dynamic_exposure
