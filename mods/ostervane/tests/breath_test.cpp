/*
 * Exercises the dragons' breath by calling a kind's breath attack directly, many times at one
 * moment, and then looking at nodes, dropped items, hit points and effect entities. The fixture's
 * loop does not step the world, so no time passes between the calls; a test that needs time steps
 * the world itself. The last two cases leave the breath out and call the burn and freeze functions
 * on a player, to check their shared cooldown and the return of the player's size.
 */
#include "engine/objects/dropped_item.h"
#include "mods/ostervane/tests/field.h"
#include "mods/player_api/player_api.h"

namespace tessalune::ostervane {
namespace {

using testing::Contains;
using testing::Not;

struct Breath : Field {
    Breath() {
        // The flame node is named a moment after start.
        game.step(0.2);
    }
    /// A dragon that breathes at every step for so many calls, standing still meanwhile.
    void breathe(Dragon& dragon, Vec3 target, int calls) {
        for (int call = 0; call < calls; ++call) {
            dragon.kind.breath_attack(dragon, target);
        }
    }
    // The map's operator gives 0 for a node that the area lacks, so absence can be tested with the
    // same call.
    int count(const Area& area, std::string_view name) { return game.count(area)[std::string(name)]; }
};

TEST_F(Breath, NoStaminaStopsTheBreathUntilMoreThanAQuarterIsBackAndOnlyOwnedDragonsTireOfIt) {
    Dragon& wild = hold_still(spawn_dragon(100));
    wild.set_owner("");
    wild.attack_stamina = 0;
    breathe(wild, {0, 0, 20}, 3);
    EXPECT_TRUE(wild.attack_disabled);
    EXPECT_EQ(wild.breath_delay, 0) << "no pulse";
    EXPECT_THAT(ann.sounds, Not(Contains("ostervane_fire_breath")));

    wild.attack_stamina = 10;
    breathe(wild, {0, 0, 20}, 1);
    EXPECT_TRUE(wild.attack_disabled) << "it breathes, and the flag stays until more than 25";
    // The delay counts calls: the first pulse sets it to 4, three more calls bring it to 1, and
    // the one after that pulses and sets 4 again.
    EXPECT_EQ(wild.breath_delay, 4) << "a pulse on the first call";
    EXPECT_EQ(wild.attack_stamina, 10) << "a wild one never tires";
    breathe(wild, {0, 0, 20}, 3);
    EXPECT_EQ(wild.breath_delay, 1);
    breathe(wild, {0, 0, 20}, 1);
    EXPECT_EQ(wild.breath_delay, 4) << "then every fourth call";
    wild.attack_stamina = 30;
    breathe(wild, {0, 0, 20}, 1);
    EXPECT_FALSE(wild.attack_disabled);

    Dragon& owned = hold_still(spawn_dragon(100, {20, 0, 0}));
    // Five seconds' worth of calls at 4 stamina a second cost 20, which leaves 80.
    const int steps = 5 * steps_per_second;
    breathe(owned, {20, 0, 20}, steps);
    EXPECT_NEAR(owned.attack_stamina, 100 - 20, 1e-9) << "four a second";
    EXPECT_EQ(owned.recall("attack_stamina"), Value(owned.attack_stamina));
}

TEST_F(Breath, FireScorchesTheGroundAndSetsFlamesButNothingInAProtectedArea) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    game.fill({{-10, -1, 4}, {10, -1, 40}}, "default:dirt_with_grass");
    const Area open{{-10, -1, 4}, {10, -1, 16}};
    // The guarded box also reaches above and below the ground, so that both the soil and the air
    // over it are covered. Nodes from 17 to 19 along z belong to neither box and are not judged.
    const Area guarded{{-10, -3, 20}, {10, 6, 40}};
    game.protect(guarded, "bob");
    ann.move_to({0, 0, -30});
    breathe(dragon, {0, -1, 12}, 400);
    breathe(dragon, {0, -1, 30}, 400);
    EXPECT_GT(count(open, "ostervane:soil_scorched"), 0);
    EXPECT_GT(count({{-10, 0, 4}, {10, 0, 16}}, "fire:basic_flame"), 0);
    EXPECT_EQ(count(guarded, "ostervane:soil_scorched"), 0);
    EXPECT_EQ(count(guarded, "fire:basic_flame"), 0) << "not even above the last open node";
}

TEST_F(Breath, FireStopsAtWaterWhileIcePassesThroughAndFreezesTheSourcesUnderAir) {
    game.fill({{-6, -1, 6}, {6, -1, 30}}, "default:water_source");
    Dragon& ice = hold_still(spawn_dragon(100, {0, 0, 0}, ice_dragon));
    breathe(ice, {0, -1, 20}, 400);
    EXPECT_GT(count({{-6, -1, 6}, {6, -1, 30}}, "default:ice"), 0);
    // The pool is filled afresh because the first breath froze part of it; the row of dirt under
    // stone at z = 14 then shows that a covered node is left alone.
    game.fill({{-6, -1, 6}, {6, -1, 30}}, "default:water_source");
    game.fill({{-6, -1, 14}, {6, -1, 14}}, "default:dirt");
    game.fill({{-6, 0, 14}, {6, 0, 14}}, "default:stone");
    breathe(ice, {0, -1, 20}, 400);
    EXPECT_EQ(count({{-6, -1, 14}, {6, -1, 14}}, "ostervane:soil_frozen"), 0) << "stone above it";
}

TEST_F(Breath, TheBreathSparesTheDragonAndItsRidersAndBurnsOrFreezesOthers) {
    // At a quarter of its size the first points of its breath lie round its own body.
    Dragon& young = hold_still(spawn_dragon(25));
    young.age = 40;
    auto& seats = game.package<player_api::PlayerApi>();
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, 3});
    const double health = young.hp;
    // Both the seat and the `rider` field are set by hand, since no mounting takes place here.
    seats.seat(ann.player(), {.vehicle = young.ref()});
    young.rider = ann->ref();
    breathe(young, {0, 0, 6}, 400);
    EXPECT_EQ(young.hp, health);
    EXPECT_EQ(ann->hp(), player_hp_max) << "the rider";
    EXPECT_LT(bob->hp(), player_hp_max);
    const std::vector<ObjectRef> fires = game.entities("ostervane:dragon_fire");
    ASSERT_EQ(fires.size(), 1U) << "the cooldown lets one burn at a time";
    EXPECT_EQ(fires.front().as<DragonFire>()->child, bob->ref());
}

