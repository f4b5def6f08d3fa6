/*
 * Runs the banshee and her glowgun in simulated worlds and checks what they do. The cases built on
 * Night start from the same stone floor and a joined player; they spawn a creature or fire the
 * gun, step the world, then read positions, queue priorities, health, sounds and drops. Queue
 * priorities tell the behaviours apart: 0 for roaming or an empty queue, 2 for a pursuit, 3 for
 * the swoop laid over it and 20 for turning on a puncher. The mind decides only at whole seconds,
 * so many step lengths are chosen to land just before or after one. The spawning case builds its
 * own world on generated terrain.
 */
#include <gmock/gmock.h>

#include <functional>

#include "engine/objects/dropped_item.h"
#include "mods/banshee/banshee.h"
#include "tools/testing/test_world.h"

namespace tessalune::banshee {
namespace {

using testing::Contains;

/// Open air over a stone floor whose top lies at y = -0.5, and a player at the origin.
struct Night : testing::Test {
    // The topmost nodes are centred on y = -1 and reach half a node higher, which gives the
    // floor's top at -0.5.
    Night() { game.fill({{-40, -4, -40}, {40, -1, 40}}, "default:stone"); }

    Wraith& spawn(Vec3 pos, const Value& state = {}) {
        return *game.spawn(banshee_name, pos, state).as<Wraith>();
    }
    /// Steps until she has sensed the player and taken up the pursuit at the next whole second.
    void until_pursuing(Wraith& banshee) {
        // A swoop at priority 3 satisfies this too. A failed assertion here returns only from this
        // helper, and the calling test goes on.
        ASSERT_TRUE(game.step_until([&] { return banshee.get_queue_priority() >= 2; }, 4));
    }
    /// A glowgun in hand, used at each of the whole seconds given; what the shots were.
    std::vector<ObjectRef> shoot_at(const std::vector<double>& seconds) {
        // The seconds count from the start of this call, not of the test, and must not decrease,
        // since the world is stepped by their differences. The gun's own clock runs on between
        // calls.
        std::vector<ObjectRef> shots;
        double now = 0;
        for (const double at : seconds) {
            game.step(at - now);
            now = at;
            // Taken just before the use, so that goo still flying from an earlier shot is not
            // counted again.
            const auto before = game.entities(glow_ammo);
            ann.use();
            for (const ObjectRef& goo : game.entities(glow_ammo)) {
                if (std::ranges::find(before, goo) == before.end()) {
                    shots.push_back(goo);
                }
            }
        }
        return shots;
    }

    // Must stay declared before ann, whose initialiser joins this world. The constructor's body,
    // which lays the floor, runs after both.
    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 0});
};

TEST_F(Night, SheIsAGlowingFloaterWithAnEggAndAGun) {
    const ObjectRef banshee = game.spawn(banshee_name, {0, 2, 6});
    EXPECT_FALSE(banshee->properties->physical);
    EXPECT_EQ(banshee->properties->glow, 6);
    EXPECT_EQ(banshee->properties->collision_box, (Box{-0.3, 0, -0.3, 0.3, 1.7, 0.3}));
    EXPECT_EQ(banshee->armor_groups["immortal"], 1);
    EXPECT_EQ(banshee->armor_groups["fleshy"], 100);
    EXPECT_EQ(banshee.as<Mob>()->kind(), Mob::Kind::monster);
    EXPECT_EQ(banshee.as<Wraith>()->hp, 20);

    EXPECT_EQ(game->content.item("banshee:spawn_banshee").description, "Spawn Banshee");
    EXPECT_EQ(game->content.item(glowgun).stack_max, 1);
    const auto& record = game.package<brannock::Brannock>().registered_spawns.at(std::string(banshee_name));
    EXPECT_EQ(record.def.group, 3) << "the last of the three rules is the one kept";
    EXPECT_EQ(record.def.max_light, 4);
    EXPECT_THAT(record.def.biomes, testing::ElementsAre("taiga", "coniferous_forest"));
}

