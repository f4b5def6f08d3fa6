/*
 * Follows Bob through sitting, lying and standing up on benches, beds and mats. Clicks drive the
 * sequence: the first sits him down, the second lets him lie if two fitting halves or mats are
 * side by side, and the next gets him up. Three things must stay in step through this: the
 * animation kept by the player API, the physics override that holds him still, and the seat the
 * cottages remember under his name. Death and the loss of the seat have to end all of it as well.
 */
#include "engine/physics/collision.h"
#include "mods/cottages/tests/cottages_test.h"
#include "mods/player_api/player_api.h"

namespace tessalune {
namespace {

// Helpers that read a player's state back from the different places where sitting leaves its mark.
struct Sitting : CottagesTest {
    std::string pose(SimulatedPlayer& player) {
        return game.package<player_api::PlayerApi>().get_animation(player.player())->animation;
    }
    // All three must be zero: with gravity left on, a player held above the floor would sink, and
    // speed or jump would let them leave the seat without getting up.
    bool pinned(SimulatedPlayer& player) {
        return player->physics_override->speed == 0 && player->physics_override->jump == 0 &&
               player->physics_override->gravity == 0;
    }
    /// The height of the player's own camera: the pose's eye height, moved by the first-person offset.
    double eye_level(SimulatedPlayer& player) {
        // The eye offset is given in mesh units, so it is divided down to nodes before it is added
        // to the position.
        return player->position().y + player->properties->eye_height +
               player->eye_offset->first_person.y / mesh_units_per_node;
    }
    void expect_at(SimulatedPlayer& player, Vec3 expected) {
        const Vec3 at = player->position();
        // The positions come from floating-point sums such as 0.4 and halves, so they are compared
        // with a tiny tolerance.
        EXPECT_NEAR(at.x, expected.x, 1e-9);
        EXPECT_NEAR(at.y, expected.y, 1e-9);
        EXPECT_NEAR(at.z, expected.z, 1e-9);
    }
    /// A bed at rotation 0: the foot at the spot, its head toward +z.
    void make_bed(int head_param2 = 0) {
        game.set_node(spot, "cottages:bed_foot", 0);
        game.set_node(spot.offset(0, 0, 1), "cottages:bed_head", head_param2);
    }
};

TEST_F(Sitting, OnABenchAndUpAgain) {
    game.set_node(spot, "cottages:bench", 1);
    bob.click(spot);
    EXPECT_EQ(pose(bob), "sit");
    EXPECT_TRUE(pinned(bob));
    // At rotation 1 the seat lies toward +x, so Bob is shifted 0.3 that way.
    expect_at(bob, {0.3, 0, 0});
    // Well above the seat, whose top is just below the middle of the node.
    EXPECT_GT(eye_level(bob), spot.y + 0.5);
    EXPECT_EQ(cottages.seat_of("bob"), spot);

    bob.click(spot);
    EXPECT_EQ(pose(bob), "stand");
    EXPECT_FALSE(pinned(bob));
    // Beside the bench, on the side of its seat.
    expect_at(bob, {1, -0.5, 0});
    EXPECT_EQ(cottages.seat_of("bob"), std::nullopt);

    // At param2 7 there is no shift, and Bob sits in the centre of the node.
    game.set_node(spot, "cottages:bench", 7);
    bob.click(spot);
    expect_at(bob, {0, 0, 0});
}

TEST_F(Sitting, GetsUpWhereThePlayerCanMove) {
    // Moves the player's collision box to where he is and asks whether it overlaps a node, the
    // condition for being able to walk off.
    const auto is_free = [&] {
        return !overlaps_nodes(game->world.map(), bob->properties->collision_box.moved(bob->position()));
    };
    // Bob must be standing beforehand, as the first click sits him down and the second lays him
    // down. A failed assertion leaves only this lambda, not the test around it.
    const auto lie_down = [&](Pos clicked) {
        bob.click(clicked);
        bob.click(clicked);
        ASSERT_EQ(pose(bob), "lay");
    };
    make_bed();
    lie_down(spot);
    bob.click(spot);
    EXPECT_TRUE(is_free());
    EXPECT_EQ(bob->position().y, -0.5) << "on the floor beside the bed";

    // Walls round the bed, but for a pit on one side and a floor on the other: the floor wins.
    game.fill({{-1, 0, -1}, {1, 1, 2}}, "default:stone");
    game.fill({{0, 1, 0}, {0, 1, 1}}, "air");
    make_bed();
    game.fill({{1, 0, 0}, {1, 1, 1}}, "air");
    // Starting at y = -1 takes the floor away too, which makes this side the pit; the opposite
    // side keeps its stone at -1.
    game.fill({{-1, -1, 0}, {-1, 1, 0}}, "air");
    // Puts Bob into the cleared side, so that he does not start out inside the new walls.
    bob.move_to({1, -0.5, 0});
    lie_down(spot);
    bob.click(spot);
    EXPECT_TRUE(is_free());
    expect_at(bob, {1, -0.5, 0});

    // Walled in while lying: onto the mattress, not into it.
    lie_down(spot.offset(0, 0, 1));
    game.fill({{1, 0, 0}, {1, 1, 1}}, "default:stone");
    game.fill({{-1, -1, 0}, {-1, 1, 0}}, "default:stone");
    bob.click(spot.offset(0, 0, 1));
    EXPECT_EQ(pose(bob), "stand");
    EXPECT_TRUE(is_free());
    expect_at(bob, Vec3(spot.offset(0, 0, 1)).offset(0, 0.3, 0));
}

TEST_F(Sitting, NeedsAPlayerWhoStandsStill) {
    game.set_node(spot, "cottages:bench");
    // Even this slight movement is enough to refuse the seat.
    bob->set_velocity({0, 0.0001, 0});
    bob.click(spot);
    EXPECT_EQ(pose(bob), "stand");
    // The refusal may be silent or say something else, but the greeting of a successful sit must
    // not be the last line.
    EXPECT_TRUE(bob.chat_lines.empty() || bob.chat_lines.back().find("Comftable") == std::string::npos);
}

TEST_F(Sitting, OnAWholeBedLeadsToLyingDown) {
    make_bed();
    // Either half leads to the same place, midway between the foot at z = 0 and the head at z = 1,
    // so the whole cycle is run from both.
    for (const Pos clicked : {spot, spot.offset(0, 0, 1)}) {
        bob.click(clicked);
        EXPECT_EQ(pose(bob), "sit");
        expect_at(bob, {0, 0.4, 0.5});
        EXPECT_EQ(bob.chat_lines.back(),
                  "Aaah! What a comftable bed. A second right-click will let you sleep.");
        bob.click(clicked);
        EXPECT_EQ(pose(bob), "lay");
        EXPECT_TRUE(pinned(bob));
        // Above the mattress, so that the sleeper sees the bed and can click it to get up.
        EXPECT_GT(eye_level(bob), spot.y + 0.3);
        EXPECT_EQ(bob.chat_lines.back(), "You lie down and take a nap. A right-click will wake you up.");
        bob.click(clicked);
        EXPECT_EQ(pose(bob), "stand");
        EXPECT_FALSE(pinned(bob));
        EXPECT_EQ(bob.chat_lines.back(), "That was enough sleep for now. You stand up again.");
    }
}

TEST_F(Sitting, OnlySitsOnHalfABed) {
    // Neither 1 nor 5 matches the foot's 0. Bob then sits over the foot alone, at z = 0 and not
    // 0.5, and the second click gets him up.
    for (const int head_param2 : {1, 5}) {
        make_bed(head_param2);
        bob.click(spot);
        EXPECT_EQ(bob.chat_lines.back(),
                  "Comftable, but not good enough for a nap. Right-click again if you want to get back up.");
        expect_at(bob, {0, 0.4, 0});
        bob.click(spot);
        EXPECT_EQ(pose(bob), "stand");
        EXPECT_EQ(bob.chat_lines.back(), "That was enough sitting around for now. You stand up again.");
    }
}

TEST_F(Sitting, LiesOnAnyTwoMatsSideBySide) {
    // A single mat behaves like half a bed: one click to sit, another to stand, which leaves Bob
    // ready for the next part.
    game.set_node(spot, "cottages:sleeping_mat_head", 3);
    bob.click(spot);
    EXPECT_EQ(bob.chat_lines.back(),
              "Comftable, but not good enough for a nap. Right-click again if you want to get back up.");
    bob.click(spot);
    // The last neighbour in the order -z, -x, +z, +x says which way the player lies.
    game.set_node(spot.offset(0, 0, -1), "cottages:straw_mat", 2);
    // The three mats have different rotations, 3, 2 and 1, and still count as neighbours. Of -z
    // and +x the latter comes last in the order, so Bob is placed at x = 0.5, halfway to it.
    game.set_node(spot.offset(1, 0, 0), "cottages:sleeping_mat", 1);
    bob.click(spot);
    EXPECT_EQ(bob.chat_lines.back(), "Aaah! What a comftable mat. A second right-click will let you sleep.");
    expect_at(bob, {0.5, 0, 0});
    bob.click(spot);
    EXPECT_EQ(pose(bob), "lay");
}

TEST_F(Sitting, NeedsRoomAboveToLieDownButNotToGetUp) {
    make_bed();
    // Blocks the space over the foot only, which is already enough for the bed to be refused.
    game.set_node(spot.above(), "stairs:slab_wood");
    bob.click(spot);
    EXPECT_EQ(pose(bob), "stand");
    EXPECT_EQ(bob.chat_lines.back(), "This place is too narrow for sleeping. At least for you!");

    game.set_node(spot.above(), "air");
    bob.click(spot);
    bob.click(spot);
    ASSERT_EQ(pose(bob), "lay");
    // Somebody builds over the sleeper, who can still get up.
    game.set_node(spot.above(), "default:torch");
    bob.click(spot);
    EXPECT_EQ(pose(bob), "stand");
    EXPECT_FALSE(pinned(bob));
}

// A click on the bed while seated on the bench changes the pose but not the place: Bob lies down
// at the bench, which also remains his seat.
TEST_F(Sitting, TurnsASitterOnABenchIntoASleeperWhereTheySit) {
    game.set_node(spot.offset(2, 0, 0), "cottages:bench");
    make_bed();
    bob.click(spot.offset(2, 0, 0));
    bob.click(spot);
    EXPECT_EQ(pose(bob), "lay");
    expect_at(bob, {2, 0, 0.3});
    EXPECT_EQ(cottages.seat_of("bob"), spot.offset(2, 0, 0));
    bob.click(spot.offset(2, 0, 0));
    EXPECT_EQ(pose(bob), "sit") << "a lying player sits down on a bench";
}

TEST_F(Sitting, EndsWhenTheSitterDiesOrTheSeatGoes) {
    game.set_node(spot, "cottages:bench");
    bob.click(spot);
    ASSERT_TRUE(pinned(bob));
    // Removing the node must free him at once, as no step is run before the checks.
    game.set_node(spot, "air");
    EXPECT_EQ(pose(bob), "stand");
    EXPECT_FALSE(pinned(bob));
    EXPECT_FALSE(game.package<player_api::PlayerApi>().is_attached("bob"));

    make_bed();
    bob.click(spot);
    bob.click(spot);
    ASSERT_EQ(pose(bob), "lay");
    // Death is dealt with during the step that follows, which releases him and forgets the seat
    // before he respawns.
    bob->set_hp(0);
    game.step();
    EXPECT_FALSE(pinned(bob));
    EXPECT_EQ(cottages.seat_of("bob"), std::nullopt);
    bob.respawn();
    game.step();
    EXPECT_EQ(pose(bob), "stand");
}

}  // namespace
}  // namespace tessalune
