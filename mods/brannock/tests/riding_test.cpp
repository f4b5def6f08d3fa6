/*
 * Seats a player on a horse and checks what the held keys do to it, and what is undone when the
 * ride ends. The fixture mounts the rider before each test, so the test bodies begin with a seated
 * rider. They then set the keys, step the world and read the horse's velocity, animation and
 * status or the player's properties. Keys stay held until the next hold() call replaces them.
 */
#include <numbers>

#include "mods/brannock/tests/fold.h"

namespace tessalune::brannock {
namespace {

struct Riding : Meadow {
    // The horse, a member, is spawned before this body runs. mount() returns false here, yet the
    // first test finds the rider seated, so false doesn't mean that the ride was refused.
    Riding() {
        ann.move_to({0, -0.5, -1});
        game.step(0.5);
        EXPECT_FALSE(mount(horse, ann.player()));
        game.step(0.3);
    }

    // Leaves out the vertical part, so a fall or a leap doesn't count as speed.
    double speed() const { return horse.velocity().with_y(0).length(); }

    Creature& horse = spawn("fold:horse");
};

TEST_F(Riding, TheRiderIsSeatedAsTheDefinitionSays) {
    EXPECT_EQ(ann->parent(), horse.ref());
    EXPECT_EQ(horse.status, "ridden");
    EXPECT_FALSE(ann->properties->pointable);
    EXPECT_EQ(ann->properties->visual_size, (Vec3{0.8, 0.8, 0.8}));
    EXPECT_EQ(ann->eye_offset->first_person, (Vec3{0, 3, 0}));
    // Turned a quarter on it, the rider looks a quarter away from its heading.
    EXPECT_NEAR(std::remainder(horse.yaw() - std::numbers::pi / 2 - ann->yaw(), 2 * std::numbers::pi), 0,
                1e-6);
}

TEST_F(Riding, ForwardDrivesWhereTheRiderLooksAndReleasingCoastsToAStop) {
    ann.look({1, 0, 0});
    ann.hold({.up = true});
    game.step(1);
    EXPECT_NEAR(speed(), 6, 1e-6);
    EXPECT_GT(horse.velocity().x, 5.9) << "it turned to the look";
    EXPECT_EQ(horse.anim, "walk");

    ann.hold({});
    game.step();
    // Coasting keeps three quarters of the speed a step: 6 * 0.75 = 4.5, then 4.5 * 0.75 = 3.375.
    // Multiplying alone would leave a small rest after 2 s, so the exact 0 below needs a cut-off.
    EXPECT_NEAR(speed(), 4.5, 1e-6);
    game.step();
    EXPECT_NEAR(speed(), 3.375, 1e-6);
    game.step(2);
    EXPECT_EQ(speed(), 0);
    EXPECT_EQ(horse.anim, "stand");
}

TEST_F(Riding, BackwardReversesOnTheGroundAndJumpLeaps) {
    // Taken before the drive, so that the sign of the dot product tells backward from forward.
    const Vec3 facing = yaw_to_dir(horse.yaw());
    ann.hold({.down = true});
    game.step(0.5);
    EXPECT_NEAR(speed(), 1.5, 1e-6);
    EXPECT_LT(dot(horse.velocity(), facing), 0) << "backwards along its facing";
    EXPECT_EQ(horse.anim, "walk_reverse");

    ann.hold({.jump = true});
    // Stops at the first rising step, before gravity has taken much of the leap's speed.
    game.step_until([&] { return horse.velocity().y > 0; }, 1);
    EXPECT_NEAR(horse.velocity().y, 6, 0.5) << "jump_height and 4";
}

TEST_F(Riding, SneakingSetsTheRiderDownAndFreesTheCreature) {
    // Read while still seated, since the dismount moves the player: one node along both x and z.
    const Vec3 seated_at = ann->position();
    ann.hold({.sneak = true});
    game.step();
    ann.hold({});
    game.step(0.3);
    EXPECT_FALSE(ann->parent());
    EXPECT_TRUE(ann->properties->pointable);
    EXPECT_EQ(ann->properties->visual_size, (Vec3{1, 1, 1}));
    EXPECT_EQ(*ann->eye_offset, EyeOffset{});
    EXPECT_NEAR(ann->position().x, seated_at.x + 1, 0.3);
    EXPECT_NEAR(ann->position().z, seated_at.z + 1, 0.3);
    EXPECT_FALSE(horse.driver);
    EXPECT_EQ(horse.status, "");
    EXPECT_FALSE(horse.is_removed());
}

TEST_F(Riding, ARiderWhoDiesIsTakenOffAndTheCreatureFreed) {
    ann->set_hp(0);
    game.step(0.2);
    EXPECT_FALSE(ann->parent());
    EXPECT_TRUE(ann->properties->pointable);
    EXPECT_FALSE(horse.driver);
    // A missing memory would read as "?", so this can't pass merely because nothing was
    // remembered.
    EXPECT_EQ(horse.recall("status").text_or("?"), "");
}

}  // namespace
}  // namespace tessalune::brannock
