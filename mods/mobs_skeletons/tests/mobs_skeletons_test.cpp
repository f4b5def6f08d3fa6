/*
 * Runs the skeletons in a small simulated world: a stone floor, one player and a clock that stands
 * still, so a test picks day or night and it stays so. The tests compare the registered
 * definitions with expected numbers, then step the world to watch light, arrows, old names and
 * spawning at work. Derived fixtures differ only in the settings they pass, because settings must
 * be in place before the packages load.
 */
#include "mods/mobs_skeletons/mobs_skeletons.h"
#include "mods/mobs/arrows.h"
#include "tools/testing/test_world.h"

namespace tessalune::mobs_skeletons {
namespace {

using mobs::MobClass;
using mobs::MobFields;

struct SkeletonsTest : testing::Test {
    // The floor's top node is at -1 and its surface at -0.5, which is the height where ann stands.
    explicit SkeletonsTest(std::vector<std::string> settings = {}) : game(options(std::move(settings))) {
        game.fill({{-16, -4, -16}, {16, -1, 16}}, "default:stone");
    }
    // Static, because it runs before any member of the fixture exists.
    static HarnessOptions options(std::vector<std::string> settings) {
        // Stops the clock only. The damage formula reads i_timeSpeed instead, and so still works
        // with 72 unless a test sets that.
        settings.push_back("time_speed=0");
        return {.settings = std::move(settings)};
    }

    // Must stay the first member: the references below are initialized from it in order of
    // declaration.
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -12});
    mobs::Mobs& mobs = game.package<mobs::Mobs>();
    MobsSkeletons& skeletons = game.package<MobsSkeletons>();
};

TEST_F(SkeletonsTest, ThreeKindsShareABodyAndDifferInArms) {
    for (const char* name : {"mobs_skeletons:skeleton", "mobs_skeletons:skeleton_archer",
                             "mobs_skeletons:skeleton_archer_dark"}) {
        const mobs::MobDef& def = *mobs.find_mob(name);
        EXPECT_EQ(def.type, "monster") << name;
        // Ten either side of a player's full health of 20.
        EXPECT_EQ(def.hp_min, 10);
        EXPECT_EQ(def.hp_max, 30);
        EXPECT_EQ(def.collisionbox, (Box{-0.3, 0, -0.3, 0.3, 1.7, 0.3}));
        // Half of LIGHT_MAX, and below it one more than LIGHT_MAX, so this pins that constant at
        // 14.
        EXPECT_EQ(def.light_damage_min, 7);
        EXPECT_EQ(def.light_damage_max, 15);
        EXPECT_EQ(def.view_range, 16);
        EXPECT_EQ(mobs.spawning_mobs.at(name).aoc, 2);
        EXPECT_EQ(game->content.item(name).inventory_image, "default_grass.png");
        EXPECT_TRUE(game->content.find_item(std::string(name) + "_set"));
    }
    const mobs::MobDef& sword = *mobs.find_mob("mobs_skeletons:skeleton");
    EXPECT_EQ(sword.attack_type, "dogfight");
    EXPECT_EQ(sword.damage, 7);
    EXPECT_TRUE(sword.animation->find("punch"));
    EXPECT_EQ(sword.sounds->attack, "mobs_skeletons_slash_attack");

    const mobs::MobDef& dark = *mobs.find_mob("mobs_skeletons:skeleton_archer_dark");
    EXPECT_EQ(dark.attack_type, "shoot");
    EXPECT_EQ(dark.damage, 2);
    EXPECT_EQ(dark.arrow, "mobs_skeletons:arrow");
    EXPECT_EQ(dark.shoot_interval, 1.5);
    // Without a sword there is no punch clip; the archers have "shoot" for their attack.
    EXPECT_FALSE(dark.animation->find("punch"));
    EXPECT_EQ(dark.texture_list,
              (mobs::TextureSets{{"mobs_skeleton_bow.png", "mobs_skeletons_skeleton_archer_dark.png",
                                  "mobs_skeletons_skeleton_archer_dark_overlay.png"}}));
    EXPECT_TRUE(game.logged("[Mod] Mobs Skeletons [v0.2.0] loaded."));
}

// A pass comes once a second and takes 4.8 of 20 health, so four passes leave 0.8 and the fifth
// kills.
TEST_F(SkeletonsTest, LightTakesAllItsHealthInFivePassesAndDarkNothing) {
    game.fill({{-3, 0, -3}, {3, 3, 3}}, "air");
    MobClass& skeleton =
        *game.spawn("mobs_skeletons:skeleton", {0, 0, 0}, Value::map({{"health", 20}})).as<MobClass>();
    EXPECT_DOUBLE_EQ(skeleton.value(&MobFields::light_damage), 4.8) << "0.24 of its health at 72";
    EXPECT_EQ(skeleton.value(&MobFields::fall_damage), 0);
    EXPECT_EQ(skeleton.value(&MobFields::floats), 0);

    // Midnight is set before this second skeleton spawns, so that no pass in daylight can touch
    // it.
    game->clock.set_time_of_day(0);
    MobClass& night =
        *game.spawn("mobs_skeletons:skeleton", {2, 0, 0}, Value::map({{"health", 20}})).as<MobClass>();
    game.step(6);
    EXPECT_EQ(night.health_value(), 20) << "no harm in the dark";

    game->clock.set_time_of_day(0.5);
    // The mob is removed later in this test, which leaves the plain reference night unusable; an
    // ObjectRef turns false instead.
    const ObjectRef day = night.ref();
    game.step(4.1);
    EXPECT_TRUE(day) << "four passes leave a fifth of it";
    // Long enough for the fifth pass and for the death clip of about 0.67 seconds, after which the
    // body is removed.
    game.step(2);
    EXPECT_FALSE(day) << "the fifth takes the rest";
}

