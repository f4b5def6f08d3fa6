/*
 * Checks the package's nodes, recipes and world changes by running whole test worlds and reading
 * back what they hold. No state passes between tests, as each opens its own TestWorld. The test of
 * old plaster opens two in turn on one temporary folder, so that the second loads what the first
 * saved.
 */
#include "mods/gloamery/gloamery.h"

#include "tools/testing/test_world.h"

namespace tessalune::gloamery {
namespace {

TEST(Stones, LoadWithTheirTableAndAnEmptyFormBackground) {
    TestWorld game;
    EXPECT_TRUE(game.logged(" ---- Gloamhold Version 1.3 is Loading! ---- "));
    EXPECT_TRUE(game.package<Gloamery>().formbg.empty());
    EXPECT_EQ(game->content.resolve("gloamery:straw"), "farming:straw");
}

TEST(Stones, CraftAndFire) {
    TestWorld game;
    const std::string cobble = "default:cobble", chalk = "gloamery:chalk_powder";
    EXPECT_EQ(game.craft({{cobble, chalk}, {cobble, chalk}}), "gloamery:cobble_with_plaster 2");
    EXPECT_EQ(game.craft({{chalk, cobble}, {chalk, cobble}}), "gloamery:cobble_with_plaster 2");
    EXPECT_EQ(game.craft({{"default:stone_block"}}), "gloamery:stone_brick");
    EXPECT_EQ(game.craft({{"default:steel_ingot"}}), "gloamery:iron_stick 4");
    EXPECT_EQ(game.craft({{"gloamery:basalt", "gloamery:basalt"}, {"gloamery:basalt", "gloamery:basalt"}}),
              "gloamery:basalt_brick 4");
    const std::string stone = "default:stone";
    EXPECT_EQ(game.craft({{stone, stone, chalk}, {chalk, chalk, chalk}, {stone, chalk, stone}}),
              "gloamery:chalked_bricks 4");

    // Mud hardens step by step into gneiss.
    ItemStack fired = "gloamery:mud";
    std::vector<std::string> road;
    for (int firing = 0; firing < 4; ++firing) {
        // Each output is the next input, so one missing step would spoil all the names after it as
        // well.
        fired = game->recipes.cook(fired).output;
        road.push_back(fired.name());
    }
    EXPECT_EQ(road, (std::vector<std::string>{"gloamery:shale", "gloamery:slate", "gloamery:schist",
                                              "gloamery:gneiss"}));
    EXPECT_EQ(game->recipes.cook("gloamery:tuff_rubble").output, "gloamery:tuff");
}

TEST(Stones, DropWhatTheyAreMadeOf) {
    TestWorld game;
    // One generator with a fixed seed serves all the digs below. Each row goes on drawing where
    // the row before stopped, so adding or moving a row changes the counts after it.
    Random random(7);
    // Counts items, not stacks: 300 digs of mud at one stack of four each come to 1200.
    const auto drops = [&](std::string_view node) {
        std::map<std::string, int> counted;
        for (int dig = 0; dig < 300; ++dig) {
            const std::vector<ItemStack> taken = game->content.node_drops(game->content.node(node), random);
            EXPECT_EQ(taken.size(), 1U) << node;
            for (const ItemStack& stack : taken) {
                counted[stack.name()] += stack.count();
            }
        }
        return counted;
    };
    // Basalt and gneiss mostly give themselves, the tuffs mostly rubble.
    for (const auto& [node, usual, rare] :
         {std::tuple{"gloamery:basalt", "gloamery:basalt", "gloamery:basalt_rubble"},
          {"gloamery:gneiss", "gloamery:gneiss", "gloamery:gneiss_rubble"},
          {"gloamery:tuff", "gloamery:tuff_rubble", "gloamery:tuff"},
          {"gloamery:rhyolitic_tuff", "gloamery:rhyolitic_tuff_rubble", "gloamery:rhyolitic_tuff"}}) {
        const auto counted = drops(node);
        // A chance of one in three gives about 100 of 300 digs, with a standard deviation near 8.
        // The range of 70 to 130 leaves room for luck, while a chance of one in two, near 150,
        // would fail.
        EXPECT_NEAR(counted.at(rare), 100, 30) << node;
        EXPECT_EQ(counted.at(usual) + counted.at(rare), 300) << node;
    }
    for (const auto& [node, yield, count] : {std::tuple{"gloamery:chalk", "gloamery:chalk_powder", 2},
                                             {"gloamery:mud", "gloamery:mud_lump", 4},
                                             {"gloamery:silt", "gloamery:silt_lump", 4},
                                             {"gloamery:straw_bale", "farming:straw", 4},
                                             {"gloamery:chalked_bricks_with_plaster", "default:cobble", 1}}) {
        EXPECT_EQ(drops(node).at(yield), 300 * count) << node;
    }
}

TEST(Stones, LooseTuffFallsAndMudIsSilentUnderfoot) {
    TestWorld game;
    game.join("ann", Vec3{0, 0, 3});
    game.set_node({0, 0, 0}, "default:stone");
    game.set_node({0, 5, 0}, "gloamery:tuff_rubble");
    game->actions.check_for_falling({0, 5, 0});
    game.step(3);
    EXPECT_EQ(game.node({0, 1, 0}).name(), "gloamery:tuff_rubble");
    EXPECT_EQ(game->content.node("gloamery:mud").sounds.footstep->name, "");
}

TEST(Stones, TuffBricksAgeOnlyBesideWater) {
    TestWorld game;
    // Ann stands midway: the near edges of the floors, at x 9 and x 23, are both 7 nodes away, so
    // distance from a player cannot explain a difference between them.
    game.join("ann", Vec3{16, 4, 0});
    constexpr Area wet{{0, 0, 0}, {9, 0, 9}};
    constexpr Area dry{{23, 0, 0}, {32, 0, 9}};
    for (const Area& floor : {wet, dry}) {
        game.fill(floor, "gloamery:tuff_bricks");
    }
    // A basin of river water over the wet floor.
    game.fill({wet.min.offset(-1, 1, -1), wet.max.offset(1, 1, 1)}, "default:stone");
    // This has to follow the stone: the water replaces the inner 10 by 10 of a 12 by 12 layer and
    // leaves a rim one node wide. The other way round, stone would overwrite the water.
    game.fill({wet.min.offset(0, 1, 0), wet.max.offset(0, 1, 0)}, "default:river_water_source");
    game.step(16 * 12);
    EXPECT_GT(game.count(wet)["gloamery:old_tuff_bricks"], 0);
    EXPECT_EQ(game.count(dry)["gloamery:tuff_bricks"], 100);
}

/// Stands for the package's plastered cobble in a world that was made before plastered cobble was converted.
struct OldPlaster : Package {
    explicit OldPlaster(const Services& services) : Package(services) {
        content.register_node("gloamery:cobble_with_plaster", {}, {.paramtype2 = Param2::facedir});
    }
};

TEST(Stones, OldPlasteredCobbleBecomesPlasteredBricksOnce) {
    const TemporaryFolder folder;
    constexpr Pos wall{0, 0, 0};
    {
        // With the real package left out, OldPlaster alone registers the node's name, and nothing
        // converts the wall before it is saved.
        std::vector<PackageEntry> old_game = game_without({"gloamery"});
        old_game.push_back(package_entry<OldPlaster>("old_plaster"));
        TestWorld game({.folder = folder.path()}, old_game);
        game.set_node(wall, "gloamery:cobble_with_plaster", 3);
        game.meta(wall).set_string("mark", "kept");
        // The first world must be shut down and gone before the second opens the same folder,
        // hence the block around it.
        game->shut_down();
    }
    TestWorld game({.folder = folder.path()});
    game.join("ann", Vec3{0, 0, 3});
    game.step(1);
    EXPECT_EQ(game.node(wall).name(), "gloamery:chalked_bricks_with_plaster");
    EXPECT_EQ(game.node(wall).param2, 3);
    EXPECT_EQ(game.meta(wall).get_string("mark"), "kept");

    // Plastered cobble can still be crafted, so a piece placed after the conversion has to outlive
    // a restart. Converting at every load would turn this wall to bricks too.
    game.set_node(wall, "gloamery:cobble_with_plaster");
    game.restart();
    game.join("ann", Vec3{0, 0, 3});
    game.step(1);
    EXPECT_EQ(game.node(wall).name(), "gloamery:cobble_with_plaster");
}

}  // namespace
}  // namespace tessalune::gloamery
