#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Dye, MixesInAnyPlaceAndOrder) {
    TestWorld game;
    EXPECT_EQ(game.craft({{"dye:red", "dye:blue"}}), "dye:violet 2");
    EXPECT_EQ(game.craft({{"dye:blue", ""}, {"", "dye:red"}}), "dye:violet 2");
    EXPECT_EQ(game.craft({{"dye:red", "dye:red"}}), "");
}

TEST(Dye, APlayerCraftsOneRoundAtATime) {
    TestWorld game;
    auto& ann = game.join("ann");
    ann->inventory.set_list("craft", {"dye:cyan 3", "dye:magenta 2"});

    EXPECT_EQ(ann.transfer(own_slot("craftpreview", 0), own_slot("main", 0)), 2);
    EXPECT_EQ(ann.count("dye:blue"), 2);
    EXPECT_EQ(ann->inventory.stack("craft", 0), "dye:cyan 2");
}

}  // namespace
}  // namespace tessalune