TEST_F(Night, SheRoamsDriftingUpWhileSheWaits) {
    // About 50 nodes away, so that she senses nobody and is left to roam.
    ann.move_to({0, -0.5, -50});
    Wraith& banshee = spawn({0, 5, 0});
    // Past her first whole second, when the mind finds the queue empty and queues the roam, but
    // well within the roam's first wait of 2 s.
    game.step(1.1);
    ASSERT_FALSE(banshee.is_queue_empty_high());
    EXPECT_EQ(banshee.get_queue_priority(), 0);
    EXPECT_NEAR(banshee.velocity().y, 0.1, 1e-9) << "waiting";
    game.step(20);
    EXPECT_LT(distance(banshee.position(), {0, 5, 0}), 20);

    // Sinking for a second, then hovering still: she stands on nothing but the air.
    banshee.queue_high(
        [sunk = 0.0](gantrell::KitEntity& self) mutable {
            // Never finishing at priority 5 keeps the roam beneath from setting the velocity, and
            // keeps the mind from queueing a pursuit.
            sunk += self.dtime;
            self.set_velocity({0, sunk < 1 ? -3.0 : 0.0, 0});
            return false;
        },
        5);
    // The vitals run only at whole seconds, so the time must reach past the levelling to at least
    // one of them.
    game.step(3);
    EXPECT_EQ(banshee.hp, 20) << "drifting down and levelling costs nothing";
}

TEST_F(Night, SheFliesAtThePlayerAndStrikesOnceForFour) {
    Wraith& banshee = spawn({0, 0.5, 12});
    until_pursuing(banshee);
    // The way to the aimed point has length 1 before it is multiplied by her speed of 6, so the
    // aim drawn beside the target does not matter.
    EXPECT_GT(banshee.velocity().length(), 5.9) << "at full speed beyond 3";
    // Being within 2 is not enough: the strike waits for a whole second, which the limit must
    // leave room for.
    ASSERT_TRUE(game.step_until([&] { return ann->hp() < 20; }, 6));
    EXPECT_EQ(ann->hp(), 16);
    EXPECT_LT(distance(banshee.position(), ann->position().offset(0, 1, 0)), 2);
    EXPECT_EQ(banshee.anim, "punch");
    // This holds only until the next whole second, when the mind would sense her still near and
    // pursue again.
    EXPECT_EQ(banshee.get_queue_priority(), 0) << "the pursuit finished with the strike";
    EXPECT_EQ(banshee.hp, 20);
}

TEST_F(Night, SheSwoopsFromMoreThanSevenAboveTheAimedPoint) {
    // The aimed point is the player's position raised by 1, at y = 0.5.
    for (const auto& [height, swoops] : {std::pair{8.0, true}, std::pair{7.5, false}}) {
        Wraith& banshee = spawn({0, height, 14});
        // Queued directly, so the first step is taken from exactly the given height, without a
        // wait for sensing.
        hq_linear_pursuit(banshee, 2, ann->ref());
        game.step(0.1);
        // The limit is strict: 8 - 0.5 = 7.5 is more than 7 and swoops, while 7.5 - 0.5 = 7 is
        // not. The swoop is queued one above the pursuit's 2.
        EXPECT_EQ(banshee.get_queue_priority(), swoops ? 3 : 2) << height;
        if (swoops) {
            // The way down is 7.5 over a length of about 15.9, a share of 0.47; doubled and at
            // speed 6 that is about -5.7, where a plain flight would give -2.8.
            EXPECT_LT(banshee.velocity().y, -5) << "the dive's vertical speed is doubled";
            ASSERT_TRUE(game.step_until([&] { return banshee.get_queue_priority() == 2; }, 5));
            EXPECT_GT(banshee.velocity().y, 0) << "she climbs out of the swoop";
            EXPECT_EQ(banshee.hp, 20) << "and the swoop costs her nothing";
        }
        banshee.remove();
        game.step();
    }
}

TEST_F(Night, CloseBySheCirclesAndOutOfViewSheSpinsUntilAWholeSecondOfThree) {
    Wraith& near = spawn({0, 1.5, 2.5});
    hq_linear_pursuit(near, 2, ann->ref());
    game.step();
    // She is sqrt(1 + 6.25), about 2.7, from the aimed point: inside the circling range of 3 but
    // outside the striking range of 2. The rise is floor(0.5 - 1.5 + 0.5) = -1, times 6.
    EXPECT_EQ(near.velocity().y, -6) << "a node above the aimed point, rounded";
    // Circling turns the horizontal part by 1.2 radians to one side or the other, which keeps its
    // length, so the side drawn at random does not matter.
    EXPECT_NEAR(near.velocity().with_y(0).length(), 6 * 2.5 / std::sqrt(7.25), 1e-9);
    near.remove();

    Wraith& far = spawn({0, 1, 40});
    hq_linear_pursuit(far, 2, ann->ref());
    // The give-up period is 1.5, but only whole seconds count, so the first that is a multiple of
    // it is 3.
    game.step(2.5);
    EXPECT_EQ(far.anim, "spin");
    EXPECT_EQ(far.velocity(), (Vec3{0, 0.1, 0}));
    EXPECT_EQ(far.get_queue_priority(), 2);
    game.step(0.6);
    // Must be read before the fourth second, when the mind would fill the empty queue with a roam.
    EXPECT_TRUE(far.is_queue_empty_high()) << "given up at her third second";
}

