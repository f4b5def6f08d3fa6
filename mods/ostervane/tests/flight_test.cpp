/*
 * Checks how dragons and wyverns pick targets, change behaviour, strike and fly, on the stone
 * field with ann beside them. Tests of behaviour let the world step and then read the name of the
 * current utility and the target. Tests of one query or one action first pass the creature through
 * hold_still, which makes it ann's and empties its stay, so that nothing else moves it meanwhile.
 * Whoever must not be hunted is put on the package's blacklist or declared creative for that test
 * alone.
 */
#include "mods/ostervane/behaviors.h"
#include "mods/ostervane/tests/field.h"
#include "mods/player_api/player_api.h"

namespace tessalune::ostervane {
namespace {

using testing::Contains;
using testing::Not;

TEST_F(Field, EachDragonHuntsEveryOtherMarkedKindAndTheWyvernOnlyTheSmallOnes) {
    EXPECT_THAT(package.fire_dragon_targets, Contains(std::string(ice_dragon)));
    EXPECT_THAT(package.fire_dragon_targets, Contains(std::string(jungle_wyvern)));
    EXPECT_THAT(package.fire_dragon_targets, Not(Contains(std::string(fire_dragon))));
    EXPECT_THAT(package.ice_dragon_targets, Not(Contains(std::string(ice_dragon))));
    // Eggs stand on the hunting lists although find_target passes them over, so their exclusion
    // belongs to the choosing and not to these lists.
    EXPECT_THAT(package.fire_dragon_targets, Contains("ostervane:egg_fire_dragon_red"));
    EXPECT_THAT(package.wyvern_targets, Contains("ostervane:egg_ice_dragon_white")) << "health 10";
    EXPECT_THAT(package.wyvern_targets, Not(Contains(std::string(fire_dragon))));
    EXPECT_THAT(package.wyvern_targets, Not(Contains(std::string(jungle_wyvern)))) << "health 300";
    EXPECT_THAT(package.fire_dragon_targets, Not(Contains("ostervane:dragon_fire"))) << "no creature";
}

TEST_F(Field, AFoundTargetIsNeverTheOwnerAPlayerInCreativeOneOnTheBlacklistOrAnEgg) {
    // hold_still has made the dragon ann's, which is what spares her in the first loop;
    // set_owner("") below takes that protection away again.
    Dragon& dragon = hold_still(spawn_dragon(100));
    ann.move_to({0, 0, -10});
    const std::vector<std::string>* list = package.targets_of(fire_dragon);
    dragon.store_nearby_objects();
    // Repeated, because one empty pick would prove little if chance had a part in the choice.
    for (int pick = 0; pick < 20; ++pick) {
        EXPECT_FALSE(package.find_target(dragon, list)) << "its owner alone is near";
    }
    dragon.set_owner("");
    package.attack_blacklist.insert("ann");
    dragon.store_nearby_objects();
    EXPECT_FALSE(package.find_target(dragon, list));
    package.attack_blacklist.clear();
    // The blacklist was emptied without another look round, and ann is found all the same: being
    // listed hides her from the choice, not from what the dragon has stored.
    EXPECT_EQ(package.find_target(dragon, list), ann->ref());

    package.attack_blacklist.insert("ann");
    // The egg lies about 4.2 nodes from the dragon and the wyvern 6, so a choice by nearness alone
    // would take the egg. With ann blacklisted again, the wyvern is the one answer left.
    ASSERT_TRUE(game.spawn("ostervane:egg_fire_dragon_red", {3, 0, 3}));
    const Wyvern& wyvern = hold_still(spawn_wyvern({-6, 0, 0}));
    dragon.store_nearby_objects();
    for (int pick = 0; pick < 20; ++pick) {
        EXPECT_EQ(package.find_target(dragon, list), wyvern.ref()) << "never the egg";
    }
}

TEST_F(Field, AnEggSetAsATargetIsDroppedAtTheNextScoring) {
    Dragon& dragon = bond(spawn_dragon(100));
    const ObjectRef egg = game.spawn("ostervane:egg_fire_dragon_red", {4, 0, 4});
    ASSERT_TRUE(egg);
    ann.move_to({4, 0, 1});
    ann.punch(egg);
    // The punch sets the target at once, before the world steps. Without this check the test would
    // also pass if the egg had never become a target.
    ASSERT_EQ(dragon.target, egg) << "the owner's punch";
    game.step(1.5);
    EXPECT_FALSE(dragon.target);
    EXPECT_NE(dragon.get_utility(), "ostervane:attack");
}

TEST_F(Field, AWildDragonSleepsUntilAPlayerComesWithin48AndThenFights) {
    // Sixty nodes away is outside the 48 of the test's name; the later move to 40 is inside it.
    ann.move_to({0, 0, -60});
    Dragon& dragon = spawn_dragon(100);
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:sleep"; }, 5));
    // The utility is already sleep here; the extra time lets the animation and the closed eyes
    // follow.
    game.step(2);
    EXPECT_EQ(dragon.anim, "sleep");
    EXPECT_THAT(dragon.properties->textures.front(), Not(testing::HasSubstr("eyes"))) << "eyes closed";
    ann.move_to({0, 0, -40});
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:attack"; }, 5));
    EXPECT_EQ(dragon.target, ann->ref());

    SimulatedPlayer& bob = game.join("bob", Vec3{30, 0, 30});
    bob.grant("creative");
    game->actions.is_creative = [](const std::string& name) { return name == "bob"; };
    // Bob stands ten nodes from this second dragon and ann is blacklisted, so creative mode is all
    // that keeps it from attacking him.
    Dragon& other = spawn_dragon(100, {30, 0, 20});
    package.attack_blacklist.insert("ann");
    game.step(4);
    EXPECT_NE(other.get_utility(), "ostervane:attack") << "a player in creative mode is left alone";
}

TEST_F(Field, AYoungWildDragonHuntsACreatureNearItsSizeOnlyWhenNoPlayerIsAtHand) {
    // Age 40: 0.4 of its full size, so on the ground it notices what comes within 19 nodes.
    game->actions.is_creative = [](const std::string& name) { return name == "ann"; };
    // At 12 nodes ann is within the 19 that this dragon notices, so creative mode, not distance,
    // is what leaves the cow as its prey.
    ann.move_to({0, 0, -12});
    Dragon& dragon = spawn_dragon(40);
    const ObjectRef near = game.spawn("ferrowen:cow", {8, 0, 0});
    ASSERT_TRUE(near);
    // It sees what came near at its next look round, every ten seconds.
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:attack"; }, 12))
        << "the player in creative mode is passed over for the cow";
    EXPECT_EQ(dragon.target, near);

    Dragon& other = spawn_dragon(40, {-30, 0, 30});
    const ObjectRef far = game.spawn("ferrowen:cow", {-30, 0, 5});
    ASSERT_TRUE(far);
    // Twelve seconds take in at least one of the looks round that come every ten, so a cow within
    // range would have been noticed.
    game.step(12);
    EXPECT_NE(other.get_utility(), "ostervane:attack") << "25 away: too far for a grounded one of its size";

    // A player within its range who may be hunted is chosen before any creature; one beyond the reach of
    // its size keeps it on the ground, and the cow beside it with it.
    game->actions.is_creative = [](const std::string&) { return false; };
    Dragon& third = spawn_dragon(40, {30, 0, 30});
    const ObjectRef beside = game.spawn("ferrowen:cow", {30, 0, 24});
    // Ann is now 25 nodes from the third dragon: beyond the 19 of its size, but within the 48 of a
    // full-grown one. The cow, 6 nodes away, would be easy prey if she were not there.
    ann.move_to({30, 0, 5});
    game.step(12);
    EXPECT_NE(third.get_utility(), "ostervane:attack");
    EXPECT_NE(third.target, beside);
}

TEST_F(Field, AnOwnersPunchSetsANeutralDragonOnItsVictimButNotAYoungOne) {
    Dragon& dragon = bond(spawn_dragon(100));
    // Nineteen is the last age below the limit of 20, and this dragon is bonded just like the
    // other, so age is what holds it back.
    Dragon& young = bond(spawn_dragon(19, {-20, 0, 0}));
    game.step(1.5);
    Wyvern& victim = spawn_wyvern({10, 0, 10});
    ann.move_to({10, 0, 7});
    ann.punch(victim.ref());
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:attack"; }, 3));
    EXPECT_NE(young.get_utility(), "ostervane:attack") << "below the age of 20";

    dragon.order = "stay";
    // The order is set both in the field and in the creature's memory, so that the two do not
    // disagree.
    dragon.memorize("order", "stay");
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:stay"; }, 3));
}

TEST_F(Field, AnOwnedDragonFollowsOrStaysAsToldAndSleepsAtNight) {
    Dragon& dragon = spawn_dragon(100);
    dragon.set_owner("ann");
    dragon.order = "follow";
    // This puts ann about 41 nodes from the dragon, so a distance below 30 after six seconds shows
    // that it really moved towards her.
    ann.move_to({-20, 0, -36});
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:follow_player"; }, 3));
    game.step(6);
    EXPECT_LT(distance(dragon.position(), ann->position()), 30) << "on its way";

    dragon.order = "wander";
    package.is_night = true;
    // The field's clock stands at noon and time_speed is 0, so night is made by setting the
    // package's flag and not by waiting.
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:sleep"; }, 3));
    package.is_night = false;
    ASSERT_TRUE(game.step_until([&] { return dragon.get_utility() == "ostervane:fly_and_roost"; }, 3));
}

TEST_F(Field, TheBiteOfARiddenWyvernSparesItsRiderAndStrikesWhatIsAhead) {
    Wyvern& wyvern = hold_still(spawn_wyvern({0, 0, 0}));
    wyvern.set_yaw(0);
    // This dragon is ann's too, through hold_still. What spares the rider is therefore that she
    // rides, not that she owns a creature.
    Dragon& ahead = hold_still(spawn_dragon(30, {0, 0, 2}));
    const double health = ahead.hp;
    package.attach_player(wyvern, ann.player());
    ann.hold({.dig = true});
    ASSERT_TRUE(game.step_until([&] { return wyvern.anim == "bite"; }, 2));
    // The button is let go once the bite shows, and the next 1.2 seconds give it time to land
    // before health is compared.
    ann.hold({});
    game.step(1.2);
    EXPECT_EQ(ann->hp(), player_hp_max);
    EXPECT_LT(ahead.hp, health);
}

TEST_F(Field, ARepelThrowsAPlayerHardAndHighWithoutHurtingThemWhereASlamHurts) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    const Vec3 ahead = dragon.position() + yaw_to_dir(dragon.yaw()) * dragon.width;
    // The step of 1 sideways and 0.5 up gives the direction to ann a part along x, y and z, so all
    // three factors of the push are really tested.
    ann.move_to(ahead.offset(1, 0.5, 0));
    const double d = dragon.damage;
    ASSERT_GT(d, 0);

