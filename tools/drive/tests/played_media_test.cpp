#include <gmock/gmock.h>

#include "mods/game.h"
#include "tools/harness/harness.h"
#include "tools/harness/media_use.h"

namespace tessalune {
namespace {

using testing::Contains;
using testing::IsEmpty;

struct PlayedMedia : testing::Test {
    PlayedMedia() {
        game.fill({{-24, -2, -24}, {24, -2, 24}}, "default:stone");
        game.fill({{-24, -1, -24}, {24, -1, 24}}, "default:dirt_with_grass");
        game.fill({{-24, -1, 12}, {-12, -1, 24}}, "default:water_source");
    }

    /// Steps, and notes what every object is shown with at the end of each step, as players are sent it.
    void play(double seconds) {
        for (long step = std::lround(seconds / step_seconds); step > 0; --step) {
            game.step();
            for (const ObjectRef& object : game->objects.all()) {
                use.add_pose(*object);
            }
        }
    }

    Harness game{game_packages(), {.settings = {"time_speed=0"}}, [](LogLevel, std::string_view) {}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 0});
    MediaUse use;
};

// Every entity is put beside a player who walks, digs, builds, and clicks each of them with an empty hand,
// which boards what can be boarded; what the game then asks of its models, sounds and particle images must be
// there.
TEST_F(PlayedMedia, WhatAPlayedSceneAsksOfModelsSoundsAndParticlesIsThere) {
    // The monsters would fight her, and she has every one of them to visit.
    ann.grant("peaceful_player");
    // The banshee hunts whoever she senses, peaceful or not, and so would the wild dragons, whom no privilege
    // calms.
    ann->armor_groups.set("immortal", 1);
    const std::vector<std::string> kinds = game->objects.entity_names();
    ASSERT_FALSE(kinds.empty());
    std::vector<ObjectRef> spawned;
    for (std::size_t index = 0; index < kinds.size(); ++index) {
        const double angle = 2 * pi * double(index) / double(kinds.size());
        const bool swims = kinds[index].find("boat") != std::string::npos;
        const Vec3 place = swims ? Vec3{-18, -0.5, 18} : Vec3{8 * std::cos(angle), -0.5, 8 * std::sin(angle)};
        spawned.push_back(game.spawn(kinds[index], place));
    }
    // A horse that is ann's and saddled, as the world stores one, so that she rides it.
    const Value tame = Value::map({{"memory", Value::map({{"owner", "ann"}, {"saddled", true}})}});
    spawned.push_back(game.spawn("ferrowen:horse", {-8, -0.5, -8}, tame));
    play(3);

    ann.hold({.up = true});
    play(1);
    ann.hold({});
    ann.dig({2, -1, 2});
    ann.place("default:wood", {2, -1, 2});
    ann.place("default:torch", {3, 0, 3});
    for (const ObjectRef& object : spawned) {
        if (!object) {
            continue;
        }
        ann.move_to(object->position().offset(0, 0, 1.5));
        ann.wield("");
        ann.click(object);
        play(1);
        // Boats and carts are left by a second click, animals by sneaking.
        if (ann->parent()) {
            ann.click(ann->parent());
        }
        ann.hold({.sneak = true});
        play(0.2);
        ann.hold({});
    }
    ann.move_to({0, -0.5, 0});
    play(5);
    use.add_effects(ann);
    EXPECT_THAT(use.missing(), IsEmpty());
    EXPECT_THAT(game.take_faults(), IsEmpty());
    // The scene must have asked for something, or the check above proves nothing.
    const std::string body = ann->properties->mesh.substr(0, ann->properties->mesh.rfind('.')) + ".glb";
    ASSERT_TRUE(use.models().contains(body));
    EXPECT_THAT(use.models().at(body).frames.size(), testing::Ge(2U)) << "standing and walking";
    ASSERT_TRUE(use.models().contains("ferrowen_horse.glb"));
    EXPECT_THAT(use.models().at("ferrowen_horse.glb").bones, testing::IsSupersetOf({"Neck.CTRL", "Torso"}))
        << "the horse turns its head, and ann has ridden it";
    EXPECT_FALSE(ann.sounds.empty());
    EXPECT_FALSE(ann.particles.empty());
}

TEST_F(PlayedMedia, ABoneOrFramesThatAModelLacksAndAnUnbakedSoundAreReported) {
    const ObjectRef player = ann->ref();
    const std::string body = player->properties->mesh.substr(0, player->properties->mesh.rfind('.')) + ".glb";
    player->animation.set({.frames = {0, 79}});
    use.add_pose(*player);
    EXPECT_THAT(use.missing(), IsEmpty()) << "standing is a clip of the player's model";

    player->animation.set({.frames = {9000, 9001}});
    player->bone_overrides.edit()["Tail.CTRL"] = {};
    use.add_pose(*player);
    use.add_sound("no_such_sound");
    const ObjectRef mount = game.spawn("boats:boat", {3, -0.5, 0});
    ASSERT_TRUE(mount);
    player->attach_to(*mount, "no_such_bone");
    use.add_pose(*player);
    const std::vector<std::string> missing = use.missing();
    EXPECT_THAT(missing, Contains("no_such_sound"));
    EXPECT_THAT(missing, Contains(body + ": frames 9000-9001"));
    EXPECT_THAT(missing, Contains(body + ": bone Tail.CTRL"));
    EXPECT_THAT(missing, Contains("boats_boat.glb: bone no_such_bone"));
}

}  // namespace
}  // namespace tessalune
