/*
 * Drives butterflies, fireflies, the bug net and the firefly bottle through a test world. The
 * fixture tests put a node at or around one fixed spot, act on it by timer, placing, punch or
 * click, and read back the nodes, the inventory and the net's wear. Their clock stands still, so
 * light at the spot changes when a test sets the time or rebuilds the surroundings. The last two
 * tests use worlds of their own: one reads the registered decorations, the other generates land
 * and looks for fireflies in it.
 */
#include "mods/fireflies/fireflies.h"

#include "engine/terrain/terrain.h"
#include "tools/testing/test_world.h"

namespace tessalune::fireflies {
namespace {

constexpr Pos spot = {0, 2, 0};

struct Creatures : testing::Test {
    Creatures() { game->clock.set_time_of_day(0); }

    /// A closed cellar in which a torch beside the spot gives it a light of exactly 11.
    void light_spot_with_11() {
        // The order matters: the air hollows out the stone and leaves a closed shell one node
        // thick around a room nine nodes wide, so that no daylight adds to the torch.
        game.fill(Area::around(spot, 5), "default:stone");
        game.fill(Area::around(spot, 4), "air");
        game.set_node(spot.offset(1, 0, 0), "default:torch");
        // A fatal assertion leaves only this helper; the calling test goes on. It also needs the
        // function to return void.
        ASSERT_EQ(game->world.light(spot, 0), 11);
    }
    // Starts a short timer and steps well past it, so that it surely runs out once. Whether the
    // creature changed or stayed, the timer must be running again afterwards, or it would answer
    // to the light only once.
    std::string after_timer(const std::string& creature) {
        game.set_node(spot, creature);
        game->world.start_timer(spot, 0.1);
        game.step(0.5);
        EXPECT_TRUE(game->world.is_timer_started(spot));
        return game.node(spot).name();
    }

    // Declared before ann, because members are initialized in order and she joins this world.
    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 2, 2});
};

TEST_F(Creatures, ShowAndHideByTheLight) {
    // At exactly 11 both kinds show themselves: the hidden forms appear and the visible ones stay.
    light_spot_with_11();
    EXPECT_EQ(after_timer("butterflies:hidden_butterfly_red"), "butterflies:butterfly_red");
    EXPECT_EQ(after_timer("butterflies:butterfly_red"), "butterflies:butterfly_red");
    EXPECT_EQ(after_timer("fireflies:hidden_firefly"), "fireflies:firefly");
    EXPECT_EQ(after_timer("fireflies:firefly"), "fireflies:firefly");

    // Stone in place of the torch leaves the cellar dark, and the butterfly hides.
    game.set_node(spot.offset(1, 0, 0), "default:stone");
    EXPECT_EQ(after_timer("butterflies:butterfly_violet"), "butterflies:hidden_butterfly_violet");
    game->clock.set_time_of_day(0.5);
    // The box around the spot spans y -3 to 7, and the cut leaves y 5 to 7. That takes off the
    // ceiling at 7 and lets the noon light in.
    game.fill(Area::around(spot, 5).intersection({{-9, 5, -9}, {9, 9, 9}}), "air");
    EXPECT_GT(game->world.light(spot, 0.5), 11);
    EXPECT_EQ(after_timer("fireflies:firefly"), "fireflies:hidden_firefly");
    EXPECT_EQ(after_timer("butterflies:hidden_butterfly_white"), "butterflies:butterfly_white");
}

TEST_F(Creatures, ArePlacedInFrontOfTheFaceOnlyIntoAir) {
    game.set_node(spot.below(), "default:dirt");
    ann.place("butterflies:butterfly_white", spot);
    EXPECT_EQ(game.node(spot).name(), "butterflies:butterfly_white");
    EXPECT_TRUE(game->world.is_timer_started(spot));
    EXPECT_EQ(ann->wielded_item(), ItemStack());

    // A hidden butterfly keeps its place; a hidden firefly gives way.
    for (const auto& [hidden, kept] : {std::pair{"butterflies:hidden_butterfly_red", true},
                                       std::pair{"fireflies:hidden_firefly", false}}) {
        game.set_node(spot, hidden);
        ann.place("default:dirt", spot);
        EXPECT_EQ(game.node(spot).is(hidden), kept) << hidden;
    }
    // Only the ground below is protected, not the spot itself, and that must be enough to stop the
    // placing.
    game.protect({spot.below(), spot.below()}, "bob");
    // The loop leaves dirt here. Were it to stay, the placing would fail for want of air and prove
    // nothing about protection.
    game.set_node(spot, "air");
    ann.place("fireflies:firefly", spot);
    EXPECT_TRUE(game.node(spot).is_air());
}

