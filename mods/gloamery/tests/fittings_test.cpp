/*
 * Checks the reinforced families, the stores and other fittings, and the glass by loading a game
 * into a TestWorld and asking its content, recipes, node metadata and log. Each test has a world
 * of its own, so nothing carries over from one to the next. Two small packages defined here join
 * the package list before their world starts: one registers reinforced families from outside, the
 * other records the colour crafts it is handed. What they kept is read back through the world once
 * it has loaded.
 */
#include "mods/gloamery/gloamery.h"

#include "tools/testing/test_world.h"

namespace tessalune::gloamery {
namespace {

// Reduces the tiles to their picture strings, in face order, so that whole lists can be compared
// at once.
std::vector<std::string> images(const NodeDef& def) {
    std::vector<std::string> found;
    for (const Tile& tile : def.tiles) {
        found.push_back(tile.image);
    }
    return found;
}

/// Registers a family of its own, as another package may.
struct Masonry : Package {
    // Gloamery has to be loaded by the time this runs, since the families are registered from the
    // constructor itself.
    explicit Masonry(const Services& services) : Package(services) {
        NodeDef faces;
        faces.tiles = {"t.png", "b.png", "r.png", "l.png", "k.png", "f.png"};
        packages.get<Gloamery>().register_reinforce("Red Clay", "default:clay_lump", faces);
        NodeDef bare;
        // Catches the refusal here, so that the game goes on loading and the test can look at both
        // the message and the nodes.
        try {
            packages.get<Gloamery>().register_reinforce("Bare", "default:clay_lump", bare);
        } catch (const Error& error) {
            refusal = error.what();
        }
    }
    std::string refusal;
};

TEST(Reinforced, FamiliesKeepEachFacesOwnBase) {
    // The lambda is called on the spot: the package list must be complete before the world is made
    // from it.
    TestWorld game({}, [] {
        std::vector<PackageEntry> packages = game_packages();
        packages.push_back(package_entry<Masonry>("masonry"));
        return packages;
    }());
    const Content& content = game->content;
    EXPECT_EQ(images(content.node("gloamery:reinforced_chalk")),
              std::vector<std::string>{"gloamery_chalk.png^gloamery_reinforce.png"});
    const NodeDef& slope = content.node("gloamery:reinforced_chalk_slope");
    EXPECT_EQ(images(slope).size(), 6U);
    // Index 4 is the back face, which takes the left overlay, while the first four faces take the
    // right one. Chalk has a single tile, so this also shows that it was repeated for all six.
    EXPECT_EQ(images(slope)[4], "gloamery_chalk.png^gloamery_reinforce_left.png");
    EXPECT_EQ(slope.paramtype2, Param2::facedir);
    EXPECT_EQ(slope.description, "Reinforced Chalk Slope\nHint: use the screwdriver to rotate.");
    EXPECT_EQ(content.node("gloamery:reinforced_chalked_bricks_bars").description, "Chalked Bricks Bars");
    // The added group stands beside those of the material: wood keeps its choppy 3.
    EXPECT_EQ(content.group("gloamery:reinforced_wood_arrow", "not_cuttable"), 1);
    EXPECT_EQ(content.group("gloamery:reinforced_wood_arrow", "choppy"), 3);
    EXPECT_EQ(content.resolve("gloamery:reinforced_wood_left"), "gloamery:reinforced_wood_slope");
    EXPECT_EQ(content.resolve("gloamery:reinforced_wood_right"), "gloamery:reinforced_wood_slope");

    // Another package's family carries its name, and keeps each face's own picture.
    const NodeDef& arrow = content.node("masonry:reinforced_red_clay_arrow");
    // Six different pictures show a swapped face or a fallback to the first tile, which a material
    // with one tile would hide.
    EXPECT_EQ(images(arrow), (std::vector<std::string>{"t.png", "b.png",
                                                       "r.png^(gloamery_reinforce_arrow.png^[transformR90)",
                                                       "l.png^(gloamery_reinforce_arrow.png^[transformR270)",
                                                       "k.png^(gloamery_reinforce_arrow.png^[transformR180)",
                                                       "f.png^gloamery_reinforce_arrow.png"}));
    EXPECT_EQ(images(content.node("masonry:reinforced_red_clay"))[5], "f.png^gloamery_reinforce.png");
    // The braces are the listing of an empty tile list, not a placeholder left unfilled.
    EXPECT_EQ(game.package<Masonry>().refusal, "ERROR: {} requires at least 1 entry");
    EXPECT_FALSE(content.find_node("masonry:reinforced_bare"));
}

TEST(Reinforced, AreMadeFromTheMaterialAndGiveItBack) {
    TestWorld game;
    // The recipes ask for group:stick, which the default stick belongs to.
    const std::string w = "default:wood", s = "default:stick";
    EXPECT_EQ(game.craft({{s, w, s}, {w, s, w}, {s, w, s}}), "gloamery:reinforced_wood");
    EXPECT_EQ(game.craft({{w, w, s}, {w, s, w}, {s, w, w}}), "gloamery:reinforced_wood_slope");
    EXPECT_EQ(game.craft({{s, w, w}, {w, s, w}, {w, w, s}}), "gloamery:reinforced_wood_slope");
    EXPECT_EQ(game.craft({{s, w, s}, {s, w, s}, {s, w, s}}), "gloamery:reinforced_wood_bars");
    EXPECT_EQ(game.craft({{"gloamery:reinforced_wood"}}), "default:wood");
    // Chalk gives back the powder that its recipes are made of, not a block.
    EXPECT_EQ(game.craft({{"gloamery:reinforced_chalk_arrow"}}), "gloamery:chalk_powder");
}

// The world is declared before the players because joining needs it, and members are made in the
// order of their declaration.
struct Furniture : testing::Test {
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 2});
    SimulatedPlayer& bob = game.join("bob", Vec3{1, 0, 2});
};

