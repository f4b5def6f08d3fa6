/*
 * Drives beds through a simulated world: placing, removing, digging and turning them, then
 * comparing the nodes, stacks and respawn points left behind. Each test starts with a stone floor
 * at y -1 and ann looking along +x, so a bed she places at `spot` gets facing 1 and its head at
 * `east`. Halves without a partner are made with set_node, which bypasses the placing code that
 * would add the other half.
 */
#include "mods/beds/beds.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

constexpr Pos spot{0, 0, 0};
constexpr Pos east{1, 0, 0};

// Name and param2 in one string, so that a single comparison covers the kind of half and its
// facing.
std::string shown(Harness& game, Pos pos) {
    return fmt::format("{} {}", game.node(pos).name(), game.node(pos).param2);
}

struct BedNodes : testing::Test {
    BedNodes() {
        game.fill({{-3, -1, -3}, {3, -1, 3}}, "default:stone");
        ann.look({1, 0, 0});
    }

    // Calls the handler found in the node's definition, with no tool involved. The mode passed is
    // of no consequence, as the bed's handler ignores it.
    Rotation rotate(Pos pos, int new_param2) {
        const Node node = game.node(pos);
        return (*node.def().find<OnRotate>())(pos, node, ann.player(), RotateMode::face, new_param2);
    }

    // The order of the members matters: `beds` and `ann` are references obtained from `game`,
    // which has to be built first.
    TestWorld game{{.multiplayer = true}};
    beds::Beds& beds = game.package<beds::Beds>();
    SimulatedPlayer& ann = game.join("ann", Vec3{-2, 0, 0});
};

TEST_F(BedNodes, ABedLiesAlongTheLookAndCostsOneItem) {
    EXPECT_EQ(game.craft({{"wool:white", "wool:white", "wool:white"},
                          {"default:wood", "default:wood", "default:wood"}}),
              "beds:bed_bottom");
    // The alias works as an item name too, and the second of the two beds is left for the snow
    // below.
    ann.place("beds:bed 2", spot);
    EXPECT_EQ(shown(game, spot), "beds:bed_bottom 1");
    EXPECT_EQ(shown(game, east), "beds:bed_top 1");
    EXPECT_EQ(ann->wielded_item(), "beds:bed_bottom");

    // Pointed at snow, the bed takes its place.
    game.set_node({0, 0, 2}, "default:snow");
    ann.click({0, 0, 2});
    EXPECT_EQ(shown(game, {0, 0, 2}), "beds:bed_bottom 1");
    EXPECT_TRUE(ann->wielded_item().empty());
}

TEST_F(BedNodes, TheHeadNeedsAFreeUnprotectedCell) {
    game.set_node(east, "default:stone");
    ann.place("beds:fancy_bed", spot);
    EXPECT_TRUE(game.node(spot).is_air());

    game.set_node(east, "air");
    game.protect({east, east}, "bob");
    // A click on the floor aims the foot at `spot`, which is free, so it is the protected head
    // cell alone that refuses the bed.
    ann.click(spot.below());
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_EQ(ann.count("beds:fancy_bed_bottom"), 1);
}

TEST_F(BedNodes, DestroyingAHalfTakesTheOtherAndTheRespawnPoints) {
    for (const Pos destroyed : {spot, east}) {
        ann.place("beds:bed", spot);
        const Pos partner = destroyed == spot ? east : spot;
        game.set_node(partner.above(), "default:sand");
        // The points at x 0.4 and 0.6 round to the foot and the head, so both go with the bed,
        // while x 3 is out of its reach.
        beds.spawn = {{"ann", {0.4, 0, 0}}, {"bob", {0.6, 0.07, 0}}, {"cat", {3, 0, 0}}};
        game->world.remove_node(destroyed);
        EXPECT_TRUE(game.node(spot).is_air());
        EXPECT_TRUE(game.node(east).is_air());
        EXPECT_EQ(beds.spawn.size(), 1);
        EXPECT_TRUE(beds.spawn.contains("cat"));
        game.step(2);
        // The sand may still be falling or may have landed by now, so both forms are counted
        // together.
        EXPECT_EQ(
            game.entities("__builtin:falling_node").size() + game.count({partner, partner})["default:sand"],
            1);
        game.fill({{-1, 0, -1}, {1, 2, 1}}, "air");
    }
}

