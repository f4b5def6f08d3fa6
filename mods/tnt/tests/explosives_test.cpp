/*
 * Follows explosives from the spark to the bang: lit by torch, fuse, fire, lava, signal or a
 * direct call to `burn`, and then watched as game time is stepped. The time limits sit just before
 * and just after the moment something is due, so they pin the length of a fuse. The last tests
 * build worlds with different settings to see what gets registered and how far a blast reaches.
 */
#include "mods/tnt/tnt.h"
#include "tools/testing/test_world.h"

namespace tessalune::tnt {
namespace {

using testing::Contains;

constexpr Pos keg = {0, 0, 0};

struct Explosives : testing::Test {
    // A stone floor with its top just under y = 0, so that `keg` rests on it and falling TNT comes
    // to a stop there.
    Explosives() { game.fill({{-8, -1, -8}, {8, -1, 8}}, "default:stone"); }

    TestWorld game;
    /// Within reach, and so within the blast.
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 3});
};

TEST_F(Explosives, TntLitWithATorchGoesOffInItsPlacersName) {
    ann.place("tnt:tnt", keg);
    auto& bob = game.join("bob", Vec3{1, 0, 3});
    bob.wield("default:stick");
    bob.punch(keg);
    EXPECT_EQ(game.node(keg).name(), "tnt:tnt");

    // Bob does the lighting, but the log further down must name ann: the owner is whoever placed
    // the TNT.
    bob.wield("default:torch");
    bob.punch(keg);
    EXPECT_EQ(game.node(keg).name(), "tnt:tnt_burning");
    EXPECT_THAT(bob.sounds, Contains("tnt_ignite"));
    EXPECT_TRUE(game.logged("bob ignites tnt:tnt at (0,0,0)"));
    // The fuse lasts 4 seconds, so the TNT still burns at 3.9 and has gone off at 4.1.
    game.step(3.9);
    EXPECT_EQ(game.node(keg).name(), "tnt:tnt_burning");
    game.step(0.2);
    EXPECT_TRUE(game.logged("TNT owned by ann detonated at (0,0,0) with radius 3"));
    EXPECT_TRUE(game.node(keg.below()).is_air());
}

TEST_F(Explosives, BurningTntFallsAndGoesOffWhereItLands) {
    const Pos high = keg.above(4);
    game.set_node(high.below(), "default:dirt");
    game.set_node(high, "tnt:tnt");
    game.meta(high).set_string("owner", "ann");
    game.package<Tnt>().burn(high);
    game->world.remove_node(high.below());
    game->actions.check_for_falling(high);
    EXPECT_TRUE(game.step_until([&] { return game.node(keg).is("tnt:tnt_burning"); }, 3));
    // The limit leaves room for a whole fuse of 4 seconds counted from the landing. The owner set
    // before the fall must still be known after it.
    EXPECT_TRUE(game.step_until([&] { return game.logged("TNT owned by ann detonated at (0,0,0)"); }, 4.2));
}

TEST_F(Explosives, AFuseBurnsANodeASecondAlongItsPowderAndUpASteps) {
    // Five grains from x = -4 to the keg at x = 1, with a step up at x = -2.
    for (int x = -4; x <= 0; ++x) {
        const Pos grain = {x, x >= -2 ? 1 : 0, 0};
        game.set_node(grain.below(), "default:stone");
        game.set_node(grain, "tnt:gunpowder");
    }
    // One powder touches the first grain by a side and must burn; the other is diagonal to it on
    // the same level and must not. A step up, as from (-3,0,0) to (-2,1,0), does carry the fire.
    const Pos beside = {-4, 0, -1}, at_a_corner = {-5, 0, 1};
    game.set_node(beside, "tnt:gunpowder");
    game.set_node(at_a_corner, "tnt:gunpowder");
    const Pos tnt = {1, 1, 0};
    game.set_node(tnt.below(), "default:stone");
    game.set_node(tnt, "tnt:tnt");

    ann.wield("default:torch");
    ann.punch({-4, 0, 0});
    EXPECT_EQ(game.node({-4, 0, 0}).name(), "tnt:gunpowder_burning");
    // Grain by grain the fire moves on at 1, 2, 3 and 4 seconds and reaches the TNT at 5. At 4.5
    // it is therefore untouched, and at 5.5 it burns. Its own 4 seconds end at 9, before the last
    // check at 9.5.
    game.step(4.5);
    EXPECT_EQ(game.node(tnt).name(), "tnt:tnt");
    game.step(1);
    EXPECT_EQ(game.node(tnt).name(), "tnt:tnt_burning");
    EXPECT_TRUE(game.node(beside).is_air()) << "it burnt in the second second";
    EXPECT_EQ(game.node(at_a_corner).name(), "tnt:gunpowder");
    game.step(4);
    EXPECT_TRUE(game.logged("detonated at (1,1,0)"));
}

