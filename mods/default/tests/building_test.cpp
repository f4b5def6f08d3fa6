/*
 * Checks signs, ladders, fences and rails, partly by building with them and partly by reading
 * their definitions. The sign and ladder tests act as ann in the fixture's world, change a node or
 * its support, and then compare node names, infotext, forms and drops. The joining test asks the
 * content directly and places nothing. The last test builds a world of its own, so that it can
 * pass a setting to the constructor.
 */
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using BuildingTest = BaseTest;

TEST_F(BuildingTest, ASignKeepsItsTextAgainstOverlongAndForbiddenOnes) {
    // Returns what the sign shows after the attempt, so a refused text appears as the one kept
    // from before.
    const auto write = [&](const std::string& text) {
        ann.click(origin);
        ann.submit({{"text", text}, {"quit", "true"}});
        return plain_text(game.meta(origin).get_string("infotext"));
    };
    game.set_node(origin.below(), "default:stone");
    ann.place("default:sign_wall_wood", origin);
    // 512 characters are still accepted; one more is refused whole rather than cut, with a chat
    // message.
    const std::string longest(512, 'x');
    EXPECT_EQ(write(longest), '"' + longest + '"');
    EXPECT_EQ(write(longest + "x"), '"' + longest + '"');
    EXPECT_THAT(ann.chat_lines, testing::Contains("Text too long"));
    // An empty text clears the infotext altogether and leaves no pair of quotes.
    EXPECT_EQ(write(""), "");
    EXPECT_EQ(write("Home"), "\"Home\"");
    EXPECT_TRUE(game.logged("ann wrote \"Home\" to the sign at (0,0,0)"));

    game.protect({origin, origin}, "bob");
    // The protected sign keeps "Home", yet ann can still open its form and read it.
    EXPECT_EQ(write("Away"), "\"Home\"");
    ann.click(origin);
    EXPECT_THAT(ann.form(), testing::HasSubstr("Home"));
}

TEST_F(BuildingTest, ASignFallsWithWhatHoldsItButALadderStays) {
    // Two nodes from the sign, so each has a support of its own to lose.
    const Pos ladder = {2, 0, 0};
    for (const auto& [pos, item] :
         {std::pair{origin, "default:sign_wall_steel"}, {ladder, "default:ladder_steel"}}) {
        game.set_node(pos.below(), "default:stone");
        ann.place(item, pos);
    }
    ann.wield("default:pick_steel");
    ASSERT_TRUE(ann.dig(origin.below()));
    ASSERT_TRUE(ann.dig(ladder.below()));
    game.step(1);
    EXPECT_EQ(name_at(origin), "air");
    EXPECT_EQ(game.dropped("default:sign_wall_steel"), 1);
    EXPECT_EQ(name_at(ladder), "default:ladder_steel");
}

TEST_F(BuildingTest, FencesJoinTimberButRailsOnlyFences) {
    const Content& content = game->content;
    const auto joins = [&](const char* node, const char* neighbor) {
        return content.connects(content.id(node), content.id(neighbor), {1, 0, 0});
    };
    EXPECT_TRUE(joins("default:fence_wood", "default:pine_tree"));
    EXPECT_FALSE(joins("default:fence_wood", "default:stone"));
    EXPECT_FALSE(joins("default:fence_rail_wood", "default:wood"));
    EXPECT_TRUE(joins("default:fence_rail_wood", "default:fence_aspen_wood"));
    EXPECT_FALSE(joins("default:fence_wood", "default:mese_post_light"));

    // The arm runs from the node's face at x = -0.5 to -0.125. These are binary fractions, so
    // exact comparison works.
    const Box towards_minus_x = {{-0.5, -0.5, -0.125}, {-0.125, 0.5, 0.125}};
    EXPECT_EQ(content.node("default:fence_wood").collision_box->connect_left, std::vector{towards_minus_x});
}

TEST(Fences, CanBeMadeTooTallToJump) {
    TestWorld game({.settings = {"enable_fence_tall=true"}});
    // A node's top lies at 0.5, so this box stands 0.375 above it.
    EXPECT_EQ(game->content.node("default:fence_rail_wood").collision_box->fixed[0].max.y, 0.875);
}

}  // namespace
}  // namespace tessalune::default_