TEST_F(BedNodes, ALoneHalfTakesNoStrangerWithIt) {
    // A chest where the head would be, and a head of another bed and facing where the foot would be.
    game.set_node(spot, "beds:bed_bottom", 1);
    game.set_node(east, "default:chest");
    game.meta(east).inventory.set_stack("main", 0, "default:diamond 5");
    game.set_node({-1, 0, 0}, "beds:bed_top", 1);
    game.set_node({-2, 0, 0}, "beds:fancy_bed_top", 1);
    game.set_node({-3, 0, 0}, "beds:bed_bottom", 3);

    // The foot finds a chest at the place of its head. The head then looks one node back along +x
    // and finds a fancy head there, whose facing matches but whose name does not.
    game->world.remove_node(spot);
    game->world.remove_node({-1, 0, 0});
    EXPECT_EQ(game.node(east).name(), "default:chest");
    EXPECT_EQ(game.meta(east).inventory.stack("main", 0), "default:diamond 5");
    EXPECT_EQ(shown(game, {-2, 0, 0}), "beds:fancy_bed_top 1");
    EXPECT_EQ(shown(game, {-3, 0, 0}), "beds:bed_bottom 3");
}

TEST_F(BedNodes, AnOccupiedBedCannotBeDugAndAnEmptyOneGivesItselfBack) {
    ann.place("beds:bed", spot);
    ann.wield("");
    // Midnight, when lying down is allowed; bob's first click puts him to bed and his second gets
    // him up.
    game->clock.set_time_of_day(0);
    auto& bob = game.join("bob", Vec3{0, 0, -1});
    bob.click(spot);
    EXPECT_EQ(ann.dig(spot), std::nullopt);
    EXPECT_EQ(game.node(spot).name(), "beds:bed_bottom");
    EXPECT_FALSE(game.node(east).def().pointable);

    bob.click(spot);
    EXPECT_NE(ann.dig(spot), std::nullopt);
    EXPECT_TRUE(game.node(east).is_air());
    EXPECT_EQ(ann.count("beds:bed_bottom"), 1);
}

TEST_F(BedNodes, TurningMovesTheHeadAndNeedsRoomForIt) {
    ann.place("beds:bed", spot);
    EXPECT_EQ(rotate(spot, 5), Rotation::refused);
    // Facing 2 would put the head on this stone.
    game.set_node({0, 0, -1}, "default:stone");
    EXPECT_EQ(rotate(spot, 2), Rotation::refused);
    EXPECT_EQ(shown(game, east), "beds:bed_top 1");

    beds.spawn = {{"ann", beds::lying_position(spot, 1)}};
    EXPECT_EQ(rotate(spot, 0), Rotation::done);
    EXPECT_EQ(shown(game, spot), "beds:bed_bottom 0");
    EXPECT_EQ(shown(game, {0, 0, 1}), "beds:bed_top 0");
    EXPECT_TRUE(game.node(east).is_air());
    EXPECT_EQ(beds.spawn.at("ann"), beds::lying_position(spot, 0));

    // Taking the turned head also takes the foot, which shows that both halves received the new
    // facing.
    game->world.remove_node({0, 0, 1});
    EXPECT_TRUE(game.node(spot).is_air());
    // A foot set alone has air where its head belongs, so there is no whole bed to turn.
    game.set_node(spot, "beds:bed_bottom", 0);
    EXPECT_EQ(rotate(spot, 1), Rotation::refused);
}

TEST_F(BedNodes, TheScrewdriverTurnsABedThroughItsHandler) {
    ann.place("beds:bed", spot);
    ann.wield("screwdriver:screwdriver");
    // One punch advances the facing from 1 to 2, which swings the head from +x to -z.
    ann.punch(spot);
    EXPECT_EQ(shown(game, spot), "beds:bed_bottom 2");
    EXPECT_EQ(shown(game, {0, 0, -1}), "beds:bed_top 2");
    EXPECT_TRUE(game.node(east).is_air());
}

}  // namespace
}  // namespace tessalune
