/*
 * Runs the stairs package in small worlds: how stairs and slabs are turned, what a placement
 * costs, how crafting goes both ways, what is taken from the material, and how old hanging nodes
 * are replaced. The placing tests point at a node at the origin and look at the neighbour where
 * the new one should stand. Facings 0 to 3 are upright and 20 to 23 hang.
 */
#include "mods/stairs/stairs.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

constexpr Pos origin{0, 0, 0};

TEST(Stairs, ClimbAwayFromThePlacerAndHangWhenAimedHigh) {
    struct Case {
        const char* what;
        Vec3 feet;
        Pos face;
        Vec3 point;
        int facing;
    };
    // The placer's side sets the quarter turn: from x 3 the stair climbs towards -x, facing 3, and
    // aimed high it hangs as 21. The second case has a height that would count as the upper half,
    // but on a top face the height doesn't matter. In the last, the placer stands almost above the
    // new node, so the turn is reversed from 1 to 3.
    const Case cases[] = {
        {"top", {3, 0.5, 0}, {0, 1, 0}, {0, 0.5, 0}, 3},
        {"top, hit a hair too low", {0, 0.5, 3}, {0, 1, 0}, {0, 0.4999, 0}, 2},
        {"lower half", {3, -0.5, 0}, {1, 0, 0}, {0.5, -0.2, 0}, 3},
        {"middle", {3, -0.5, 0}, {1, 0, 0}, {0.5, 0, 0}, 3},
        {"upper half", {3, -0.5, 0}, {1, 0, 0}, {0.5, 0.2, 0}, 21},
        {"underside", {-3, -3, 0}, {0, -1, 0}, {0, -0.5, 0}, 23},
        {"over the edge", {0.7, 0.5, 0}, {1, 0, 0}, {0.5, -0.2, 0}, 3},
    };
    TestWorld game;
    auto& ann = game.join("ann");
    game.set_node(origin, "default:stone");
    for (const Case& test : cases) {
        // Several cases share a face, so the last stair has to go before the next can be placed.
        game.set_node(test.face, "air");
        ann->set_position(test.feet);
        ItemStack stack = "stairs:stair_stone";
        // Called directly, because the exact point that is hit matters here.
        game->content.item(stack.name())
            .on_place(stack, ann.player(), {PointedThing::Type::node, origin, test.face, test.point});
        EXPECT_TRUE(stack.empty()) << test.what;
        EXPECT_EQ(game.node(test.face).param2, test.facing) << test.what;
    }
}

TEST(Stairs, ASlabFollowsTheSlabThatItIsPlacedAgainst) {
    struct Case {
        int pointed_facing;
        Pos face;
        int facing;
    };
    TestWorld game;
    auto& ann = game.join("ann", Vec3{0, 0, 3});
    // The pointed slab is of another material and still sets the facing. On top of a hanging slab
    // the new one stands, 22 to 2; under an upright one it hangs, 1 to 21; in the other two cases
    // the facing is copied.
    for (const Case& test :
         {Case{22, {0, 1, 0}, 2}, Case{1, {0, -1, 0}, 21}, Case{1, {0, 1, 0}, 1}, Case{23, {1, 0, 0}, 23}}) {
        game.set_node(origin, "stairs:slab_stone", test.pointed_facing);
        game.set_node(test.face, "air");
        ann.wield("stairs:slab_cobble 2");
        ann.click(origin, test.face);
        EXPECT_EQ(game.node(test.face).param2, test.facing);
        EXPECT_EQ(ann->wielded_item(), "stairs:slab_cobble");
    }
}

