/*
 * Drives the wisps through a simulated world and reads the package's public lists of wisps and
 * jars to see what each turn did. World time is cut into steps of 0.05 seconds, so a new wisp has
 * its first movement tick on its fourth step, and a game.step(0.25) holds exactly one tick. The
 * fixture keeps one player at the origin, while the crafting test builds two worlds of its own.
 */
#include "mods/wisp/wisp.h"

#include "tools/testing/test_world.h"

namespace tessalune::wisp {
namespace {

/// The outside game's in-world crafting, which only keeps what it is given.
class CraftingStandIn : public Package, public InWorldCrafting {
public:
    using Package::Package;
    void register_craft(const InWorldRecipe& recipe) override { recipes_made.push_back(recipe); }
    std::vector<InWorldRecipe> recipes_made;
};

struct Wisps : testing::Test {
    Wisp& wisp() const { return game.package<Wisp>(); }

    TestWorld game{{.settings = {"time_speed=0"}}};
    // Must stay below game: members are initialised in order of declaration, and joining needs the
    // world.
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 0});
};

TEST_F(Wisps, TickEveryTenthOfASecondAndFirstWanderAtTheTwentiethTick) {
    wisp().create_wisp({20, 5, 20}, "green");
    game.step(3 * step_seconds);
    EXPECT_EQ(wisp().wisps[0].move_time, 0) << "0.05, then 0.1: not yet more than a tenth";
    // The fourth step finds 0.15 already gathered, more than 0.1, so it ticks and the count starts
    // again from zero.
    game.step();
    EXPECT_DOUBLE_EQ(wisp().wisps[0].move_time, 0.1);
    EXPECT_EQ(wisp().wisps[0].self_dtime, 0);

    // A tick comes every fourth step from then on; nineteen ticks stay put.
    game.step(18 * 4 * step_seconds);
    EXPECT_EQ(wisp().wisps[0].new_pos, (Vec3{20, 5, 20}));
    EXPECT_NEAR(wisp().wisps[0].move_time, 1.9, 1e-9);
    game.step(4 * step_seconds);
    const WispRecord& after = wisp().wisps[0];
    // The twentieth tick either picks a target, which leaves move_time above 2, or resets it to 0.
    // The target may stay the same even when one is picked, as the offset can be 0 or the node
    // there not air.
    EXPECT_TRUE(after.new_pos != (Vec3{20, 5, 20}) || after.move_time == 0 || after.move_time > 2);
}

TEST_F(Wisps, ShyAwayFromPlayersAndLiveAMinute) {
    wisp().create_wisp({3, 1.4, 0}, "red");
    wisp().create_wisp({30, 5, 30}, "blue");
    // The first step brings it to 60.04, past the lifespan of 60.
    wisp().wisps[1].lifetime = 59.99;
    game.step(0.25);
    ASSERT_EQ(wisp().wisps.size(), 1);
    EXPECT_EQ(wisp().wisps[0].color, "red");
    // The player's eye is at (0, 1.4, 0), level with the wisp, so away is (1, 0, 0) and the new
    // target has x = 4.
    EXPECT_GT(wisp().wisps[0].new_pos.x, 3.5) << "away from the player at the origin";
}

TEST_F(Wisps, AnEmptyJarAimedAndSwungCatchesAWispOnlyOnce) {
    auto& bob = game.join("bob", Vec3{0, 0, 0.01});
    wisp().create_wisp({0, 1.4, 4}, "blue");
    for (SimulatedPlayer* player : {&bob, &ann}) {
        (*player).wield("wisp:jar");
        player->look({0, 0, 1});
        player->hold({.dig = true});
    }
    // Both aim and swing alike, but a filled jar is not the empty one that catches, so bob's must
    // stay as it is.
    bob.wield("wisp:jar_red");
    game.step(0.25);
    EXPECT_TRUE(wisp().wisps.empty());
    EXPECT_EQ(ann->wielded_item().name(), "wisp:jar_blue");
    EXPECT_EQ(bob->wielded_item().name(), "wisp:jar_red");

    wisp().create_wisp({0, 1.4, 4}, "green");
    ann.wield("wisp:jar");
    // Even scaled to unit length, this look is about 0.46 from the direction to the wisp, well
    // over the tolerance of 0.1.
    ann.look({0.5, 0, 1});
    game.step(0.25);
    EXPECT_EQ(wisp().wisps.size(), 1) << "aimed aside";
}

