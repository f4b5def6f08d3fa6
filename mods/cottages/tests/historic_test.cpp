/*
 * Covers the rope, the rail ladder, wool, loam and the roofs, mostly through recipes and group
 * ratings. The digging of a rope needs a fixed order, from the bottom up. The roofs are crafted in
 * two worlds, one with and one without a package of shingles, because that package adds recipes of
 * its own.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

class Homedecor : public Package {
public:
    explicit Homedecor(const Services& services) : Package(services) {
        for (const std::string_view shingles : {"asphalt", "terracotta", "wood"}) {
            // Plain items are enough, as the shingles are only ever used as ingredients here.
            content.register_item(fmt::format("homedecor:shingles_{}", shingles),
                                  {.description = "Shingles"});
        }
    }
};

using Historic = CottagesTest;

// A piece can be dug only while no rope hangs below it. Of the pieces at y = 0, 1 and 2, the upper
// two are refused at first, and each becomes the lowest end once the one beneath is gone.
TEST_F(Historic, RopeComesDownOnlyFromItsLowestEnd) {
    for (int y = 0; y < 3; ++y) {
        game.set_node(spot.above(y), "cottages:rope");
    }
    bob.wield("default:sword_steel");
    EXPECT_FALSE(bob.dig(spot.above(2)));
    EXPECT_EQ(bob.chat_lines.back(), "The entire rope would be too heavy. Start digging at its lowest end!");
    EXPECT_FALSE(bob.dig(spot.above(1)));
    EXPECT_TRUE(bob.dig(spot));
    EXPECT_TRUE(bob.dig(spot.above(1)));
    EXPECT_TRUE(bob.dig(spot.above(2)));
    EXPECT_EQ(bob.count("cottages:rope"), 3);
}

TEST_F(Historic, RopeAndRailLadderCarryCartsOn) {
    const int rails = game->content.group("carts:rail", "connect_to_raillike");
    // Without this check the two comparisons that follow would also hold if all three ratings were
    // 0.
    EXPECT_NE(rails, 0);
    EXPECT_EQ(game->content.group("cottages:rope", "connect_to_raillike"), rails);
    EXPECT_EQ(game->content.group("cottages:ladder_with_rope_and_rail", "connect_to_raillike"), rails);
    EXPECT_TRUE(game->content.node("cottages:rope").climbable);
}

TEST_F(Historic, RailLadderIsMadeOfTheWoodenLadder) {
    EXPECT_EQ(game.craft({{"default:ladder_wood", "cottages:rope", "default:rail"}}),
              "cottages:ladder_with_rope_and_rail 3");
    // Shows that the recipe cannot be leaning on the shorter ladder name, which does not exist as
    // an item.
    EXPECT_EQ(game->content.find_item("default:ladder"), nullptr);
    EXPECT_EQ(game.craft({{"farming:cotton", "farming:cotton", "farming:cotton"}}), "cottages:rope");
}

TEST_F(Historic, WoolIsTheWoolPackagesWhereThereIsOne) {
    // The name is only an alias here, so the recipe that makes cottages:wool hands out wool:white.
    EXPECT_EQ(game->content.resolve("cottages:wool"), "wool:white");
    EXPECT_EQ(game.craft({{"cottages:wool_tent", "cottages:wool_tent"}}), "wool:white");
    // The two panes turn into each other one for one, so a wrong choice costs nothing.
    EXPECT_EQ(game.craft({{"cottages:glass_pane"}}), "cottages:glass_pane_side");
    EXPECT_EQ(game.craft({{"cottages:glass_pane_side"}}), "cottages:glass_pane");
    EXPECT_EQ(game.craft({{"default:sand"}, {"default:clay"}}), "cottages:loam 4");
    // Loam stairs are rated for axes and clay stairs for shovels, so the stairs of each material
    // carry their own groups.
    EXPECT_EQ(game->content.group("stairs:slab_loam", "choppy"), 2);
    EXPECT_EQ(game->content.group("stairs:stair_clay", "crumbly"), 3);
}

TEST(CottagesRoofs, AreCraftedInThreesFromAlternativesWithoutTheShinglesPackage) {
    TestWorld game;
    // The second name is a default-constructed string and stands for an empty cell, which keeps
    // the diagonal patterns readable.
    const std::string roof = "cottages:roof_wood", _;
    EXPECT_EQ(game.craft({{"default:coal_lump", _, roof}, {_, roof, _}, {roof, _, _}}),
              "cottages:roof_black 3");
    EXPECT_EQ(game.craft({{"default:clay_brick", _, roof}, {_, roof, _}, {roof, _, _}}),
              "cottages:roof_red 3");
    const std::string shingles = "homedecor:shingles_asphalt";
    // Unknown shingles have no recipe in the plain world. With the package installed, the same
    // diagonal gives six roofs, twice what the coal or brick recipe gives.
    EXPECT_EQ(game.craft({{_, _, shingles}, {_, shingles, _}, {shingles, _, _}}), "");

    TestWorld with_shingles({}, game_with(package_entry<Homedecor>("homedecor")));
    EXPECT_EQ(with_shingles.craft({{_, _, shingles}, {_, shingles, _}, {shingles, _, _}}),
              "cottages:roof_black 6");
}

TEST(CottagesRoofs, TurnFlatAndBackAtHalfTheNumber) {
    TestWorld game;
    const std::string slate = "cottages:roof_slate";
    // Going there and back loses half: two slate roofs make two flat ones, and those two make a
    // single roof again.
    EXPECT_EQ(game.craft({{slate, slate}}), "cottages:roof_flat_slate 2");
    EXPECT_EQ(game.craft({{"cottages:roof_flat_slate", "cottages:roof_flat_slate"}}), "cottages:roof_slate");
    for (const std::string_view material : {"straw", "reet", "wood", "black", "red", "brown", "slate"}) {
        const std::string each = fmt::format("cottages:roof_{}", material);
        EXPECT_EQ(game.craft({{each}, {"default:pine_wood"}}),
                  fmt::format("cottages:roof_connector_{}", material));
    }
    EXPECT_EQ(game->content.node("cottages:roof_straw").description, "Roof straw");
    // The straw roof stays a node of its own while the straw-stairs switch is off.
    EXPECT_TRUE(game->content.find_node("cottages:roof_flat_straw"));
    // Resolving to itself means the name is a registered node and not an alias for something else.
    EXPECT_EQ(game->content.resolve("cottages:roof_connector_straw"), "cottages:roof_connector_straw");
    const std::string paper = "default:papyrus";
    EXPECT_EQ(game.craft({{paper, paper}, {paper, paper}}), "cottages:reet");
}

}  // namespace
}  // namespace tessalune
