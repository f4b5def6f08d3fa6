/*
 * Checks where a walker may stand beside its furniture, how standing and lying pose its body, and
 * how doors are opened and shut on its way. The places are sought in drawn rooms read as records,
 * while poses and doors work on the test world's objects and map. A pose moves and turns the
 * walker's object, sets its animation and updates what the walker does and uses. Opening a door or
 * gate notes its position in the walker.
 */
#include <numbers>

#include "mods/mob_world_interaction/mob_world_interaction.h"
#include "mods/mob_world_interaction/tests/plan.h"
#include "tools/testing/test_world.h"

namespace tessalune::mob_world_interaction {
namespace {

/// A body to pose, and the outside package that dresses it, which notes each call.
struct Dummy : Entity {};
// Stands in for the package that supplies MobBasics. Each call is kept as the kind and the number
// of wielded things, so `trader 0` is a trader with empty hands.
struct Wardrobe : Package, MobBasics {
    explicit Wardrobe(const Services& services) : Package(services) {
        objects.register_entity<Dummy>("wardrobe:dummy");
    }
    void update_texture(Walker&, std::string_view kind, const std::vector<std::string>& wielded) override {
        calls.push_back(fmt::format("{} {}", kind, wielded.size()));
    }
    std::vector<std::string> calls;
};

struct Furnished : testing::Test {
    // The package must be loaded with the world, since it registers the entity that the pose test
    // spawns.
    TestWorld game{{}, game_with(package_entry<Wardrobe>("wardrobe"))};
    MobWorldInteraction& interaction = game.package<MobWorldInteraction>();