TEST_F(Night, InsideStoneSheIsSlowedByTwo) {
    game.fill({{-3, 0, 10}, {3, 6, 40}}, "default:stone");
    Wraith& banshee = spawn({0, 1, 30});
    hq_linear_pursuit(banshee, 2, ann->ref());
    game.step(0.2);
    EXPECT_NEAR(banshee.velocity().length(), 4, 1e-9);
    // At 4 nodes a second she covers about 8 nodes and is still well short of the stone's near
    // edge at z = 10.
    game.step(2);
    EXPECT_NEAR(banshee.velocity().length(), 4, 1e-9) << "still inside";
    banshee.set_position({0, 1, 8});
    // The slowing goes from -2 to -1.5, so 6 - 1.5 = 4.5. She is still more than 3 from her
    // target, so the whole speed goes into straight flight.
    game.step(0.5);
    EXPECT_NEAR(banshee.velocity().length(), 4.5, 0.06) << "recovering outside, a node a second";
}

TEST_F(Night, PunchesHurtByTheirFleshyDamageAndAnIdleOneTurnsOnThePuncher) {
    ann.move_to({0, -0.5, -100});
    Wraith& banshee = spawn({0, 1, -96});
    ann.wield(ItemStack("default:sword_steel"));
    // The world has not been stepped since she was spawned, so her mind has queued nothing and the
    // punch itself starts the pursuit.
    ann.punch(banshee.ref());
    const double sword = 20 - banshee.hp;
    EXPECT_GT(sword, 1);
    EXPECT_EQ(banshee.get_queue_priority(), 20) << "her queue was empty";
    EXPECT_THAT(ann.sounds, Contains("banshee_hurt"));

    banshee.clear_queue_high();
    // Only an empty queue makes a punch start a pursuit, so a roam is put there first.
    hq_roam(banshee, 0);
    const double before = banshee.hp;
    const ToolCapabilities bare{};
    banshee.punch(ann.player(), long_ago, bare);
    EXPECT_EQ(before - banshee.hp, 1) << "without fleshy damage, 1";
    EXPECT_EQ(banshee.get_queue_priority(), 0) << "a roaming one does not turn at once";
}

TEST_F(Night, AKillLeavesMeseAndSheIsGoneInTwoSeconds) {
    // Harm of her own, and a health set from outside as a command or the driver sets it.
    const std::function<void(Wraith&)> kills[] = {[](Wraith& banshee) { banshee.hp = 0; },
                                                  [](Wraith& banshee) { banshee.Entity::set_hp(0); }};
    for (const auto& kill : kills) {
        // Held by reference object, because she is gone before the last checks; a reference to the
        // Wraith itself could not be tested for that.
        const ObjectRef banshee = game.spawn(banshee_name, {0, 1, 6});
        // Otherwise the first death's cry would satisfy the check for the second.
        ann.sounds.clear();
        kill(*banshee.as<Wraith>());
        game.step(0.5);
        ASSERT_TRUE(banshee) << "she dies her own death, not at once";
        // Close to a quarter turn, which is about 1.57 radians.
        EXPECT_GT(banshee->rotation().z, 1.5) << "she topples";
        EXPECT_THAT(ann.sounds, Contains("banshee_death"));
        game.step(1.6);
        EXPECT_FALSE(banshee);
        EXPECT_GE(game.dropped("default:mese_crystal_fragment"), 3);
        EXPECT_LE(game.dropped("default:mese_crystal_fragment"), 6);
        // The fragments are cleared so that the second kill is counted alone; left lying, two
        // drops could exceed 6.
        for (const ObjectRef& item : game->objects.all()) {
            if (item.as<DroppedItem>()) {
                item.as<Entity>()->remove();
            }
        }
        game.step();
    }
}

