/*
 * Crafts in a new test world for each case and compares the results as item text, where an empty
 * text means that no recipe matched.
 */
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Dye, IsGroundFromFlowersCoalAndBlueberries) {
    TestWorld game;
    // The last row is the counter-example: red dye has the colour's group but is no flower.
    for (const auto& [source, dye] :
         std::map<std::string, std::string>{{"flowers:rose", "dye:red 4"},
                                            {"flowers:tulip_black", "dye:black 4"},
                                            {"default:coal_lump", "dye:black 4"},
                                            {"default:blueberries", "dye:violet 2"},
                                            {"dye:red", ""}}) {
        EXPECT_EQ(game.craft({{source}}), dye) << source;
    }
}

TEST(Dye, MixesInAnyPlaceAndOrder) {
    TestWorld game;
    EXPECT_EQ(game.craft({{"dye:red", "dye:blue"}}), "dye:violet 2");
    EXPECT_EQ(game.craft({{"dye:blue", ""}, {"", "dye:red"}}), "dye:violet 2");
    // No mix pairs a colour with itself.
    EXPECT_EQ(game.craft({{"dye:red", "dye:red"}}), "");
}

TEST(Dye, APlayerCraftsOneRoundAtATime) {
    TestWorld game;
    auto& ann = game.join("ann");
    ann->inventory.set_list("craft", {"dye:cyan 3", "dye:magenta 2"});

    // Taking the preview crafts one round, though two magenta would do for a second: one cyan of
    // three is used up, and two blue come out.
    EXPECT_EQ(ann.transfer(own_slot("craftpreview", 0), own_slot("main", 0)), 2);
    EXPECT_EQ(ann.count("dye:blue"), 2);
    EXPECT_EQ(ann->inventory.stack("craft", 0), "dye:cyan 2");
}

}  // namespace
}  // namespace tessalune