TEST_F(Explosives, FireAndLavaSetTntAndPowderOff) {
    game.set_node(keg, "tnt:tnt");
    game.set_node(keg.offset(1, 0, 0), "default:lava_source");
    const Pos powder = {-4, 0, 0};
    game.set_node(powder, "tnt:gunpowder");
    game.set_node(powder.offset(0, 0, 1), "fire:basic_flame");
    EXPECT_TRUE(game.step_until([&] { return game.node(keg).is("tnt:tnt_burning"); }, 4.1));
    // Burning powder lasts only about a second and may be gone by now, so the test asks that the
    // unlit powder has vanished, not that its burning form is there.
    EXPECT_TRUE(game.step_until([&] { return !game.node(powder).is("tnt:gunpowder"); }, 4.1));
}

// No time is stepped here, so the explosion has to happen within the call, without the fuse.
TEST_F(Explosives, ASignalToTheReceiverSetsTntOffAtOnce) {
    game.set_node(keg, "tnt:tnt");
    (*game.node(keg).def().find<SignalReceiver>()).on_switch_on(keg);
    EXPECT_TRUE(game.logged("detonated at (0,0,0) with radius 3"));
}

/// An explosive of another package that has no answer of its own to fire.
struct Powderhouse : Package {
    explicit Powderhouse(const Services& services) : Package(services) {
        // The group `tnt` and a second node with the suffix `_burning` are all that this package
        // offers; `burn` has to work out the rest.
        content.register_node("powderhouse:keg", {.groups = {{"tnt", 1}}}, {});
        content.register_node("powderhouse:keg_burning", {}, {.on_timer = [this](Pos, double) {
                                  fired = clock.game_time();
                                  return false;
                              }});
    }
    double fired = 0;
};

TEST(Burning, AnyTntWithoutItsOwnAnswerSwapsForItsBurningFormForASecond) {
    TestWorld game{{}, game_with(package_entry<Powderhouse>("powderhouse"))};
    auto& ann = game.join("ann", Vec3{0, 0, 3});
    game.set_node(keg, "powderhouse:keg");
    game.meta(keg).set_string("owner", "ann");
    const double lit = game->clock.game_time();
    game.package<Tnt>().burn(keg);
    EXPECT_EQ(game.node(keg).name(), "powderhouse:keg_burning");
    // The owner must outlast the change of node, or the explosion could not be laid to anyone.
    EXPECT_EQ(game.meta(keg).get_string("owner"), "ann");
    EXPECT_THAT(ann.sounds, Contains("tnt_ignite"));
    game.step(1.5);
    EXPECT_NEAR(game.package<Powderhouse>().fired - lit, 1, 0.1);
}

TEST(ExplosivesSettings, DecideWhetherTntExistsAndHowFarItReaches) {
    // Without the setting, TNT exists in singleplayer and not in multiplayer; the setting
    // overrules either. The burning form and the gunpowder recipe are there in all four cases,
    // while the recipe with paper works only with TNT enabled.
    const struct {
        HarnessOptions options;
        bool has_tnt;
    } cases[] = {
        {{}, true},
        {{.multiplayer = true}, false},
        {{.settings = {"enable_tnt=true"}, .multiplayer = true}, true},
        {{.settings = {"enable_tnt=false"}}, false},
    };
    for (const auto& [options, has_tnt] : cases) {
        TestWorld game(options);
        EXPECT_EQ(game->content.find_node("tnt:tnt") != nullptr, has_tnt);
        EXPECT_NE(game->content.find_node("tnt:tnt_burning"), nullptr);
        EXPECT_EQ(game.craft({{"default:coal_lump", "default:gravel"}}), ItemStack("tnt:gunpowder 5"));
        const std::string gp = "tnt:gunpowder";
        EXPECT_EQ(game.craft({{gp, "", gp}, {gp, "default:paper", gp}, {gp, "", gp}}).empty(), !has_tnt);
    }

    TestWorld wide({.settings = {"tnt_radius=5"}});
    wide.join("ann", Vec3{0, 0, 24});
    wide.set_node(keg.below(), "default:stone");
    wide.set_node(keg, "tnt:tnt");
    wide.package<Tnt>().burn(keg);
    wide.step(4.1);
    EXPECT_TRUE(wide.logged("detonated at (0,0,0) with radius 5"));
}

TEST(ExplosivesSettings, ARadiusThatIsNoNumberStopsTheLoad) {
    // The error is thrown in the constructor of `Tnt`, and so it comes out while the world is
    // being built.
    EXPECT_ANY_THROW(TestWorld({.settings = {"tnt_radius=wide"}}));
}

}  // namespace
}  // namespace tessalune::tnt