TEST_F(Wisps, APlacedJarActsOnceAndOnlyWhileItStands) {
    game.set_node({2, -1, 0}, "default:dirt");
    ann.place("wisp:jar_red", {2, 0, 0});
    ASSERT_TRUE(game.node({2, 0, 0}).is("wisp:jar_red"));
    ann.dig({2, 0, 0});
    // No step has run since the red jar was dug, so its record is still in the list when the blue
    // one arrives.
    ann.place("wisp:jar_blue", {2, 0, 0});
    ASSERT_EQ(wisp().jars.size(), 1);
    EXPECT_EQ(wisp().jars[0].color, "blue");

    ann.dig({2, 0, 0});
    // The jar's turn finds another node in its place and drops the record.
    game.step();
    EXPECT_TRUE(wisp().jars.empty());
}

TEST_F(Wisps, RedJarsWitherPlantsAndBlueOnesPutOutFire) {
    game.set_node({0, -1, 3}, "default:dirt");
    game.set_node({4, -1, 3}, "default:dirt");
    game.set_node({0, 0, 3}, "default:grass_3");
    game.set_node({4, 0, 3}, "fire:permanent_flame");
    game.set_node({2, 0, 3}, "wisp:jar_red");
    game.set_node({2, 2, 3}, "wisp:jar_blue");
    // The records are written by hand to match the nodes set above. A jar acts on one step in 64,
    // about every 3.2 seconds, hence the waiting.
    wisp().jars = {{{2, 0, 3}, "red"}, {{2, 2, 3}, "blue"}};
    EXPECT_TRUE(game.step_until([&] { return game.node({0, 0, 3}).is_air(); }, 60));
    EXPECT_TRUE(game.step_until([&] { return game.node({4, 0, 3}).is_air(); }, 60));
    EXPECT_EQ(wisp().jars.size(), 2);
    EXPECT_EQ(game.node({2, 0, 3}).name(), "wisp:jar_red");
}

TEST_F(Wisps, GrowingMovesANumberedPlantOnByOneStage) {
    // The second row has no sixth stage to go to, and the third no numbered stages at all:
    // "flowers:ros1" is no node.
    const struct {
        std::string before, after;
    } table[] = {
        {"default:grass_3", "default:grass_4"},
        {"default:grass_5", "default:grass_5"},
        {"flowers:rose", "flowers:rose"},
        {"farming:wheat_1", "farming:wheat_2"},
    };
    for (const auto& [before, after] : table) {
        game.set_node({1, 0, 1}, before);
        wisp().grow_crops({1, 0, 1}, before);
        EXPECT_EQ(game.node({1, 0, 1}).name(), after) << before;
    }
}

TEST_F(Wisps, CommandsAddAndClearAndTheListsPersist) {
    ann.grant("server");
    ann.say("/add_wisp purple");
    EXPECT_EQ(ann.chat_lines.back(), "Wisps are red, green or blue.");
    ann.say("/add_wisp green");
    ann.say("/add_wisp");
    ASSERT_EQ(wisp().wisps.size(), 2);
    EXPECT_EQ(wisp().wisps[0].color, "green");
    EXPECT_TRUE(is_wisp_color(wisp().wisps[1].color));
    // Only a record, with no jar node placed: a turn of step_jar would drop it once the place is
    // loaded and holds something else.
    wisp().jars = {{{5, 5, 5}, "green"}};

    game.restart();
    EXPECT_EQ(game.package<Wisp>().wisps.size(), 2);
    EXPECT_EQ(game.package<Wisp>().jars.size(), 1);
    auto& again = game.join("ann", Vec3{0, 0, 0});
    again.say("/clear_wisps");
    EXPECT_TRUE(game.package<Wisp>().wisps.empty());
    // The cleared list has to be saved as well, or the two wisps stored earlier would come back.
    game.restart();
    EXPECT_TRUE(game.package<Wisp>().wisps.empty());
}

TEST(WispJars, AreMadeOfPlainGlassOrInTheWorldOfAnotherGame) {
    TestWorld game;
    const std::string glass = "default:glass";
    EXPECT_EQ(game.craft({{glass, "default:wood", glass}, {glass, "", glass}, {glass, glass, glass}}),
              "wisp:jar");

    std::vector<PackageEntry> packages = game_with(package_entry<CraftingStandIn>("nodecore"));
    packages.insert(packages.begin(), package_entry<CraftingStandIn>("nc_tree"));
    packages.insert(packages.begin(), package_entry<CraftingStandIn>("nc_optics"));
    TestWorld other{{}, packages};
    const auto& crafting = *other->packages.find<CraftingStandIn>();
    ASSERT_EQ(crafting.recipes_made.size(), 1);
    EXPECT_EQ(crafting.recipes_made[0].label, "assemble jar");
    EXPECT_EQ(other.craft({{glass, "default:wood", glass}, {glass, "", glass}, {glass, glass, glass}}), "");
}

}  // namespace
}  // namespace tessalune::wisp