TEST_F(Creatures, TheBugNetCatchesWhatIsCatchableAndWearsOutByUse) {
    // Four strings in two rows, with the stick under the left column.
    const ItemStack net = game.craft(
        {{"farming:string", "farming:string"}, {"farming:string", "farming:string"}, {"default:stick", ""}});
    ASSERT_EQ(net.name(), "fireflies:bug_net");
    ann.wield(net);
    game.set_node(spot, "fireflies:firefly");
    ann.punch(spot);
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_EQ(ann.count("fireflies:firefly"), 1);
    // The wear of one use is measured here, not fixed as a number. The later checks count in it:
    // twice as much after the miss, and still twice after the protected punch.
    const int worn = ann->wielded_item().wear();
    EXPECT_GT(worn, 0);

    game.set_node(spot, "default:dirt");
    ann.punch(spot);
    EXPECT_EQ(game.node(spot).name(), "default:dirt");
    EXPECT_EQ(ann->wielded_item().wear(), 2 * worn) << "a miss wears it too";

    game.protect({spot, spot}, "bob");
    game.set_node(spot, "butterflies:butterfly_red");
    ann.punch(spot);
    EXPECT_EQ(game.node(spot).name(), "butterflies:butterfly_red");
    EXPECT_EQ(ann->wielded_item().wear(), 2 * worn) << "protection costs nothing";
}

TEST_F(Creatures, WithAFullInventoryTheCatchLiesWhereItWas) {
    ann.wield("fireflies:bug_net");
    // Slot 0 is left to the net. With cobble in all the others, the catch finds neither an empty
    // slot nor a stack of its own kind.
    for (int slot = 1; slot < 32; ++slot) {
        ann->inventory.set_stack("main", slot, "default:cobble 99");
    }
    game.set_node(spot, "butterflies:butterfly_white");
    ann.punch(spot);
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_EQ(game.dropped("butterflies:butterfly_white"), 1);
}

TEST_F(Creatures, AFireflyInABottleIsLetGoAboveIt) {
    EXPECT_EQ(game.craft({{"fireflies:firefly"}, {"vessels:glass_bottle"}}), "fireflies:firefly_bottle");
    // Each case gives the two nodes over the bottle and where the firefly must end up: two up if
    // both are air, one up if only the lower is, and nowhere if the lower is blocked.
    const struct {
        std::string above, higher;
        std::optional<Pos> released;
    } cases[] = {
        {"air", "air", spot.above(2)},
        {"air", "default:dirt", spot.above()},
        {"default:dirt", "air", std::nullopt},
    };
    for (const auto& [above, higher, released] : cases) {
        // The whole column is set anew for each case, which also overwrites the firefly let go in
        // the case before.
        game.set_node(spot.below(), "default:dirt");
        game.set_node(spot, "fireflies:firefly_bottle");
        game.set_node(spot.above(), above);
        game.set_node(spot.above(2), higher);
        ann.click(spot);
        if (released) {
            EXPECT_EQ(game.node(spot).name(), "vessels:glass_bottle");
            EXPECT_EQ(game.node(*released).name(), "fireflies:firefly");
            EXPECT_TRUE(game->world.is_timer_started(*released));
        } else {
            EXPECT_EQ(game.node(spot).name(), "fireflies:firefly_bottle");
        }
    }
}

TEST(FireflyDecorations, TheOldGeneratorHasThemOnGrassEverywhere) {
    // Which decorations are registered depends on the generator, so each one needs a world of its
    // own.
    for (const std::string generator : {"v6", "v7"}) {
        TestWorld game{{.terrain = generator}};
        for (const Decoration& decoration : game->terrain.decorations()) {
            if (decoration.name == "fireflies:firefly_high") {
                EXPECT_EQ(decoration.biomes.empty(), generator == "v6");
                EXPECT_EQ(decoration.offset_y, 3);
                EXPECT_EQ(decoration.y_min, generator == "v6" ? 1 : -1);
            }
        }
    }
}

TEST(FireflyDecorations, NewForestHasHiddenFirefliesWhoseTimersRun) {
    // The seed is fixed because the coordinates below are forest only in the world it yields.
    TestWorld game{{.terrain = "v7", .seed = 7}};
    // A stretch of deciduous forest in this world.
    const Area forest = {{-176, -10, 112}, {-17, 60, 271}};
    game->world.generate_area(forest);
    std::vector<Pos> found =
        game->world.find_nodes_in_area(forest, {"fireflies:hidden_firefly", "fireflies:firefly"});
    // Without this, the loop below would pass by checking nothing.
    ASSERT_FALSE(found.empty());
    for (const Pos pos : found) {
        EXPECT_TRUE(game->world.is_timer_started(pos)) << pos_text(pos);
    }
}

}  // namespace
}  // namespace tessalune::fireflies