TEST_F(Night, ABugNetCatchesHerForAMeseCrystal) {
    Wraith& first = spawn({0, 1, 2});
    ann.wield(ItemStack("default:stick"));
    ann.click(first.ref());
    EXPECT_FALSE(first.is_removed()) << "only the net";

    ann.wield(ItemStack(bug_net));
    ann.click(first.ref());
    EXPECT_TRUE(first.is_removed());
    EXPECT_EQ(ann.count("default:mese_crystal"), 1);
    // A death would be noticed by her mind in a step, so the drops are counted only after one.
    game.step();
    EXPECT_EQ(game.dropped("default:mese_crystal_fragment"), 0) << "caught, not killed";

    Inventory& inventory = *ann->find_inventory();
    // With slot 0 set below, this overwrites the whole list, the crystal of the first catch
    // included, since the second could have stacked onto it.
    for (int slot = 1; slot < inventory.size("main"); ++slot) {
        inventory.set_stack("main", slot, ItemStack("default:dirt 99"));
    }
    inventory.set_stack("main", 0, ItemStack(bug_net));
    Wraith& second = spawn({0, 1, 2});
    ann.click(second.ref());
    EXPECT_EQ(game.dropped("default:mese_crystal"), 1) << "a full inventory leaves it where she was";
}

TEST_F(Night, TheTamedKeepOwnerAndHealthAndTheWildAreGoneAfterTwentyMinutes) {
    Wraith& wild = spawn({0, 1, 8});
    ann.grant("server");
    ann.grant("creative");
    ann.look({0, 0.1, 1});
    ann.say("/force_tame");
    EXPECT_EQ(wild.owner_name(), "ann");
    EXPECT_THAT(ann.chat_lines, Contains("Banshee has been tamed!"));
    // Differs from her full 20, so a health that was not saved would show.
    wild.hp = 13;
    // The creature and player references from before the restart are not used after it.
    game.restart();
    game.join("ann", Vec3{0, -0.5, 0});
    game.step();
    const auto tamed = game.entities(banshee_name);
    ASSERT_EQ(tamed.size(), 1U);
    EXPECT_EQ(tamed.front().as<Mob>()->owner_name(), "ann");
    EXPECT_EQ(tamed.front().as<Wraith>()->hp, 13);

    for (const bool remembers : {false, true}) {
        Wraith& banshee = spawn({4, 1, 8});
        Value state = banshee.save();
        if (remembers) {
            state.set("memory", Value::map({{"owner", "ann"}}));
        }
        // One second past twenty minutes. The same saved state is used both times, and only the
        // owner in its memory decides whether she stays.
        banshee.on_activate(state, 1201);
        EXPECT_EQ(banshee.is_removed(), !remembers);
        banshee.remove();
    }
}

TEST_F(Night, TheEggPlacesOneOnTheNodeItIsUsedOn) {
    ann.place(ItemStack("banshee:spawn_banshee"), {0, 0, 3});
    ASSERT_EQ(game.entities(banshee_name).size(), 1U);
    EXPECT_NEAR(game.entities(banshee_name).front()->position().y, 0, 1e-9)
        << "her box's bottom is her position";
}

TEST_F(Night, TheGlowgunFiresAtMostEveryTwoSecondsAndNotOnItsFirstUse) {
    ann.wield(ItemStack(glowgun));
    ann.look({0, 0, 1});
    EXPECT_EQ(shoot_at({0, 1}).size(), 0U) << "the first use starts the clock";
    const std::vector<ObjectRef> shots = shoot_at({2});
    ASSERT_EQ(shots.size(), 1U);
    EXPECT_NEAR(shots.front()->velocity().z, 64, 1e-9);
    EXPECT_EQ(shots.front().as<GlowAmmo>()->shooter, "ann");
    // The use 1 s after the last shot is refused and the one at 2 s fires, so a refused use does
    // not restart the clock.
    EXPECT_EQ(shoot_at({1, 2}).size(), 1U) << "two uses a second apart";

    ItemStack gun(glowgun);
    // An hour ahead: if only the time elapsed counted, the gun would stay silent for that hour.
    gun.meta.set_int("timestamp", game->clock.wall_seconds() + 3600);
    ann.wield(gun);
    EXPECT_EQ(shoot_at({0}).size(), 1U) << "after the clock was set back";
}

