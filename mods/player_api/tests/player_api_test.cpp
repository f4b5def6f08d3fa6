/*
 * Drives the package through a test world: players hold keys, sit, die, get moved or leave, the
 * game is stepped, and the tests read back the animation, body and physics that were set. Revision
 * counters show whether a value was set anew, even where its content looks the same. The seating
 * tests count calls of on_release and compare the player's state before and after.
 */
#include "mods/player_api/player_api.h"

#include "tools/testing/test_world.h"

namespace tessalune::player_api {
namespace {

// Built afresh for each test, in the order of declaration: the world has to exist before the
// package and the player are taken from it.
struct PlayerApiTest : testing::Test {
    // The adapter for armour brings a model and a chooser of its own.
    TestWorld game{{}, game_without({"haubrel_flyswim"})};
    PlayerApi& api = game.package<PlayerApi>();
    SimulatedPlayer& ann = game.join("ann");
};

// Each case relies on hold() replacing the keys of the one before: with `down` left over, digging
// would show the frames for digging on the move, 200 to 219, and not 189 to 198. Sneaking halves
// the speed from 30 to 15, walking or standing.
TEST_F(PlayerApiTest, KeysAndHealthChooseTheAnimation) {
    const std::pair<Controls, Animation> cases[] = {
        {{.left = true}, {{168, 187}, 30}},
        {{.up = true, .sneak = true}, {{168, 187}, 15}},
        {{.down = true, .place = true}, {{200, 219}, 30}},
        {{.dig = true}, {{189, 198}, 30}},
        {{.sneak = true}, {{0, 79}, 15}},
    };
    for (const auto& [keys, animation] : cases) {
        ann.hold(keys);
        game.step();
        EXPECT_EQ(*ann->animation, animation);
    }

    ann->set_hp(0);
    game.step();
    EXPECT_EQ(*ann->animation, (Animation{{162, 166}, 30}));
    EXPECT_EQ(ann->properties->eye_height, 0.3);
    // An empty range means that the client has no walk of its own to play while dead; respawning
    // has to bring it back.
    EXPECT_EQ(ann->local_animation->walk, FrameRange{});

    ann.respawn();
    game.step();
    EXPECT_EQ(ann->properties->eye_height, 1.47);
    EXPECT_EQ(ann->local_animation->walk, (FrameRange{168, 187}));
}

// The first step lets the initial setup settle, so that the revisions read after it count only
// later changes.
TEST_F(PlayerApiTest, OnlyWhatChangesIsSentAgain) {
    game.step();
    const auto animation = ann->animation.revision();
    const auto body = ann->properties.revision();
    const auto local = ann->local_animation.revision();
    game.step();
    game.step();
    EXPECT_EQ(ann->animation.revision(), animation) << "standing still sends nothing";

    // Walking shares the standing box and eyes, and the player's own screen keeps animating itself.
    ann.hold({.up = true});
    game.step();
    game.step();
    // Two steps but one new revision, since the second finds the walk already set.
    EXPECT_EQ(ann->animation.revision(), animation + 1);
    EXPECT_EQ(ann->properties.revision(), body);
    EXPECT_EQ(ann->local_animation.revision(), local);

    api.set_animation(ann.player(), "sit");
    EXPECT_EQ(ann->properties->eye_height, 0.8);
    // Sitting lowers the eyes from 1.47 to 0.8 and stops the client's own choice, so the body and
    // the local animation each go up by exactly one.
    EXPECT_EQ(ann->properties.revision(), body + 1);
    EXPECT_EQ(ann->local_animation.revision(), local + 1);
}

TEST_F(PlayerApiTest, AnUnknownModelIsASpriteAndTexturesAreThePlayersOwn) {
    api.set_texture(ann.player(), 0, "player.png");
    EXPECT_EQ(ann->properties->textures[0], "player.png");
    // The player's list has to be a copy: changing it must leave the registered model, which
    // others use, as it was.
    EXPECT_EQ(api.registered_models().at("character.b3d").textures[0], "character.png");

    api.set_model(ann.player(), "nobody.b3d");
    game.step();
    EXPECT_EQ(ann->properties->visual, Visual::upright_sprite);
    EXPECT_EQ(ann->properties->eye_height, 1.625);
}

TEST_F(PlayerApiTest, ASeatedPlayerKeepsThePoseAndIsNotPushed) {
    // Bob stands on the +x side, so his knock drives ann towards -x, the sign that the last check
    // looks for.
    auto& bob = game.join("bob", Vec3{1, 0, 0});
    api.seat(ann.player(), {});
    // Without the seat, this key would replace the sitting frames with the walk at the next step.
    ann.hold({.up = true});
    bob.punch(ann->ref());
    game.step();
    EXPECT_EQ(ann->animation->frames, (FrameRange{81, 160}));
    EXPECT_EQ(ann->physics_override->speed, 0);
    EXPECT_EQ(ann.push, Vec3{});

    api.release(ann.player());
    game.step(1);
    bob.punch(ann->ref());
    EXPECT_EQ(*ann->physics_override, PhysicsOverride{});
    EXPECT_LT(ann.push.x, 0);
}

TEST_F(PlayerApiTest, EveryWayOutOfASeatIsReportedOnce) {
    int releases = 0;
    ObjectRef vehicle;
    // Leaving comes last because ann is gone afterwards. `vehicle` is captured by reference, so
    // the second way removes the item of its own round.
    const std::function<void()> ways_out[] = {
        [&] { api.seat(ann.player(), {}); },
        [&] { vehicle.as<Entity>()->remove(); },
        [&] { ann->set_hp(0); },
        [&] { game.leave(ann); },
    };
    for (const auto& way_out : ways_out) {
        releases = 0;
        vehicle = game->objects.add_item({}, "default:dirt");
        // Also ends the seat that the first way out leaves behind; that one has no callback, so it
        // adds nothing to the count.
        api.seat(ann.player(), {.vehicle = vehicle, .on_release = [&](Player&) { ++releases; }});
        way_out();
        game.step();
        EXPECT_EQ(releases, 1);
    }
}

TEST_F(PlayerApiTest, APlayerHeldWithoutAVehicleIsFreedWhenMovedAwayAsByATeleport) {
    int releases = 0;
    api.seat(ann.player(), {.on_release = [&](Player&) { ++releases; }});
    const Vec3 seat = ann->position();
    // This step records where she is held. The move that follows is about 0.64 nodes from there,
    // within the limit of 2, while the later one of 40 is beyond it.
    game.step();
    // Settling onto the seat is no way out.
    ann->set_position(seat.offset(0.5, 0.4, 0));
    game.step();
    EXPECT_TRUE(api.is_attached("ann"));
    EXPECT_EQ(releases, 0);

    ann->set_position(seat.offset(40, 0, 0));
    game.step();
    EXPECT_FALSE(api.is_attached("ann"));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(*ann->physics_override, PhysicsOverride{});
}

TEST_F(PlayerApiTest, ARiderIsScaledAndUnpointableUntilReleasedHoweverThatComes) {
    // Read once before the loop, so the second round would also notice a first round that failed
    // to restore the size.
    const Vec3 size = ann->properties->visual_size;
    const std::function<void()> ways_out[] = {
        [&] { api.release(ann.player()); },
        [&] { ann->set_hp(0); },
    };
    for (const auto& way_out : ways_out) {
        const ObjectRef mount = game->objects.add_item({}, "default:dirt");
        api.seat(ann.player(), {.vehicle = mount, .visual_size = Vec3{0.5, 0.5, 0.5}, .pointable = false});
        EXPECT_EQ(ann->properties->visual_size, (Vec3{0.5, 0.5, 0.5}));
        EXPECT_FALSE(ann->properties->pointable);
        way_out();
        // No step is taken in between, so dying has to release the rider at once and not at the
        // next check.
        EXPECT_EQ(ann->properties->visual_size, size);
        EXPECT_TRUE(ann->properties->pointable);
        ann.respawn();
        game.step();
    }
}

}  // namespace
}  // namespace tessalune::player_api
