/*
 * Checks how ground nodes react to what is put on, against or near them: snow on grass, snow under
 * building and water, trunks placed against a wall, and lava in a cave. Each test lays out a few
 * nodes, lets ann act or the world step, and then reads node names, rotation, light or health.
 * Tests that wait for falling or flowing nodes step the world for three seconds before they look.
 */
#include "engine/content/rotation.h"
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using GroundTest = BaseTest;

TEST_F(GroundTest, SnowWhitensOnlyTheGrassBelowIt) {
    const Pos beside = {3, 0, 0};
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"default:dirt_with_grass", "default:snow", "default:dirt_with_snow"},
        {"default:dirt_with_grass", "default:snowblock", "default:dirt_with_snow"},
        {"default:dirt_with_dry_grass", "default:snow", "default:dirt_with_dry_grass"},
        {"default:dirt", "default:snowblock", "default:dirt"},
    };
    for (const auto& [ground, snow, whitened] : cases) {
        game.set_node(origin, ground);
        ann.place(snow, origin.above());
        EXPECT_EQ(name_at(origin), whitened) << snow << " on " << ground;
        // Clears the space, so the next case places its snow into air.
        game.set_node(origin.above(), "air");
    }

    // A layer that falls onto grass whitens it where it lands.
    game.set_node(beside, "default:dirt_with_grass");
    // Holds the snow up until ann digs it away; the layer then drops one node onto the grass.
    game.set_node(beside.above(), "default:dirt");
    game.set_node(beside.above(2), "default:snow");
    ASSERT_TRUE(ann.dig(beside.above()));
    game.step(3);
    EXPECT_EQ(name_at(beside.above()), "default:snow");
    EXPECT_EQ(name_at(beside), "default:dirt_with_snow");
}

TEST_F(GroundTest, ASnowLayerGivesWayToBuildingAndToWater) {
    game.set_node(origin, "default:stone");
    game.set_node(origin.above(), "default:snow");
    // Aimed at the snow's own position: the cobble replaces the layer instead of landing on top.
    ann.place("default:cobble", origin.above());
    EXPECT_EQ(name_at(origin.above()), "default:cobble");

    const Pos shore = {3, 0, 0};
    // Two stones side by side, one under the snow and one under the water, so the water spreads
    // sideways into the snow.
    game.fill({shore, shore + Pos{1, 0, 0}}, "default:stone");
    game.set_node(shore.above(), "default:snow");
    game.set_node(shore.above() + Pos{1, 0, 0}, "default:water_source");
    game.step(3);
    EXPECT_EQ(name_at(shore.above()), "default:water_flowing");
}

TEST_F(GroundTest, TrunksTurnAsTheyArePlacedAndBricksAndPlanksDoNot) {
    const Pos wall = {0, 0, -2};
    // Returns the direction in which the placed node's own upward axis points. Against this wall,
    // whose clicked side faces +z, a turned trunk gives (0, 0, 1) and an upright one (0, 1, 0).
    const auto place_against_wall = [&](const char* item, bool sneaking) {
        game.set_node(wall, "default:stone");
        // Removes the node left by the previous call.
        game.set_node(wall + Pos{0, 0, 1}, "air");
        ann.look({0, 0, -1});
        ann.hold({.sneak = sneaking});
        ann.wield(item);
        ann.click(wall, wall + Pos{0, 0, 1});
        // Lets go of sneak, so that it does not carry over into later actions.
        ann.hold({});
        const Node placed = game.node(wall + Pos{0, 0, 1});
        EXPECT_EQ(placed.name(), item);
        // Rounded to whole numbers, so that the axis can be compared exactly.
        return rotate_by_facedir({0, 1, 0}, placed.param2).rounded();
    };
    EXPECT_EQ(place_against_wall("default:tree", false), (Pos{0, 0, 1}));
    EXPECT_EQ(place_against_wall("default:tree", true), (Pos{0, 1, 0}));
    EXPECT_EQ(place_against_wall("default:cactus", false), (Pos{0, 0, 1}));
    for (const char* straight : {"default:wood", "default:stonebrick", "default:brick"}) {
        // The returned axis is ignored; the call still checks that the item was placed.
        place_against_wall(straight, false);
        EXPECT_EQ(game.node(wall + Pos{0, 0, 1}).param2, 0) << straight;
    }
}

TEST_F(GroundTest, LavaBurnsAndLightsACave) {
    // A solid cube five nodes wide, hollowed to three, leaves a closed shell that keeps outside
    // light from the measurement.
    game.fill({{-2, -2, -2}, {2, 2, 2}}, "default:stone");
    game.fill({{-1, -1, -1}, {1, 1, 1}}, "air");
    game.set_node(origin.below(), "default:lava_source");
    game.step(1);
    // Light fades by one per node, so one node from the lava this means a source of LIGHT_MAX - 1.
    EXPECT_EQ(game->world.light(origin).value_or(0), LIGHT_MAX - 2);

    ann.move_to(Vec3(origin.below()));
    // Set right before the step, so that the loss is exactly one second of lava: 20 - 8 = 12.
    ann->set_hp(20);
    game.step(1);
    EXPECT_EQ(ann->hp(), 12);
}

}  // namespace
}  // namespace tessalune::default_
