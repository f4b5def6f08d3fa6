/*
 * Drives animals step by step to check flying, punching, clinging, head tracking, mounting and the
 * links to owners, name tags and other mob frameworks. A small package adds birds and dogs without
 * utilities, so nothing competes with the test for control of them. An action function such as
 * action_punch stores a callable on the animal; the test calls it once per step until it returns
 * true, then steps the world so that velocities take effect. Results are read from the animal's
 * fields and the player's health.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "mods/player_api/player_api.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

/// A creature of another framework.
class Ghoul : public Entity, public Mob {
public:
    // The one thing that sets a ghoul apart here: its framework differs from that of the animals,
    // which decides whether a punch is passed on to the owner's pets. Otherwise it has no owner
    // and no rider.
    Framework framework() const override { return Framework::gantrell; }
    std::string owner_name() const override { return {}; }
    ObjectRef current_rider() const override { return {}; }
    bool on_punch(const Punch&) override { return true; }
};

/// Animals without utilities, so that a test moves them by hand; a loyal hound; and a ghoul.
class Aviary : public Package {
public:
    explicit Aviary(const Services& services) : Package(services) {
        objects.register_entity<Ghoul>("aviary:ghoul");
        // The animals are registered only once the packages are loaded, because that needs the
        // Ferrowen package to be there. The ghoul needs nothing from it and is registered at once.
        schedule.on_loaded.add([this] {
            auto& package = packages.get<Ferrowen>();
            package.register_animal<Animal>(
                "aviary:bird",
                {.damage = 2,
                 .speed = 4,
                 .max_fall = 0,
                 .hitbox = {0.3, 0.4},
                 .animations = {{"fly", {.frames = {1, 20}, .speed = 30}},
                                {"fly_punch", {.frames = {30, 60}, .speed = 30}},
                                {"punch_aoe", {.frames = {161, 180}, .speed = 30}}}},
                {.head_data = HeadData{.offset = {0, 0.5, 0}, .pitch_correction = 10}});
            package.register_animal<Animal>("aviary:hound", {}, {.assist_owner = true});
            package.register_animal<Animal>("aviary:lapdog", {}, {});
        });
    }
};

struct Flight : testing::Test {
    Flight() { game->clock.set_time_of_day(0.5); }

    /// Hovering where it is put.
    Animal& spawn(std::string_view name, Vec3 pos) {
        // The object stays with the world, and the reference is good only while it lives there.
        // Gravity is switched off so that the animal stays where it is put; tests on the ground
        // call set_gravity() to bring it back.
        Animal& animal = *game.spawn(name, pos).as<Animal>();
        animal.set_gravity(0);
        return animal;
    }

    // Adds the Aviary package to the game the world is made from.
    TestWorld game{{.settings = {"time_speed=0"}}, game_with(package_entry<Aviary>("aviary"))};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 10, 0});
};

TEST_F(Flight, TheSimpleFlightArrivesWithinOneAndAThirdOfItsBoxAndHalts) {
    Animal& bird = spawn("aviary:bird", {20, 10, 0});
    const Vec3 goal = {20, 10, 3};
    double last_distance = distance(bird.position(), goal);
    bool has_arrived = false;
    for (int step = 0; step < 100 && !has_arrived; ++step) {
        // Measured before the call, because move_to judges arrival from where the bird is then;
        // the step afterwards could change the distance.
        last_distance = distance(bird.position(), goal);
        has_arrived = bird.move_to(goal, fly_simple, 1);
        game.step();
    }
    ASSERT_TRUE(has_arrived);
    // The bird's hitbox numbers 0.3 and 0.4 give 0.5 as the root of the sum of their squares, so
    // the limit is 0.665.
    EXPECT_LT(last_distance, 1.33 * 0.5);
    // Arriving must also clear the movement function, or the bird would go on moving.
    EXPECT_FALSE(bird.movement_data.func) << "it halted";
    EXPECT_EQ(bird.movement_data.gravity, 0) << "and stays aloft";
}

TEST_F(Flight, AFlierOnTheGroundIsLiftedOffIt) {
    game.fill({{10, -1, -5}, {30, -1, 5}}, "default:stone");
    Animal& bird = spawn("aviary:bird", {20, -0.5, 0});
    // Lets the bird settle, so that it is known to touch the ground before it is told to fly.
    bird.set_gravity();
    game.step(0.5);
    ASSERT_TRUE(bird.touching_ground);
    bird.move_to({20, -0.5, 5}, fly_simple, 1);
    // The lift is set within the call itself, before the world has stepped.
    EXPECT_DOUBLE_EQ(bird.velocity().y, 2);
    game.step(0.3);
    bird.move_to({20, -0.5, 5}, fly_simple, 1);
    EXPECT_FALSE(bird.touching_ground);
}

TEST_F(Flight, APunchOutOfReachLeapsOnceAndEndsAfterTwoSeconds) {
    game.fill({{10, -1, -5}, {30, -1, 5}}, "default:stone");
    Animal& bird = spawn("aviary:bird", {20, -0.5, 0});
    bird.set_gravity();
    // Four nodes away, beyond the reach of the punch, so the action can end only by its time and
    // the player keeps full health.
    ann.move_to({20, -0.5, 4});
    game.step(0.5);
    action_punch(bird, ann->ref());
    int runs = 0, leaps = 0;
    for (bool done = false; !done && runs < 100; ++runs) {
        // The rise is taken across the action's call alone, so that gravity, which acts during the
        // world's step, doesn't blur it. A jump of more than 1.5 within one call counts as a leap.
        const double rise = bird.velocity().y;
        done = (*bird.get_action())();
        leaps += bird.velocity().y - rise > 1.5;
        game.step();
    }
    EXPECT_NEAR(runs * step_seconds, 2, 0.1);
    EXPECT_EQ(leaps, 1);
    EXPECT_EQ(ann->hp(), player_hp_max);
}

TEST_F(Flight, AnAreaPunchLastsItsAnimationAndStrikesOnceInItsSecondHalf) {
    Animal& bird = spawn("aviary:bird", {0, 10, 0.5});
    action_punch_aoe(bird, ann->ref());
    std::vector<double> struck_at;
    double elapsed = 0;
    for (bool done = false; !done && elapsed < 2;) {
        // Health is read just before each call, so a drop is put down to that call and its time.
        const int hp = ann->hp();
        done = (*bird.get_action())();
        elapsed += bird.dtime;
        if (ann->hp() < hp) {
            struck_at.push_back(elapsed);
        }
        game.step();
    }
    // Frames 161 to 180 are 19 frames at 30 per second, about 0.63 seconds. The strike must fall
    // after half of that, about 0.32, and happen once.
    EXPECT_NEAR(elapsed, 19.0 / 30, step_seconds);
    ASSERT_EQ(struck_at.size(), 1u);
    EXPECT_GT(struck_at[0], 19.0 / 60);
}

TEST_F(Flight, AFlyingAttackStrikesThenClimbsAwayForAThirdOfItsTime) {
    Animal& owl = spawn("aviary:bird", {0, 10, 1});
    action_flight_attack(owl, ann->ref(), 12);
    std::vector<double> strikes;
    double elapsed = 0, striking_seconds = 0;
    for (bool done = false; !done && elapsed < 6;) {
        const int hp = ann->hp();
        done = (*owl.get_action())();
        elapsed += owl.dtime;
        // Adds up the time spent in the striking animation, as distinct from the time between
        // strikes.
        striking_seconds += owl.anim == "fly_punch" ? owl.dtime : 0;
        if (ann->hp() < hp) {
            strikes.push_back(elapsed);
        }
        game.step();
    }
    ASSERT_FALSE(strikes.empty());
    EXPECT_LT(strikes[0], 0.5);
    // The loop stops at six seconds, so a second strike may or may not have come. If it has, it
    // must lie a third of 12, or 4 seconds, after the first, less one step.
    if (strikes.size() > 1) {
        EXPECT_GE(strikes[1] - strikes[0], 4 - step_seconds) << "the cooldown is a third of the timeout";
    }
    // Frames 30 to 60 at 30 per second take one second.
    EXPECT_NEAR(striking_seconds, 1, 0.15) << "the length of the strike's animation";

    ann.move_to({0, 10, 40});
    action_flight_attack(owl, ann->ref(), 12);
    // The first call already returns true, without waiting for the timeout: the player is about 40
    // nodes off.
    EXPECT_TRUE((*owl.get_action())()) << "a target more than 32 away ends it";
}

TEST_F(Flight, ClingingUnderOpenSkyForgetsTheHome) {
    Animal& bat = spawn("aviary:bird", {5, 10, 5});
    bat.home_position = Vec3{5, 10, 5};
    // The home is kept both as a field and in memory. Both are filled, so that the check can show
    // that neither survives.
    bat.memorize("home_position", Vec3{5, 10, 5});
    // Nothing is above the bat, so there is nothing to hang from and no action is stored.
    action_cling(bat, 3);
    EXPECT_FALSE(bat.get_action());
    EXPECT_FALSE(bat.home_position);
    EXPECT_FALSE(bat.recall("home_position").position());

    // A stone directly over the bat's node at y = 10 gives it a hold, and the home is then kept.
    game.set_node({5, 11, 5}, "default:stone");
    bat.home_position = Vec3{5, 10, 5};
    action_cling(bat, 3);
    EXPECT_TRUE(bat.get_action());
    EXPECT_TRUE(bat.home_position);
}

TEST_F(Flight, AFastAnimalStopsFollowingAPlayerWithItsHead) {
    Animal& bird = spawn("aviary:bird", {1, 10, -3});
    bird.head_target = ann->ref();
    for (int step = 0; step < 20; ++step) {
        bird.head_tracking();
        game.step();
    }
    // Reads the bone's rotation anew at every use, since tracking changes it between the checks.
    const auto turned = [&] { return bird.bone_overrides->at("Head.CTRL").rotation; };
    EXPECT_GT(std::abs(turned().z), 5) << "it looks toward the player";

    bird.set_gravity(0);
    bird.set_velocity({0, 0, 3});
    for (int step = 0; step < 100; ++step) {
        // Set again on each step so that the bird stays fast. Speed alone must make it drop the
        // player as its target, since no test code clears it.
        bird.set_velocity({0, 0, 3});
        bird.head_tracking();
        game.step();
    }
    EXPECT_FALSE(bird.head_target);
    EXPECT_NEAR(turned().z, 0, 1);
    // At rest the head isn't at zero: its pitch returns to the correction of 10 given at
    // registration, and only the sideways turn goes back to 0.
    EXPECT_NEAR(turned().x, 10, 1) << "the head's rest is its correction";
}

TEST_F(Flight, MountingSeatsThePlayerAndASecondCallLetsThemDown) {
    Animal& horse = spawn("aviary:bird", {0, 10, 2});
    horse.mount(ann.player(), MountParams{{0, 8, 0}, {0, 0, 0}});
    EXPECT_EQ(ann->parent(), horse.ref());
    EXPECT_EQ(horse.rider, ann->ref());
    EXPECT_EQ(ann->eye_offset->first_person, (Vec3{0, 25, 0}));

    // The same call lets a mounted player down, and the eye offset and model size set for riding
    // must go back to their defaults.
    horse.mount(ann.player(), MountParams{{0, 8, 0}, {0, 0, 0}});
    EXPECT_FALSE(ann->parent());
    EXPECT_FALSE(horse.rider);
    EXPECT_EQ(*ann->eye_offset, EyeOffset{});
    EXPECT_EQ(ann->properties->visual_size, (Vec3{1, 1, 1}));

    horse.mount(ann.player(), MountParams{{0, 8, 0}, {0, 0, 0}});
    // Goes around mount entirely. The horse must notice that its rider has gone, or it would keep
    // pointing to someone who is on foot.
    game.package<player_api::PlayerApi>().release(ann.player());
    EXPECT_FALSE(horse.rider) << "a rider let down some other way is gone too";
}

TEST_F(Flight, PunchingAnotherFrameworksCreatureSetsTheTargetOfTheOwnersAssistingPets) {
    auto& package = game.package<Ferrowen>();
    Animal& hound = spawn("aviary:hound", {2, 10, 0});
    Animal& lapdog = spawn("aviary:lapdog", {-2, 10, 0});
    package.pets["ann"] = {hound.ref(), ObjectRef{}, lapdog.ref()};
    // The pet list has an empty reference between the two dogs, so whatever walks it has to cope
    // with a pet that isn't there.
    const ObjectRef cow = game.spawn("ferrowen:cow", {0, 10, -2});
    ann.punch(cow);
    EXPECT_FALSE(hound.owner_target) << "the animals' own punches are not passed on";

    const ObjectRef ghoul = game.spawn("aviary:ghoul", {0, 10, 2});
    ann.punch(ghoul);
    EXPECT_EQ(hound.owner_target, ghoul);
    // The lapdog was registered without assist_owner, so it stays out of the fight although it
    // belongs to the same player.
    EXPECT_FALSE(lapdog.owner_target);
}

TEST_F(Flight, ANamedTagNamesTheAnimalAndSparesItAnEmptyOneIsKept) {
    Animal& cow = *game.spawn("ferrowen:cow", {0, 10, 2}).as<Animal>();
    ItemStack blank("ferrowen:nametag");
    ann.wield(blank);
    ann.click(cow.ref());
    EXPECT_TRUE(cow.nametag.empty());
    // A tag without a name does nothing and isn't used up; the named one below is.
    EXPECT_EQ(ann.count("ferrowen:nametag"), 1);

    ItemStack named("ferrowen:nametag");
    named.meta.set_string("name", "Daisy");
    ann.wield(named);
    ann.click(cow.ref());
    EXPECT_EQ(cow.properties->nametag, "Daisy");
    // A named animal is no longer due to despawn.
    EXPECT_FALSE(cow.despawn_after);
    EXPECT_EQ(ann.count("ferrowen:nametag"), 0);
}

TEST_F(Flight, ACreatureUnderARetiredNameComesBackAsTheCurrentKind) {
    auto& package = game.package<Ferrowen>();
    package.alias_mob("ferrowen:old_cow", "ferrowen:cow");
    // Spawned with saved state under the old name. The alias must already be registered, and the
    // health of 7 shows that the state passed to the new animal.
    game.spawn("ferrowen:old_cow", {0, 10, 2}, Value::map({{"hp", 7}}));
    ASSERT_EQ(game.entities("ferrowen:cow").size(), 1u);
    EXPECT_TRUE(game.entities("ferrowen:old_cow").empty());
    EXPECT_EQ(game.entities("ferrowen:cow").front().as<Animal>()->hp, 7) << "with its state";
}

TEST(Vantrel, TheMobFrameworksItemsBecomeTheAnimalsWhenAsked) {
    TestWorld game({.settings = {"convert_vantrel_items=true"}});
    EXPECT_EQ(game->content.resolve("mobs:meat"), "ferrowen:beef_cooked");
    EXPECT_EQ(game->content.resolve("mobs:nametag"), "ferrowen:nametag");
    // Without the setting the foreign name resolves to itself, so the conversion happens only on
    // request.
    TestWorld plain;
    EXPECT_EQ(plain->content.resolve("mobs:meat"), "mobs:meat");
}

}  // namespace
}  // namespace tessalune::ferrowen
