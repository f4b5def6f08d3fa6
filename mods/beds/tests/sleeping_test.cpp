/*
 * Drives the beds package through simulated players: clicks on a bed and submitted forms go in,
 * and positions, animations, physics overrides, forms, chat lines, the clock and the spawn files
 * are read back. The fixture builds one bed and one player at midnight, and tests add further
 * players, beds or files as they need them. Clicking a bed toggles between lying down and getting
 * up, so the order of clicks within a test matters. The night skip waits on game time, so tests
 * step the world to reach it.
 */
#include "engine/core/files.h"
#include "engine/physics/collision.h"
#include "mods/beds/beds.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

using beds::Beds;

// The bottom half, which the tests click; the top half lies one node further along +z.
constexpr Pos bed{0, 0, 0};
// The time of day is a fraction of a day, so 0.5 is noon.
constexpr double midnight = 0;

/// A simple bed along +z on a stone floor, at night.
struct Sleeping : testing::Test {
    explicit Sleeping(const HarnessOptions& options = {.multiplayer = true}) : game(options) {
        // The floor nodes are centred at y -1, so their upper face, on which players stand, is at
        // y -0.5.
        game.fill({{-4, -1, -4}, {4, -1, 4}}, "default:stone");
        game.set_node(bed, "beds:bed_bottom", 0);
        game.set_node(bed + Pos{0, 0, 1}, "beds:bed_top", 0);
        game->clock.set_time_of_day(midnight);
    }

    // For a player who is already in the bed the same click gets them up again.
    void lie_down(SimulatedPlayer& player) { player.click(bed); }
    bool lies(SimulatedPlayer& player) { return beds.player.contains(player->player_name()); }

    // The world has to stay declared before the two references below, because their initialisers
    // use it.
    TestWorld game;
    Beds& beds = game.package<Beds>();
    SimulatedPlayer& ann = game.join("ann", Vec3{1, 0, 0});
};