struct SlowDaySkeletonsTest : SkeletonsTest {
    SlowDaySkeletonsTest() : SkeletonsTest({"i_timeSpeed=0"}) {}
};

// 30 health over 300 real seconds makes 0.1 a second.
TEST_F(SlowDaySkeletonsTest, ATimeSpeedOfNoneCountsAsOne) {
    MobClass& skeleton =
        *game.spawn("mobs_skeletons:skeleton", {0, 0, 0}, Value::map({{"health", 30}})).as<MobClass>();
    EXPECT_DOUBLE_EQ(skeleton.value(&MobFields::light_damage), 0.1);
}

TEST_F(SkeletonsTest, TheArrowHitsForSixAndStopsAtAWall) {
    // Spawns a bare arrow with no archer behind it, so the launched mark and the speed of 35 are
    // set by hand. The returned reference turns false once the arrow is gone.
    const auto shoot = [&](Vec3 from, Vec3 to) {
        ObjectRef arrow = game.spawn("mobs_skeletons:arrow", from);
        auto& flying = *arrow.as<mobs::Arrow>();
        flying.launched = true;
        flying.set_velocity(direction(from, to) * 35);
        return arrow;
    };
    ann->set_hp(20);
    // The target is one above ann's feet, at 0.5, so the arrow flies level. It covers the 8 nodes
    // in about 0.23 seconds, well within the half second stepped.
    const ObjectRef first = shoot({0, 0.5, -4}, ann->position().offset(0, 1, 0));
    game.step(0.5);
    EXPECT_FALSE(first);
    EXPECT_EQ(ann->hp(), 14);

    // One node thick and halfway between the arrow's start and ann, across the line of flight.
    game.fill({{-2, -1, -8}, {2, 3, -8}}, "default:stone");
    const ObjectRef second = shoot({0, 0.5, -4}, ann->position().offset(0, 1, 0));
    game.step(0.5);
    EXPECT_FALSE(second);
    EXPECT_EQ(ann->hp(), 14) << "the wall stops it";
}

TEST_F(SkeletonsTest, OldNamesWakeAsTheNewOnes) {
    EXPECT_EQ(game->content.resolve("mobs:dark_skeleton_archer"), "mobs_skeletons:skeleton_archer_dark");
    // The saved health and name tag have to survive the change of name as well.
    game.spawn("mobs:skeleton_archer", {0, 0, 0}, Value::map({{"health", 13}, {"nametag", "Rattle"}}));
    // An assertion that ends the test, since front() below needs a list that is not empty.
    ASSERT_THAT(game.entities("mobs_skeletons:skeleton_archer"), testing::SizeIs(1));
    auto& archer = *game.entities("mobs_skeletons:skeleton_archer").front().as<MobClass>();
    EXPECT_EQ(archer.health_value(), 13);
    EXPECT_EQ(archer.properties->nametag, "Rattle");
    EXPECT_THAT(game.entities("mobs:skeleton_archer"), testing::IsEmpty());
}

// A setting named after a mob overrides its registered spawning: 1 lets every suitable node pass
// the chance, and 0 turns spawning off, as the log line checked below confirms.
struct EagerSkeletonsTest : SkeletonsTest {
    EagerSkeletonsTest()
        : SkeletonsTest({"mobs_skeletons:skeleton=1", "mobs_skeletons:skeleton_archer=0",
                         "mobs_skeletons:skeleton_archer_dark=0,5"}) {}
};

TEST_F(EagerSkeletonsTest, TheyComeOutOnStoneAwayFromPlayersTwoOfAKindAtMost) {
    EXPECT_TRUE(game.logged("[mobs] mobs_skeletons:skeleton_archer has spawning disabled"));
    // Skeletons come out in the dark, and the stopped clock keeps it midnight for both waits.
    game->clock.set_time_of_day(0);
    // Nodes are tried every 30 seconds, so 35 is sure to hold one round.
    ASSERT_TRUE(game.step_until([&] { return game.entities("mobs_skeletons:skeleton").size() == 2; }, 35));
    for (const ObjectRef& skeleton : game.entities("mobs_skeletons:skeleton")) {
        // Where they came out, give or take the step that they have walked since.
        EXPECT_GE(distance(skeleton->position(), ann->position()), 11.5);
    }
    // Another round passes with two already there, which shows that the limit holds and not merely
    // that time was short.
    game.step(35);
    EXPECT_THAT(game.entities("mobs_skeletons:skeleton"), testing::SizeIs(2));
    EXPECT_THAT(game.entities("mobs_skeletons:skeleton_archer"), testing::IsEmpty());
}

}  // namespace
}  // namespace tessalune::mobs_skeletons