// One player places the store and the other fills it, which shows that it is not kept for its
// owner. Three apples block the digging; once they are taken out, the same player can dig it. The
// position is free again for the next store, as each round ends with air.
TEST_F(Furniture, StoresAreOpenToAllAndStayUntilEmpty) {
    for (const auto& [node, list] : {std::pair{"gloamery:box", "main"}, {"gloamery:wood_shelves", "down"}}) {
        constexpr Pos store{0, 0, 0};
        game.set_node(store.below(), "default:stone");
        ann.place(node, store);
        ASSERT_EQ(game.node(store).name(), node);
        bob->inventory.set_stack("main", 1, "default:apple 3");
        EXPECT_EQ(bob.transfer(own_slot("main", 1), node_slot(store, list, 0)), 3) << node;
        EXPECT_FALSE(ann.dig(store)) << node;
        EXPECT_EQ(game.node(store).name(), node);
        EXPECT_EQ(ann.transfer(node_slot(store, list, 0), own_slot("main", 5)), 3) << node;
        EXPECT_TRUE(ann.dig(store)) << node;
        EXPECT_EQ(game.node(store).name(), "air");
    }
    // The log is read after both rounds, so the two lines cover putting into the shelves and
    // taking from the box.
    EXPECT_TRUE(game.logged("bob moves stuff to shelves at (0,0,0)"));
    EXPECT_TRUE(game.logged("ann takes stuff from box at (0,0,0)"));
}

TEST_F(Furniture, ABoxShowsTwoRowsOfSlotsAboveThePlayersOwn) {
    game.set_node({0, 0, 0}, "gloamery:box");
    // Two rows of eight slots. The node is set directly, so its inventory and form do not depend
    // on a player placing it.
    EXPECT_EQ(game.meta({0, 0, 0}).inventory.size("main"), 16);
    EXPECT_EQ(game.meta({0, 0, 0}).get_string("infotext"), "Box");
    EXPECT_NE(game.meta({0, 0, 0}).get_string("formspec").find("list[context;main;0,0.3;8,4;0]"),
              std::string::npos)
        << game.meta({0, 0, 0}).get_string("formspec");
}