    action_repel(dragon);
    EXPECT_THAT(ann.sounds, Contains("ostervane_repel")) << "heard as it rears up";
    game.step(0.4);
    EXPECT_EQ(ann.push, Vec3{}) << "the shove comes at seven tenths of the rise";
    ASSERT_TRUE(game.step_until([&] { return !dragon.get_action(); }, 1.5));
    // Both stand still meanwhile: the dragon halted, the player where she was put.
    const Vec3 u = direction(dragon.position(), ann->position());
    // The push is the unit direction times the damage, by 1.5 along the ground and by 2 upwards.
    // With a damage of 10, a direction of (0.6, 0, 0.8) would give (9, 0, 12).
    EXPECT_NEAR(ann.push.x, u.x * d * 1.5, 1e-6);
    EXPECT_NEAR(ann.push.y, u.y * d * 2, 1e-6);
    EXPECT_NEAR(ann.push.z, u.z * d * 1.5, 1e-6);
    EXPECT_EQ(ann->hp(), player_hp_max) << "a shove, not a blow";
    EXPECT_EQ(dragon.anim, "stand");
    // This has to be checked before the slam below, which adds that very sound.
    EXPECT_THAT(ann.sounds, Not(Contains("ostervane_slam")));

    action_slam(dragon);
    ASSERT_TRUE(game.step_until([&] { return !dragon.get_action(); }, 1.5));
    EXPECT_LT(ann->hp(), player_hp_max);
    EXPECT_THAT(ann.sounds, Contains("ostervane_slam"));
}

TEST_F(Field, ASlamBreaksWhatTheDragonHitButNeitherProtectedNorUnloadedNodes) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    game.fill({{-3, 1, 3}, {3, 6, 3}}, "default:dirt");
    const Area guarded{{-3, 1, 3}, {0, 6, 3}};
    game.protect(guarded, "bob");
    // Real collisions from earlier steps are dropped, so that slam_terrain sees just the wall of
    // hits listed here.
    dragon.moveresult.collisions.clear();
    for (int x = -3; x <= 3; ++x) {
        for (int y = 1; y <= 6; ++y) {
            dragon.moveresult.collisions.push_back({.type = Collision::Type::node, .node = {x, y, 3}});
        }
    }
    dragon.moveresult.collisions.push_back({.type = Collision::Type::node, .node = {0, 2, 30000}});
    package.slam_terrain(dragon, {0, 0, 1});
    // The wall is 7 wide and 6 high, 42 nodes: the 4 guarded columns keep their 24, and the 18 in
    // the other 3 are broken.
    EXPECT_EQ(game.count(guarded)["default:dirt"], 4 * 6);
    EXPECT_EQ(game.count({{1, 1, 3}, {3, 6, 3}})["default:dirt"], 0);
}

