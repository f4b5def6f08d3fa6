/*
 * Checks the shapes cut from the stones, the aliases for older names and the walls. Most tests ask
 * a full game, where the stairs package does the cutting. The last two change the package list,
 * once adding a recording shape package and once leaving stairs out, to show which way Gloamery
 * turns in each case and that walls load without any stairs.
 */
#include "mods/gloamery/gloamery.h"

#include "engine/content/shapes.h"
#include "tools/testing/test_world.h"

namespace tessalune::gloamery {
namespace {

TEST(Shapes, StairsAndSlabsOfTheStonesAreCutByTheStairsPackage) {
    TestWorld game;
    const Content& content = game->content;
    // The short name is an alias for the node of the stairs package, and the lookups by that name
    // below go through it.
    EXPECT_EQ(content.resolve("gloamery:stair_basalt"), "stairs:stair_gloamery_basalt");
    EXPECT_EQ(content.node("gloamery:stair_basalt").description, "Basalt Stair");
    EXPECT_EQ(content.node("stairs:stair_inner_gloamery_basalt").description, "Inner Basalt Stair");
    EXPECT_EQ(content.node("gloamery:slab_chalked_bricks").description, "Chalked Brick Slab");
    EXPECT_EQ(content.node("stairs:slab_gloamery_straw_bale").group("flammable"), 2);
}

TEST(Shapes, OlderNamesLoadAsTheirSuccessors) {
    TestWorld game;
    const Content& content = game->content;
    // The same old word leads two ways: a cobble wall becomes a rubble wall, while cobble as a
    // block, stair, slab or micro shape becomes brick.
    const std::pair<std::string_view, std::string_view> renamed[] = {
        {"gloamery:slate_tale", "gloamery:slate_tile"},
        {"gloamery:ors_cobble_wall", "gloamery:ors_rubble_wall"},
        {"gloamery:gneiss_cobble_wall", "gloamery:gneiss_rubble_wall"},
        {"gloamery:basalt_cobble", "gloamery:basalt_brick"},
        {"stairs:stair_ors_cobble", "stairs:stair_gloamery_ors_brick"},
        {"stairs:slab_gneiss_cobble", "stairs:slab_gloamery_gneiss_brick"},
        {"gloamery:micro_ors_cobble_1", "gloamery:micro_ors_brick_1"},
        {"gloamery:slope_straw_cut", "moreblocks:slope_straw_cut"},
    };
    for (const auto& [old_name, new_name] : renamed) {
        // Compares names only, so it does not show that a node stands behind the new name; the
        // loop below asks for the node itself.
        EXPECT_EQ(content.resolve(old_name), new_name);
    }
    // Every single alias leads to a node.
    for (const std::string_view old_name :
         {"stairs:slab_ors_cobble", "stairs:stair_basalt_cobble", "stairs:slab_slate_cobble",
          "stairs:stair_gneiss_cobble", "gloamery:slate_cobble_wall", "gloamery:basalt_cobble_wall"}) {
        EXPECT_TRUE(content.find_node(old_name)) << old_name;
    }
}

TEST(Shapes, WallsReachForTheirStoneAndForOtherWalls) {
    TestWorld game;
    const Content& content = game->content;
    const ContentId wall = content.id("gloamery:basalt_rubble_wall");
    const std::vector<Box> lone = [&] {
        std::vector<Box> boxes;
        append_boxes(boxes, content.node(wall).node_box, content.node(wall), 0, 0);
        return boxes;
    }();
    EXPECT_EQ(lone.size(), 1U);
    constexpr Pos east{1, 0, 0};
    // A wall joins its own rubble, a wall of another package and a wall of another stone, but not
    // plain dirt.
    EXPECT_TRUE(content.connects(wall, content.id("gloamery:basalt_rubble"), east));
    EXPECT_TRUE(content.connects(wall, content.id("walls:cobble"), east));
    EXPECT_TRUE(content.connects(wall, content.id("gloamery:tuff_bricks_wall"), east));
    EXPECT_FALSE(content.connects(wall, content.id("default:dirt"), east));
    EXPECT_EQ(content.node(wall).description, "Basalt Rubble Wall");
    EXPECT_EQ(content.group("gloamery:ors_rubble_wall", "crumbly"), 2);

    const std::string r = "gloamery:basalt_rubble";
    EXPECT_EQ(game.craft({{r, r, r}, {r, r, r}}), "gloamery:basalt_rubble_wall 6");
}

/// Takes the place of the outside package that cuts many shapes, and keeps what it is asked to cut.
struct Cutter : Package, StairShapes {
    explicit Cutter(const Services& services) : Package(services) {}
    void register_all(std::string_view modname, std::string_view subname, std::string_view recipeitem,
                      const NodeDef& def) override {
        // Joins the three names with colons, so basalt reads gloamery:basalt:gloamery:basalt. The
        // flag tells whether the definition still had a drop when it was handed over.
        cut.push_back({fmt::format("{}:{}:{}", modname, subname, recipeitem), def.drop.has_value()});
    }
    std::vector<std::pair<std::string, bool>> cut;
};

TEST(Shapes, AShapePackageCutsEveryStoneWithoutItsDrops) {
    TestWorld game({}, game_with(package_entry<Cutter>("cutter")));
    const auto& cut = game.package<Cutter>().cut;
    // Counts one call for each material, so adding or removing a material to be cut changes this
    // number. The next check also relies on basalt being handed over first.
    ASSERT_EQ(cut.size(), 26U);
    EXPECT_EQ(cut.front(), (std::pair<std::string, bool>{"gloamery:basalt:gloamery:basalt", false}));
    // The drop is missing only from the definition given to the cutter; the stone itself keeps its
    // own.
    EXPECT_TRUE(game->content.node("gloamery:basalt").drop);
    // With a shape package present the stairs package is not asked to cut basalt as well.
    EXPECT_FALSE(game->content.find_node("stairs:stair_gloamery_basalt"));
}

// A missing stairs package is logged and not fatal: the walls are still registered, and only the
// stairs are absent.
TEST(Shapes, WithoutAnyStairsPackageTheRestStillLoads) {
    TestWorld game({}, game_without({"stairs", "farming"}));
    EXPECT_TRUE(game.logged("[gloamery] Gloamery requires at least moreblocks or stairs to be installed."));
    EXPECT_TRUE(game.logged("could not create stair of type gloamery:tuff_bricks because no compatible"));
    EXPECT_TRUE(game->content.find_node("gloamery:tuff_bricks_wall"));
    EXPECT_FALSE(game->content.find_node("gloamery:stair_tuff"));
}

}  // namespace
}  // namespace tessalune::gloamery