TEST(Stairs, ASlabOnASlabCostsOneOnlyWhenItIsPlacedOutsideCreative) {
    struct Case {
        const char* what;
        std::function<void(TestWorld&, SimulatedPlayer&)> setup;
        const char* above;
        int left;
    };
    const Case cases[] = {
        {"protected", [](TestWorld& game, auto&) { game.protect(Area::around(origin, 1), "bob"); }, "air", 2},
        {"occupied", [](TestWorld& game, auto&) { game.set_node(origin.above(), "default:glass"); },
         "default:glass", 2},
        {"creative", [](auto&, SimulatedPlayer& ann) { ann.grant("creative"); }, "stairs:slab_stone", 2},
        {"placed", [](auto&, auto&) {}, "stairs:slab_stone", 1},
    };
    for (const Case& test : cases) {
        // A new world for each case, so protection and the creative privilege don't carry over.
        TestWorld game;
        auto& ann = game.join("ann", Vec3{0, 0, 3});
        game.set_node(origin, "stairs:slab_stone");
        test.setup(game, ann);
        ann.wield("stairs:slab_stone 2");
        ann.click(origin, origin.above());
        EXPECT_EQ(game.node(origin.above()).name(), test.above) << test.what;
        EXPECT_EQ(ann.count("stairs:slab_stone"), test.left) << test.what;
    }
}

TEST(Stairs, AreCraftedFromAndBackIntoTheirMaterial) {
    TestWorld game;
    const std::string cobble = "default:cobble";
    const std::string stair = "stairs:stair_cobble";
    EXPECT_EQ(game.craft({{"", "", cobble}, {"", cobble, cobble}, {cobble, cobble, cobble}}), stair + " 8");
    EXPECT_EQ(game.craft({{stair, stair}, {stair, stair}}), cobble + " 3");
    EXPECT_EQ(game.craft({{"stairs:slab_goldblock"}, {"stairs:slab_goldblock"}}), "default:goldblock");
}

TEST(Stairs, TakeLightAndBurnTimeFromTheirMaterial) {
    struct Lamps : Package {
        explicit Lamps(const Services& services) : Package(services) {
            content.register_node("lamps:lamp", {}, {.sunlight_propagates = true, .light_source = 9});
            recipes.fuel("lamps:lamp", 7);
            // Comes after the node and its fuel entry, because both are read while the shapes are
            // registered. The subname is already taken by the built-in stone, which brings the
            // warning checked below.
            packages.get<stairs::Stairs>().register_stair_and_slab({"stone", "lamps:lamp"}, "Step", "Tile");
        }
    };
    auto packages = game_packages();
    packages.push_back(package_entry<Lamps>("lamps"));
    TestWorld game({}, packages);

    EXPECT_TRUE(game.logged("Overwriting stairs node: stairs:stair_outer_stone"));
    EXPECT_EQ(game->content.node("stairs:stair_inner_stone").description, "Inner Step");
    // 7 seconds times 0.75, 0.875, 0.625 and 0.5, each rounded down.
    for (const auto& [shape, seconds] :
         std::map<std::string, int>{{"stair", 5}, {"stair_inner", 6}, {"stair_outer", 4}, {"slab", 3}}) {
        const NodeDef& def = game->content.node("stairs:" + shape + "_stone");
        EXPECT_TRUE(def.sunlight_propagates && def.light_source == 9) << shape;
        EXPECT_EQ(game->recipes.burn(def.name).time, seconds) << shape;
    }
    EXPECT_EQ(game->recipes.burn("stairs:slab_cobble").time, 0);
}

TEST(Stairs, OldHangingNodesAreReplacedOnlyBySetting) {
    const std::string old_name = "stairs:stair_stoneupside_down";
    EXPECT_EQ(TestWorld()->content.find_node(old_name), nullptr);

    TestWorld game({.settings = {"enable_stairs_replace_abm=true"}});
    game.join("ann", Vec3{0, 0, 3});
    game.set_node(origin, old_name, 1);
    // The limit of 33 leaves room for two rounds of the action, whose interval is 16.
    EXPECT_TRUE(game.step_until([&] { return game.node(origin).is("stairs:stair_stone"); }, 33));
    EXPECT_EQ(game.node(origin).param2, 23);
}

}  // namespace
}  // namespace tessalune
