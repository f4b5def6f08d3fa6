/*
 * Checks the node definitions of every colour, then generates real terrain and inspects what was
 * placed there, each test in a world of its own.
 */
#include "mods/butterflies/butterflies.h"

#include "tools/testing/test_world.h"

namespace tessalune::butterflies {
namespace {

TEST(Butterflies, HiddenOnesCannotBePointedAtDugOrCaught) {
    TestWorld game;
    for (const Colour& colour : colours) {
        const NodeDef& hidden =
            game->content.node(fmt::format("butterflies:hidden_butterfly_{}", colour.name));
        EXPECT_FALSE(hidden.pointable);
        EXPECT_FALSE(hidden.diggable);
        EXPECT_EQ(hidden.group("catchable"), 0);
        const NodeDef& shown = game->content.node(fmt::format("butterflies:butterfly_{}", colour.name));
        EXPECT_EQ(shown.group("catchable"), 1);
        EXPECT_TRUE(shown.buildable_to);
    }
}

TEST(Butterflies, NewGrasslandHasThemNearFlowersWithTheirTimersRunning) {
    TestWorld game{{.terrain = "v7", .seed = 7}};
    const Area meadow = {{-80, -10, -80}, {79, 40, 79}};
    game->world.generate_area(meadow);
    // Hidden butterflies have no catchable group, as the test above checks, so they must be listed
    // by name.
    const std::vector<Pos> found = game->world.find_nodes_in_area(
        meadow, {"group:catchable", "butterflies:hidden_butterfly_white", "butterflies:hidden_butterfly_red",
                 "butterflies:hidden_butterfly_violet"});
    // With nothing found, the loop below would pass without checking anything.
    ASSERT_FALSE(found.empty());
    for (const Pos pos : found) {
        EXPECT_TRUE(game->world.is_timer_started(pos)) << pos_text(pos);
        // A butterfly at height 10 has its flower searched for around height 7.
        EXPECT_TRUE(game->world.find_node_near(pos.below(3), 2, "group:flower")) << pos_text(pos);
    }
}

}  // namespace
}  // namespace tessalune::butterflies