TEST_F(Field, FlyingSimplyGoesAtTheSpeedTimesTheFactorAndArrivesWithinItsWidth) {
    Dragon& dragon = hold_still(spawn_dragon(100, {0, 20, 0}));
    dragon.speed = 24;
    const Vec3 goal{0, 30, 40};
    // The result is false while the goal is still further off than the dragon's width, and true
    // once it is within, as the last line shows with 0.9 of it.
    EXPECT_FALSE(dragon.move_to(goal, fly_simple, 0.5));
    const Vec3 v = dragon.velocity();
    // The whole 24 * 0.5 = 12 goes into the horizontal speed, and the climb comes on top. From (0,
    // 20, 0) the goal is 10 up and 40 along, a slope of about 0.24, so it rises at about 2.9.
    EXPECT_NEAR(std::hypot(v.x, v.z), 12, 1e-9);
    EXPECT_NEAR(v.y, 12 * direction(dragon.position(), goal).y, 1e-9);
    EXPECT_EQ(dragon.movement_data.gravity, 0);
    EXPECT_TRUE(dragon.move_to(dragon.position().offset(0, 0, dragon.width * 0.9), fly_simple, 0.5));
}

TEST_F(Field, AFireSweepEndsAfterAbout2Point7SecondsAndATakeOffRisesOnlyInItsSecondHalf) {
    Dragon& dragon = hold_still(spawn_dragon(100));
    package.attack_blacklist.insert("ann");
    const Wyvern& target = hold_still(spawn_wyvern({0, 0, 20}));
    action_idle_fire(dragon, target.ref(), 10);
    // Still breathing after 2.5 seconds and finished within 3 brackets the 2.7 of the test's name.
    EXPECT_FALSE(game.step_until([&] { return !dragon.get_action(); }, 2.5));
    EXPECT_TRUE(game.step_until([&] { return !dragon.get_action(); }, 0.5));
    EXPECT_LT(dragon.attack_stamina, 100) << "it breathed all along";

    const double start = dragon.position().y;
    action_takeoff(dragon, 4);
    game.step(0.4);
    EXPECT_NEAR(dragon.position().y, start, 0.01) << "not yet";
    EXPECT_EQ(dragon.anim, "takeoff");
    // Nothing has risen after 0.4 seconds and all is over within one second, so the whole climb
    // falls in between.
    ASSERT_TRUE(game.step_until([&] { return !dragon.get_action(); }, 0.6));
    EXPECT_GT(dragon.position().y, start + 1);
    EXPECT_EQ(dragon.anim, "hover");
    EXPECT_EQ(dragon.velocity().y, 0);
}

}  // namespace
}  // namespace tessalune::ostervane