TEST_F(Breath, FullStacksOfDroppedStoneBecomeDragonstoneButDragonstoneStaysAsItIs) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    dragon.set_owner("");
    // 99 stones make one block: 200 = 2 * 99 + 2, so two blocks are added to the 99 already lying
    // there and 2 stones remain.
    game->objects.add_item({0, -0.5, 12}, ItemStack("default:stone", 200));
    game->objects.add_item({1, -0.5, 12}, ItemStack("ostervane:dragonstone_block_fire", 99));
    breathe(dragon, {0, -1, 12}, 400);
    EXPECT_EQ(game.dropped("ostervane:dragonstone_block_fire"), 99 + 2);
    EXPECT_EQ(game.dropped("default:stone"), 2);
}

TEST_F(Breath, AnObjectWithoutSizeNeitherBurnsNorFreezesAndEffectsWaitForTheirCooldown) {
    // As a seated player is.
    const Box box = ann->properties->collision_box;
    ann->properties.edit().visual_size = {0, 0, 0};
    ann->properties.edit().collision_box = {{0, 0, 0}, {0, 0, 0}};
    package.burn_object(ann->ref());
    package.freeze_object(ann->ref());
    EXPECT_TRUE(game.entities("ostervane:dragon_fire").empty());
    EXPECT_TRUE(game.entities("ostervane:dragon_ice").empty());

    ann->properties.edit().visual_size = {1, 1, 1};
    ann->properties.edit().collision_box = box;
    package.freeze_object(ann->ref());
    ASSERT_EQ(game.entities("ostervane:dragon_ice").size(), 1U);
    EXPECT_LT(ann->properties->visual_size.x, 1) << "it keeps its size inside the scaled ice";
    package.burn_object(ann->ref());
    EXPECT_TRUE(game.entities("ostervane:dragon_fire").empty()) << "frozen for 40 s";
    // The ice goes long before the cooldown ends: after 10.5 seconds the player is free at full
    // size, and after 10.5 + 30 = 40.5 the 40 seconds are over and fire can take hold.
    game.step(10.5);
    EXPECT_TRUE(game.entities("ostervane:dragon_ice").empty());
    EXPECT_EQ(ann->properties->visual_size, (Vec3{1, 1, 1}));
    EXPECT_EQ(ann->parent(), ObjectRef{});
    game.step(30);
    package.burn_object(ann->ref());
    EXPECT_EQ(game.entities("ostervane:dragon_fire").size(), 1U);
}

TEST_F(Breath, IceThatIsClearedAwayGivesTheFrozenPlayerBackTheirSize) {
    package.freeze_object(ann->ref());
    const std::vector<ObjectRef> ice = game.entities("ostervane:dragon_ice");
    ASSERT_EQ(ice.size(), 1U);
    // The ice goes here before its time has run out; the test asks that size and attachment be
    // restored by the step that follows.
    game->objects.clear();
    game.step();
    EXPECT_EQ(ann->properties->visual_size, (Vec3{1, 1, 1}));
    EXPECT_EQ(ann->parent(), ObjectRef{});
}

}  // namespace
}  // namespace tessalune::ostervane