    StandingPlace stand(const Plan& plan, Pos from) {
        const auto record = building(plan);
        return interaction.find_place_next_to(from, 0, {}, &record);
    }
};

const std::map<char, Plan::Key> room_legend = {
    {'#', {"default:stone"}},  {'B', {"beds:bed_top"}},      {'b', {"beds:bed_bottom"}},
    {'=', {"cottages:bench"}}, {'K', {"default:bookshelf"}}, {'L', {"default:ladder_wood"}},
};

TEST_F(Furnished, AFreePlaceIsItsOwnPlaceToStand) {
    // The third layer is left empty to give headroom at y 3, as in the other rooms here.
    const StandingPlace place = stand({.legend = room_legend, .layers = {{}, {"#.."}, {}}}, {2, 2, 1});
    EXPECT_EQ(place.pos, (Pos{2, 2, 1}));
    EXPECT_EQ(place.iteration, 0);
}

TEST_F(Furnished, OneGetsUpBesideABedUnlessWallsAndOtherFurnitureHemItIn) {
    const Plan free{.legend = room_legend, .layers = {{}, {"###", "#B#", "#b.", "###"}, {}}};
    const StandingPlace place = stand(free, {2, 2, 2});
    // Iteration counts the pieces of furniture passed: from the `B` at z 2 to the `b` at z 3, then
    // out to the free place at x 3.
    EXPECT_EQ(place.iteration, 2);
    EXPECT_EQ(place.pos, (Pos{3, 2, 3}));

    const Plan beside{.legend = room_legend, .layers = {{}, {"###", "#B.", "###"}, {}}};
    EXPECT_EQ(stand(beside, {2, 2, 2}).iteration, 1);

    // The bookshelf fills the gap beside the bed, but it is not furniture to walk along, so the
    // search cannot go on past it.
    const Plan hemmed{.legend = room_legend, .layers = {{}, {"###", "#BK", "#b#", "###"}, {}}};
    EXPECT_FALSE(stand(hemmed, {2, 2, 2}).found());
}

TEST_F(Furnished, WalksAlongAtMostSevenPiecesOfFurniture) {
    for (const auto& [benches, found] : {std::pair{7, true}, {8, false}}) {
        // Two walls and one free place add 3 to the row. With 7 benches from x 2 to 8 the free
        // place is x 9, reached at iteration 7; with 8 it is one bench too far.
        const std::string wall(benches + 3, '#');
        const std::string row = "#" + std::string(benches, '=') + ".#";
        const StandingPlace place =
            stand({.legend = room_legend, .layers = {{}, {wall, row, wall}, {}}}, {2, 2, 2});
        EXPECT_EQ(place.found(), found) << benches;
        if (found) {
            EXPECT_EQ(place.iteration, 7);
        }
    }
}

TEST_F(Furnished, ALadderBelowIsAFloor) {
    const Plan shaft{.legend = room_legend, .layers = {{}, {"#L#"}, {"#.#"}, {"#.#"}}};
    EXPECT_EQ(stand(shaft, {2, 3, 1}).iteration, 0);
    // The same shaft without its ladder has nothing under y 3, as the ground is at y 1.
    const Plan hole{.legend = room_legend, .layers = {{}, {"#.#"}, {"#.#"}, {"#.#"}}};
    EXPECT_FALSE(stand(hole, {2, 3, 1}).found());
}

TEST_F(Furnished, StandingAndLyingPoseTheBody) {
    Walker walker{.object = game.spawn("wardrobe:dummy", {0, 0, 0})};
    ASSERT_TRUE(walker.object);
    // Set beforehand to show that standing up gives the bed free again.
    walker.trader_uses = Walker::BedUse{{1, 1, 1}, 0};

    EXPECT_EQ(interaction.stand_at(walker, {3, 4, 5}, 90), (Pos{3, 4, 5}));
    // The body is placed 0.55 above the position asked for, while the call returns that position
    // unchanged. The angle goes in as degrees and ends up as radians.
    EXPECT_EQ(walker.object->position(), (Vec3{3, 4.55, 5}));
    EXPECT_DOUBLE_EQ(walker.object->yaw(), std::numbers::pi / 2);
    EXPECT_EQ(walker.object->animation->frames, (FrameRange{0, 79}));
    EXPECT_EQ(walker.object->animation->speed, 30);
    EXPECT_EQ(walker.trader_does, "stand");
    EXPECT_FALSE(walker.trader_uses);

    const auto lying = interaction.sleep_on_bed(walker, {.pos = {10, 2, 10}, .p2 = 1});
    ASSERT_TRUE(lying);
    // The sleeper is moved half a node along the bed, toward lower x for a p2 of 1. The returned
    // place keeps the bed's height, and the object itself lies 1.1 higher.
    EXPECT_EQ(lying->pos, (Vec3{9.5, 2, 10}));
    EXPECT_EQ(walker.object->position(), (Vec3{9.5, 3.1, 10}));
    EXPECT_DOUBLE_EQ(walker.object->yaw(), std::numbers::pi / 2);
    // The first and last frame are the same, so the sleeper is held still.
    EXPECT_EQ(walker.object->animation->frames, (FrameRange{164, 164}));
    EXPECT_EQ(walker.trader_does, "sleep");
    ASSERT_TRUE(walker.trader_uses);
    EXPECT_EQ(walker.trader_uses->p2, 1);
    // Standing and lying together have asked for the texture once.
    EXPECT_THAT(game.package<Wardrobe>().calls, testing::ElementsAre("trader 0"));

    // Without a facing of its own, the bed's node tells it.
    game.set_node({20, 2, 20}, "beds:bed_top", 2);
    // The param2 of 2 read from the map moves the sleeper toward higher z and gives a yaw of 0.
    EXPECT_EQ(interaction.sleep_on_bed(walker, {.pos = {20, 2, 20}})->pos, (Vec3{20, 2, 20.5}));
    EXPECT_DOUBLE_EQ(walker.object->yaw(), 0);

    // Sitting comes first so that the frames differ from standing; an unknown name then falls back
    // to the standing ones.
    interaction.set_animation(walker, "sit");
    EXPECT_EQ(walker.object->animation->frames, (FrameRange{81, 148}));
    interaction.set_animation(walker, "dance");
    EXPECT_EQ(walker.object->animation->frames, (FrameRange{0, 79}));

    // A walker without an object cannot be posed, and both calls answer with nothing.
    Walker nobody;
    EXPECT_FALSE(interaction.stand_at(nobody, {0, 0, 0}));
    EXPECT_FALSE(interaction.sleep_on_bed(nobody, {}));
}

TEST_F(Furnished, ADoorOpensOnlyWhereItStandsInTheWay) {
    game.set_node({0, 0, 0}, "doors:door_wood_a", 0);
    game.set_node({0, 1, 0}, "doors:hidden", 0);
    // This walker has no object, so the side it comes from is told by its `pos`: from z -3 the way
    // to z 3 leads straight through the door.
    Walker walker{.pos = Vec3{0, 0, -3}};

    // Across it, along x, it is not in the way.
    interaction.open_door(walker, {0, 0, 0}, Pos{3, 0, 0});
    EXPECT_EQ(game.node({0, 0, 0}).name(), "doors:door_wood_a");
    EXPECT_FALSE(walker._door_pos);

    interaction.open_door(walker, {0, 0, 0}, Pos{0, 0, 3});
    // The name is kept to compare with later, so the test does not depend on which variant an open
    // door becomes.
    const std::string opened = game.node({0, 0, 0}).name();
    EXPECT_NE(opened, "doors:door_wood_a");
    EXPECT_EQ(walker._door_pos, (Pos{0, 0, 0}));

    // An open door is left open, and closing toggles it whatever it is.
    interaction.open_door(walker, {0, 0, 0}, Pos{0, 0, 3});
    EXPECT_EQ(game.node({0, 0, 0}).name(), opened);
    interaction.close_door(walker, Pos{0, 0, 0});
    EXPECT_EQ(game.node({0, 0, 0}).name(), "doors:door_wood_a");

    game.set_node({5, 0, 0}, "doors:gate_wood_closed", 0);
    // Closing a gate that is already shut leaves it shut, unlike the toggling of a door.
    interaction.close_door(walker, Pos{5, 0, 0});
    EXPECT_EQ(game.node({5, 0, 0}).name(), "doors:gate_wood_closed");
    // A gate opens even when no next position is given.
    interaction.open_door(walker, {5, 0, 0}, std::nullopt);
    EXPECT_EQ(game.node({5, 0, 0}).name(), "doors:gate_wood_open");
    EXPECT_EQ(walker._gate_pos, (Pos{5, 0, 0}));
    interaction.open_door(walker, {5, 0, 0}, std::nullopt);
    EXPECT_EQ(game.node({5, 0, 0}).name(), "doors:gate_wood_open");
    interaction.close_door(walker, Pos{5, 0, 0});
    EXPECT_EQ(game.node({5, 0, 0}).name(), "doors:gate_wood_closed");

    game.set_node({8, 0, 0}, "cottages:hatch_wood", 0);
    interaction.open_door(walker, {8, 0, 0}, std::nullopt);
    // A hatch shows its state in param2 and not in its name.
    EXPECT_NE(game.node({8, 0, 0}).param2, 0);
    // Closing without a position must be accepted too.
    interaction.close_door(walker, std::nullopt);
}

}  // namespace
}  // namespace tessalune::mob_world_interaction