TEST_F(Night, GooHitsWhomItPassesAndSplashesOnWallsWithoutPassingThem) {
    SimulatedPlayer& bob = game.join("bob", Vec3{1, -0.5, 10});
    SimulatedPlayer& cat = game.join("cat", Vec3{-1, -0.5, 10});
    ann.wield(ItemStack(glowgun));
    ann.look({0, 0, 1});
    // The use at 0 only starts the clock; the one at 2 fires.
    shoot_at({0, 2});
    // At 64 nodes a second the goo covers 12.8 nodes, enough to pass both at z = 10.
    game.step(0.2);
    EXPECT_EQ(bob->hp(), 19);
    EXPECT_EQ(cat->hp(), 19) << "both within 2 of its way in one step";
    EXPECT_EQ(ann->hp(), 20);
    EXPECT_TRUE(game.entities(glow_ammo).empty());

    bob.move_to({0, -0.5, 30});
    cat.move_to({0, -0.5, -30});
    game.fill({{-3, -1, 20}, {3, 4, 20}}, "default:stone");
    ann.particles.clear();
    shoot_at({2});
    // Time for 32 nodes, so without the wall the goo would have reached bob at 30. It flies 3.2
    // nodes a step and could leap a wall one node thick if only its end points were looked at.
    game.step(0.5);
    EXPECT_EQ(bob->hp(), 19) << "behind a wall one node thick";
    EXPECT_TRUE(game.entities(glow_ammo).empty());
    EXPECT_TRUE(std::ranges::any_of(
        ann.particles, [](const Particles& shown) { return shown.texture == "banshee_goo_splash.png"; }));

    const ObjectRef stray = game.spawn(glow_ammo, {0, 10, 0});
    game.step();
    EXPECT_FALSE(stray) << "goo without its shooter";
}

}  // namespace
}  // namespace tessalune::banshee

namespace tessalune::banshee {
namespace {

TEST(BansheeSpawning, TheyComeOutOfTheTaigaInTheDarkInGroupsOfUpToFour) {
    TestWorld game{
        {.settings = {"time_speed=0", "mobs_spawn=false", "spawn_mobs=false"}, .terrain = "v7", .seed = 7}};
    // A stretch of taiga in this world, its snow at y = 3.
    const Vec3 taiga = {2784, 3.5, -4080};
    game.join("ann", taiga);
    game->world.generate_area(Area::around(taiga.rounded(), 48));
    auto& layer = game.package<brannock::Brannock>();
    // The kept rule, the triple, drawn in to the land that is loaded.
    brannock::SpawnRule rule = layer.registered_spawns.at(std::string(banshee_name)).def;
    // The rule is a copy, so the registered one stays as it was. The outer radius of 40 lies
    // within the 48 generated around the player.
    rule.min_rad = 24;
    rule.max_rad = 40;
    const auto dark_taiga = [&](Vec3 pos) {
        return *game->world.light(pos.rounded()) <= 4 && layer.get_biome_name(pos) == "taiga";
    };

    // By day only the caves are dark enough.
    game->clock.set_time_of_day(0.5);
    // An attempt may add nobody; only the places of those that do appear are checked.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (const auto result = layer.spawn(rule); result->added) {
            EXPECT_TRUE(dark_taiga(*result->pos));
        }
    }
    game->clock.set_time_of_day(0);
    int surface = 0;
    // Ends at the first group found in the open, so the count can only be 0 or 1.
    for (int attempt = 0; attempt < 100 && surface == 0; ++attempt) {
        for (const ObjectRef& banshee : game.entities(banshee_name)) {
            banshee.as<Wraith>()->remove();
        }
        const auto result = layer.spawn(rule);
        if (!result->added) {
            continue;
        }
        EXPECT_TRUE(dark_taiga(*result->pos));
        EXPECT_LE(result->mobs.size(), 4U) << "the first and up to three beside her";
        // Light at noon above the rule's limit of 4 marks a place open to the day; a place without
        // a known light counts as a cave.
        surface += game->world.natural_light(result->pos->rounded(), 0.5).value_or(0) > 4 ? 1 : 0;
    }
    EXPECT_EQ(surface, 1) << "at night the open taiga is dark enough, where by day it would not be";
}

}  // namespace
}  // namespace tessalune::banshee