TEST_F(Furniture, LampsShineAndChainsAreClimbedThrough) {
    const Content& content = game->content;
    EXPECT_EQ(content.node("gloamery:lamp").light_source, 13);
    EXPECT_FALSE(content.node("gloamery:chain").walkable);
    EXPECT_TRUE(content.node("gloamery:chain").climbable);
    const std::string stick = "default:stick";
    // Six sticks make two bars, and below four bars make three grilles.
    EXPECT_EQ(game.craft({{stick, "", stick}, {stick, "", stick}, {stick, "", stick}}),
              "gloamery:wood_bars 2");
    const std::string bars = "gloamery:wood_bars";
    EXPECT_EQ(game.craft({{"", bars, ""}, {bars, "", bars}, {"", bars, ""}}), "gloamery:wood_grille 3");
    EXPECT_EQ(game.craft({{"gloamery:box"}, {"gloamery:box"}}), "gloamery:wood_shelves");
    EXPECT_EQ(game->recipes.cook("gloamery:wood_frame").output, "default:glass");
}

TEST(Glass, IsLeadedGlowsAndGoesBack) {
    TestWorld game;
    const std::string g = "default:glass", i = "default:steel_ingot";
    // Five glass and four ingots make eight panes.
    EXPECT_EQ(game.craft({{g, i, g}, {i, g, i}, {g, i, g}}), "gloamery:glass 8");
    EXPECT_EQ(game.craft({{"gloamery:glass_round"}, {"default:torch"}}), "gloamery:glow_glass_round");
    EXPECT_EQ(game.craft({{"gloamery:glow_glass_round"}}), "gloamery:glass_round");
    const NodeDef& glowing = game->content.node("gloamery:glow_glass_square");
    EXPECT_EQ(glowing.light_source, 11);
    EXPECT_EQ(images(glowing), std::vector<std::string>{"gloamery_glass_square.png"});
    // Milk glass needs a package that takes colour crafts, and this game has none; the test with
    // the dyer covers the other case.
    EXPECT_FALSE(game->content.find_node("gloamery:milk_glass"));
}

/// Takes the place of the outside package that dyes nodes.
struct Dyer : Package, ColorCrafts {
    explicit Dyer(const Services& services) : Package(services) {}
    // Only records the craft, so the test sees exactly what Gloamery hands over and no dyed
    // recipes come of it.
    void register_color_craft(const ColorCraft& craft) override { crafts.push_back(craft); }
    std::vector<ColorCraft> crafts;
};

TEST(Glass, TurnsMilkyForADyer) {
    TestWorld game({}, game_with(package_entry<Dyer>("dyer")));
    const std::vector<ColorCraft>& crafts = game.package<Dyer>().crafts;
    ASSERT_EQ(crafts.size(), 3U);
    EXPECT_EQ(crafts[1].output, "gloamery:milk_glass_round");
    EXPECT_EQ(crafts[1].palette, "extended");
    // The milky pane is both ingredient and output, so dyeing recolours glass that is milky
    // already. White dye makes it so from clear glass, and crafting it alone leads back.
    EXPECT_EQ(crafts[1].recipe, (std::vector<std::string>{"gloamery:milk_glass_round", "MAIN_DYE"}));
    EXPECT_EQ(game->content.node("gloamery:milk_glass").paramtype2, Param2::color);
    EXPECT_EQ(game.craft({{"gloamery:glass_square", "dye:white"}}), "gloamery:milk_glass_square");
    EXPECT_EQ(game.craft({{"gloamery:milk_glass_square"}}), "gloamery:glass_square");
}

}  // namespace
}  // namespace tessalune::gloamery