TEST_F(Sleeping, ALyingPlayerIsHeldInTheBedAndGetsUpWhereTheyStood) {
    lie_down(ann);
    ASSERT_TRUE(lies(ann));
    // The sleeper is held midway between the two halves, at z 0 and z 1, hence z 0.5.
    EXPECT_EQ(ann->position(), (Vec3{0, 0.07, 0.5}));
    EXPECT_DOUBLE_EQ(ann->yaw(), pi);
    EXPECT_EQ(ann->animation->frames, (FrameRange{162, 166}));
    EXPECT_EQ(ann->physics_override->speed, 0);
    EXPECT_FALSE(ann->hud->flags.wielditem);
    EXPECT_FALSE(beds.can_dig(bed));
    // The respawn point is set on lying down, without waiting for the morning.
    EXPECT_EQ(beds.spawn.at("ann"), (Vec3{0, 0.07, 0.5}));

    lie_down(ann);
    EXPECT_FALSE(lies(ann));
    EXPECT_EQ(ann->position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(ann->animation->frames, (FrameRange{0, 79}));
    EXPECT_EQ(*ann->physics_override, PhysicsOverride{});
    EXPECT_TRUE(ann->hud->flags.wielditem);
    EXPECT_TRUE(beds.can_dig(bed));
}

TEST_F(Sleeping, ASleeperWhoseStandingPlaceIsBuiltOverGetsUpBesideTheBed) {
    lie_down(ann);
    ASSERT_TRUE(lies(ann));
    // Feet and head height are both blocked, so the remembered place at x 1 can no longer hold the
    // player.
    game.set_node({1, 0, 0}, "default:stone");
    game.set_node({1, 1, 0}, "default:stone");
    lie_down(ann);
    ASSERT_FALSE(lies(ann));
    EXPECT_FALSE(overlaps_nodes(game->world.map(), ann->properties->collision_box.moved(ann->position())));
    // The way out must end on the floor, not in the air or on top of the new stones.
    EXPECT_EQ(ann->position().y, -0.5);
    EXPECT_NE(ann->position().rounded(), (Pos{1, 0, 0}));
}

TEST_F(Sleeping, OnlyTheNightIsForSleeping) {
    // The cases pin the limits closely: 0.2 still counts as night and 0.21 no longer does, while
    // 0.805 is already night again.
    const std::pair<double, bool> times[] = {{0.2, true}, {0.805, true}, {0.5, false}, {0.21, false}};
    for (const auto& [time, may_sleep] : times) {
        game->clock.set_time_of_day(time);
        lie_down(ann);
        EXPECT_EQ(lies(ann), may_sleep) << time;
        // Each permitted case has to end out of bed, or the next click would get the player up
        // instead of trying to lie down.
        if (lies(ann)) {
            // Using a bed by day gets one up.
            game->clock.set_time_of_day(0.5);
            lie_down(ann);
            EXPECT_FALSE(lies(ann));
        }
    }
    EXPECT_EQ(ann.chat_lines.back(), "You can only sleep at night.");
}

TEST_F(Sleeping, AnOccupiedBedAMovingPlayerAndASeatedOneAreRefused) {
    auto& bob = game.join("bob", Vec3{-1, 0, 0});
    lie_down(bob);
    lie_down(ann);
    EXPECT_FALSE(lies(ann));
    EXPECT_EQ(ann.chat_lines.back(), "This bed is already occupied!");
    // Bob gets up, so the next refusal can come only from Ann's movement and not from an occupied
    // bed.
    lie_down(bob);

    Movement running = {ann->position(), {3, 0, 0}, 0, 0, {.right = true}};
    game->input.move(ann.player(), running);
    lie_down(ann);
    EXPECT_FALSE(lies(ann));
    EXPECT_EQ(ann.chat_lines.back(), "You have to stop moving before going to bed!");

    game.package<player_api::PlayerApi>().seat(bob.player(), {});
    // A seated player is turned away without a message, which shows as an unchanged number of chat
    // lines.
    const std::size_t lines = bob.chat_lines.size();
    lie_down(bob);
    EXPECT_FALSE(lies(bob));
    EXPECT_EQ(bob.chat_lines.size(), lines);
}

TEST_F(Sleeping, TheNightIsSkippedTwoSecondsAfterTheLastLiesDown) {
    auto& bob = game.join("bob", Vec3{-1, 0, 0});
    // Two players can sleep at the same time only with a second bed.
    game.set_node({3, 0, 0}, "beds:bed_bottom", 0);
    game.set_node({3, 0, 1}, "beds:bed_top", 0);
    lie_down(ann);
    EXPECT_NE(ann.form().find("1 of 2 players are in bed"), std::string::npos);
    bob.click({3, 0, 0});
    game.step(1);
    // Getting up in the meantime does not stop it.
    bob.submit({{"leave", "Leave Bed"}, {"quit", "true"}});
    // The wait runs from Bob's click: 1 + 0.9 = 1.9 seconds is still short of two, and the next
    // 0.2 takes it to 2.1.
    game.step(0.9);
    EXPECT_EQ(game->clock.time_of_day(), midnight);
    game.step(0.2);
    EXPECT_NEAR(game->clock.time_of_day(), 0.23, 1e-3);
    EXPECT_FALSE(lies(ann));
    EXPECT_NE(ann.form().find("Good morning."), std::string::npos);
}

TEST_F(Sleeping, WithoutNightSkipTheFormsCountAndNobodyGetsUp) {
    // The setting changes after the package was built, so it has to take effect without a restart.
    game->settings.set("enable_bed_night_skip", "false");
    lie_down(ann);
    // Three seconds is well past the two after which the night would otherwise be skipped.
    game.step(3);
    EXPECT_TRUE(lies(ann));
    EXPECT_EQ(game->clock.time_of_day(), midnight);
    EXPECT_NE(ann.form().find("1 of 1 players are in bed"), std::string::npos);
    // One of one is more than half, yet the button must stay away while skipping is disabled.
    EXPECT_EQ(ann.form().find("Force"), std::string::npos);
}

TEST_F(Sleeping, MoreThanHalfInBedMayForceTheMorning) {
    auto& bob = game.join("bob", Vec3{-1, 0, 0});
    // Cat only raises the count to three: one sleeper is then below half, and two are above it.
    game.join("cat", Vec3{-2, 0, 0});
    game.set_node({3, 0, 0}, "beds:bed_bottom", 0);
    game.set_node({3, 0, 1}, "beds:bed_top", 0);

    lie_down(ann);
    EXPECT_NE(ann.form().find("1 of 3 players are in bed"), std::string::npos);
    EXPECT_EQ(ann.form().find("Force night skip"), std::string::npos);
    // Pressed while it is not offered, it does nothing.
    ann.submit({{"force", "Force night skip"}});
    EXPECT_EQ(game->clock.time_of_day(), midnight);

    bob.click({3, 0, 0});
    // Ann did nothing here, so Bob's lying down has to refresh the forms of those already in bed.
    EXPECT_NE(ann.form().find("2 of 3 players are in bed"), std::string::npos);
    EXPECT_NE(ann.form().find("Force night skip"), std::string::npos);
    ann.submit({{"force", "Force night skip"}, {"quit", "true"}});
    // Forcing works at once: the world has not been stepped since the button was pressed.
    EXPECT_NEAR(game->clock.time_of_day(), 0.23, 1e-3);
    EXPECT_FALSE(lies(ann));
    EXPECT_FALSE(lies(bob));
}

TEST_F(Sleeping, WhenTheLastAwakePlayerLeavesTheOthersSleepThroughTheNight) {
    auto& bob = game.join("bob", Vec3{-1, 0, 0});
    lie_down(ann);
    // With Bob gone one of one is in bed, so the departure itself has to start the two-second
    // wait.
    game.leave(bob);
    game.step(2.1);
    EXPECT_NEAR(game->clock.time_of_day(), 0.23, 1e-3);
}

TEST_F(Sleeping, ASleeperWhoDiesStaysInTheBedAndRespawnsThere) {
    lie_down(ann);
    ann->set_hp(0);
    // Death ends the sleep but does not move the player back to where they stood.
    EXPECT_FALSE(lies(ann));
    EXPECT_EQ(ann->position(), (Vec3{0, 0.07, 0.5}));
    EXPECT_DOUBLE_EQ(ann->yaw(), pi);

    // The body is moved away first, so that the position after the respawn must come from the
    // stored point.
    ann->set_position({4, 0, 4});
    ann.respawn();
    EXPECT_EQ(ann->position(), (Vec3{0, 0.07, 0.5}));
    EXPECT_EQ(ann->physics_override->gravity, 1);
}

TEST_F(Sleeping, ASleeperWhoseBedGoesGetsUp) {
    lie_down(ann);
    // Only the top half is removed, although the player clicked the bottom one; losing either part
    // of the bed has to free the sleeper.
    game->world.remove_node(bed + Pos{0, 0, 1});
    EXPECT_FALSE(lies(ann));
    EXPECT_EQ(*ann->physics_override, PhysicsOverride{});
    EXPECT_EQ(ann->position(), (Vec3{1, 0, 0}));
}

TEST_F(Sleeping, SleepingInAProtectedBedKeepsTheOldRespawnPoint) {
    beds.spawn["ann"] = {4, 0, 4};
    // The protected box covers both halves and belongs to Bob, so Ann may sleep there but must not
    // gain a respawn point.
    game.protect({{-1, -1, -1}, {1, 1, 2}}, "bob");
    lie_down(ann);
    EXPECT_TRUE(lies(ann));
    EXPECT_EQ(beds.spawn.at("ann"), (Vec3{4, 0, 4}));
}

TEST_F(Sleeping, RespawnPointsOutliveARestartWithOneDecimal) {
    beds.spawn = {{"ann", {12.04, 9.07, -3.46}}};
    beds.save_spawns();
    const auto file = game->info.folder / "beds_spawns";
    // Each line holds the position, rounded to one decimal, and then the name: 9.07 becomes 9.1
    // and -3.46 becomes -3.5.
    EXPECT_EQ(read_file(file), "12.0 9.1 -3.5 ann\n");

    // The name is the whole rest of the line, blanks included, but without the carriage return; a
    // line that does not parse is skipped and the ones after it still load.
    replace_file(file, "12.0 9.1 -3.5 ann\nnonsense\n1 2 3 name with blanks\r\n");
    game.restart();
    const auto& spawn = game.package<Beds>().spawn;
    EXPECT_EQ(spawn.size(), 2);
    EXPECT_EQ(spawn.at("ann"), (Vec3{12, 9.1, -3.5}));
    EXPECT_EQ(spawn.at("name with blanks"), (Vec3{1, 2, 3}));
}

TEST_F(Sleeping, TheOlderSpawnFileIsTakenOverOnce) {
    const auto folder = game->info.folder;
    // The older format is one serialized table from player names to positions.
    replace_file(folder / "beds_player_spawns", serialize(Value::map({{"ann", Vec3{1, 2, 3}}})));
    game.restart();
    EXPECT_EQ(game.package<Beds>().spawn.at("ann"), (Vec3{1, 2, 3}));
    // The points are written in the newer format during loading, without waiting for the next
    // change.
    EXPECT_EQ(read_file(folder / "beds_spawns"), "1.0 2.0 3.0 ann\n");
    // Renaming the older file keeps a later start from reading it again over newer points.
    EXPECT_FALSE(std::filesystem::exists(folder / "beds_player_spawns"));
    EXPECT_TRUE(std::filesystem::exists(folder / "beds_player_spawns.backup"));
}

TEST_F(Sleeping, AnOlderSpawnFileWithoutATableLeavesTheNewerPoints) {
    const auto folder = game->info.folder;
    replace_file(folder / "beds_spawns", "1.0 2.0 3.0 ann\n");
    // Content that is no table must not replace the points already loaded, though the file is
    // still moved aside.
    replace_file(folder / "beds_player_spawns", "not a table");
    game.restart();
    EXPECT_EQ(game.package<Beds>().spawn.at("ann"), (Vec3{1, 2, 3}));
    EXPECT_EQ(read_file(folder / "beds_spawns"), "1.0 2.0 3.0 ann\n");
    EXPECT_TRUE(std::filesystem::exists(folder / "beds_player_spawns.backup"));
}

struct SleepingAlone : Sleeping {
    // Empty options leave out the multiplayer flag that the base fixture sets by default.
    SleepingAlone() : Sleeping({}) {}
};

TEST_F(SleepingAlone, NoFormIsShownButTheNightIsSkipped) {
    lie_down(ann);
    EXPECT_EQ(ann.form(), "");
    // The only player is also the last to lie down, so the wait starts with that click.
    game.step(2.1);
    EXPECT_NEAR(game->clock.time_of_day(), 0.23, 1e-3);
    EXPECT_FALSE(lies(ann));
}

struct SleepingWithoutBedRespawn : Sleeping {
    SleepingWithoutBedRespawn() : Sleeping({.settings = {"enable_bed_respawn=false"}}) {}
};

TEST_F(SleepingWithoutBedRespawn, TheBedIsNoRespawnPoint) {
    lie_down(ann);
    // The second click gets the player up, so the death happens outside the bed and only a stored
    // point could lead back to it.
    lie_down(ann);
    ann->set_hp(0);
    ann.respawn();
    EXPECT_NE(ann->position(), (Vec3{0, 0.07, 0.5}));
    EXPECT_FALSE(beds.has_respawn_point("ann"));
}

}  // namespace
}  // namespace tessalune
