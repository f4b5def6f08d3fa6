#include "mods/default/legacy.h"

#include "tools/testing/test_world.h"

namespace tessalune::default_ {
namespace {

TEST(Legacy, OldNamesReachTheSameState) {
    TestWorld game;
    Legacy legacy(game.package<Default>());
    auto& ann = game.join("ann");

    legacy.player_attached["ann"] = true;
    legacy.player_set_animation(ann.player(), "sit", {});
    game.step();
    EXPECT_EQ(ann->animation->frames.first, 81);
    EXPECT_EQ(legacy.LAVA_VISC, 7);
}

}  // namespace
}  // namespace tessalune::default_
