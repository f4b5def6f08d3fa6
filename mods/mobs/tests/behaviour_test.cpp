/*
 * Plays out fights, following, breeding, walking, riding and path finding in small worlds and
 * checks what comes of them. Den registers the test kinds once the packages have loaded, and
 * counts what its arrows hit. BehaviourTest lays a stone floor, lets the player ann join and keeps
 * references to both packages. A test places mobs, overrides single values through a mob's own,
 * lets time pass with game.step, and then reads states, places, health or sounds. Overrides must
 * be set before the step that is to feel them.
 */
#include <cmath>
#include <numbers>

#include "engine/physics/grid_path.h"
#include "mods/mobs/mobs.h"
#include "mods/player_api/player_api.h"
#include "tools/testing/test_world.h"

namespace tessalune::mobs {
namespace {

/// A kind that grows up its own way and will have no young.
class Foal : public MobClass {
public:
    using MobClass::MobClass;

    void on_grown() override { grown = true; }
    // A refusal that ASubclassGrowsUpAndBreedsItsOwnWay counts on: two willing foals stay two.
    bool on_breed(MobClass& /*mate*/) override { return false; }

    bool grown = false;
};

/// Kinds that fight, for the tests.
class Den : public Package {
public:
    // The kinds are registered from on_loaded, since the mobs package has to be there to take
    // them. The arrow hooks keep a pointer to this Den and count into its fields, which the tests
    // read and set back.
    explicit Den(const Services& services) : Package(services) {
        schedule.on_loaded.add([this] {
            auto& mobs = packages.get<Mobs>();
            // A walk_chance of 0 keeps a kind where it was put until something moves it. An
            // attack_chance of 0 makes general_attack take whatever target it finds, as each draw
            // from 1 to 100 is greater. So the outcome of a test does not hang on these two draws.
            mobs.register_mob("den:ghoul", {{.type = "monster",
                                             .attack_type = "dogfight",
                                             .hp_min = 20,
                                             .hp_max = 20,
                                             .armor = 100.0,
                                             .collisionbox = Box{-0.3, -1, -0.3, 0.3, 0.7, 0.3},
                                             .walk_chance = 0,
                                             .view_range = 15,
                                             .damage = 7,
                                             .reach = 2,
                                             .attack_chance = 0,
                                             .group_attack = true},
                                            {}});
            mobs.register_mob("den:archer", {{.type = "monster",
                                              .attack_type = "shoot",
                                              .hp_min = 20,
                                              .hp_max = 20,
                                              .collisionbox = Box{-0.3, -1, -0.3, 0.3, 0.7, 0.3},
                                              .walk_chance = 0,
                                              .view_range = 15,
                                              .attack_chance = 0,
                                              .arrow = "den:arrow",
                                              .shoot_interval = 0.5,
                                              .shoot_offset = 1},
                                             {}});
            mobs.register_mob("den:lamb", {{.type = "animal",
                                            .collisionbox = Box{-0.4, -0.5, -0.4, 0.4, 0.5, 0.4},
                                            .walk_chance = 0,
                                            .view_range = 15,
                                            .knock_back = false,
                                            .follow = Names{"farming:wheat"}},
                                           {}});
            // Without an explosion_damage_radius it hurts twice as far as its explosion_radius of
            // 2, so as far as 4, which is also its reach. Whoever is near enough to light the fuse
            // is near enough to be hurt if they stay.
            mobs.register_mob("den:bomb", {{.type = "monster",
                                            .attack_type = "explode",
                                            .collisionbox = Box{-0.3, -1, -0.3, 0.3, 0.7, 0.3},
                                            .walk_chance = 0,
                                            .view_range = 15,
                                            .reach = 4,
                                            .attack_chance = 0,
                                            .explosion_radius = 2,
                                            .explosion_timer = 1},
                                           {}});
            mobs.register_arrow("den:arrow",
                                {.velocity = 35,
                                 .hit_player = [this](Arrow&, Object&) { ++player_hits; },
                                 .hit_mob = [this](Arrow&, Object&) { ++mob_hits; },
                                 .hit_node = [this](Arrow&, Pos, const std::string&) { ++node_hits; }});
            mobs.register_mob<Foal>("den:foal", {{.type = "animal", .walk_chance = 0}, {}});
            // A bolt that stops itself where it strikes, and is picked up again.
            content.register_item("den:bolt", {});
            mobs.register_arrow("den:bolt",
                                {.velocity = 10,
                                 .hit_node = [](Arrow& bolt, Pos, const std::string&) { bolt.remove(); },
                                 .drop = true,
                                 .rotate = 0});
        });
    }

    int player_hits = 0, mob_hits = 0, node_hits = 0;
};

struct BehaviourTest : testing::Test {
    // The floor is filled before any test body runs. Its top layer is at y -1 and ends at -0.5,
    // the height at which ann joins.
    explicit BehaviourTest(std::vector<std::string> settings = {})
        : game(options(std::move(settings)), game_with(package_entry<Den>("den"))) {
        game.fill({{-24, -4, -24}, {24, -1, 24}}, "default:stone");
    }

    // Static, because it runs while game is still being built, and because OutsideHelpers uses it
    // without the fixture. A fixture with other settings hands them to the constructor, and the
    // common ones are added behind them.
    static HarnessOptions options(std::vector<std::string> settings) {
        settings.push_back("time_speed=0");
        settings.push_back("enable_damage=true");
        // The skeletons that come by their spawn rules would join in.
        settings.push_back("mobs_spawn=false");
        return {.settings = std::move(settings)};
    }

    // The name must be that of a mob, since the cast is not tested. The reference is good only
    // while the mob lives: a test in which the mob may vanish holds an ObjectRef instead.
    MobClass& spawn(std::string_view name, Vec3 pos) { return *game.spawn(name, pos).as<MobClass>(); }

    // Must stay first of the four: ann, mobs and den are taken from game as they are initialised,
    // in the order of declaration.
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -6});
    Mobs& mobs = game.package<Mobs>();
    Den& den = game.package<Den>();
};

// An armour of 100 lets the whole damage through, so the health falls from 20 by the sword's
// damage rounded down. The ghoul is passive, so it does not hit back in between.
TEST_F(BehaviourTest, ASwordHurtsByItsDamageAndTheArmourWearsAndKnocksBack) {
    MobClass& ghoul = spawn("den:ghoul", {0, 0, -4});
    ghoul.own.passive = true;
    ann.wield(ItemStack("default:sword_steel"));
    const ToolCapabilities& sword = game->content.tool_capabilities(ItemStack("default:sword_steel"));
    const double damage = sword.damage_groups.at("fleshy");
    ann.punch(ghoul.ref());
    EXPECT_EQ(ghoul.health_value(), 20 - std::floor(damage));
    EXPECT_EQ(ann->wielded_item().wear(), static_cast<int>(std::floor(sword.full_punch_interval / 75 * 9000)))
        << "the wear of one punch, 96 for 0.8 s";
    EXPECT_GT(ghoul.velocity().z, 0) << "knocked back, away from ann";
    EXPECT_EQ(ghoul.velocity().y, 2);
    EXPECT_DOUBLE_EQ(ghoul.value(&MobFields::pause_timer), 0.25);
    EXPECT_THAT(ann.sounds, testing::Contains("mobs_punch"));
}

TEST_F(BehaviourTest, TheDamageOfAPunchFollowsTheIntervalArmourImmunityAndHealing) {
    MobClass& lamb = spawn("den:lamb", {0, 0, 0});
    lamb.own.health = 10.0;
    lamb.own.old_health = 10.0;
    lamb.armor_groups = {{"fleshy", 50}};
    // Strikes from nobody, so that just the time since the last punch, the damage and the lamb's
    // own values count.
    const auto punch = [&](double since, double fleshy) {
        lamb.punch(Actor::nobody(), since,
                   {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", fleshy}}});
    };
    // The three punches take 2 each. First 4 × 50 / 100 = 2. Then 8 × 0.5 × 50 / 100 = 2. Then no
    // time counts as 0.2 s, and 20 × 0.2 × 50 / 100 = 2. Health goes 10, 8, 6, 4.
    punch(1.0, 4);
    EXPECT_EQ(lamb.health_value(), 8) << "half of it through half armour";
    punch(0.5, 8);
    EXPECT_EQ(lamb.health_value(), 6) << "half the interval, half the damage";
    punch(0, 20);
    EXPECT_EQ(lamb.health_value(), 4) << "no time at all counts as a fifth of a second";

    lamb.own.immune_to = std::vector<Immunity>{{"all", 0}};
    punch(1.0, 8);
    EXPECT_EQ(lamb.health_value(), 4) << "immune to everything";
    lamb.own.immune_to = std::vector<Immunity>{{"all", -2.5}};
    // An immunity with a number replaces the damage by it. -2.5 is rounded down to -3, so the
    // health goes up from 4 to 7.
    punch(1.0, 8);
    EXPECT_EQ(lamb.health_value(), 7) << "a damage of -2.5 heals 3";
}

TEST_F(BehaviourTest, ARuneOfTheSecondLevelStopsArrowsAndTheUnknown) {
    MobClass& lamb = spawn("den:lamb", {0, 0, 0});
    lamb.own.protection = 2;
    const double before = lamb.health_value();
    // The arrow is added by hand and never launched: it serves only as the one who strikes. The
    // same 3 fleshy are then dealt by nobody and by a ghoul, and just the last is to count.
    const ObjectRef shot = game->objects.add_entity("den:arrow", {0, 0, 2});
    lamb.punch(*shot.get(), 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", 3}}});
    lamb.punch(Actor::nobody(), 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", 3}}});
    EXPECT_EQ(lamb.health_value(), before);
    MobClass& ghoul = spawn("den:ghoul", {2, 0, 0});
    lamb.punch(ghoul, 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", 3}}});
    EXPECT_EQ(lamb.health_value(), before - 3) << "other entities may hurt it";
}

TEST_F(BehaviourTest, APunchedMonsterFightsBackAndBringsItsKin) {
    MobClass& ghoul = spawn("den:ghoul", {0, 0, -4});
    MobClass& kin = spawn("den:ghoul", {4, 0, -4});
    MobClass& far = spawn("den:ghoul", {0, 0, 20});
    // All three start passive so that none begins a fight by itself, and then the two that are to
    // answer are let loose. No time passes before the checks, so the punch alone must have set
    // their states.
    for (MobClass* mob : {&ghoul, &kin, &far}) {
        mob->own.passive = true;
    }
    ghoul.own.passive = false;
    kin.own.passive = false;
    ann.punch(ghoul.ref());
    EXPECT_EQ(ghoul.state(), "attack");
    EXPECT_EQ(ghoul.attack, ann->ref());
    // The kin stands about 4.5 nodes from ann, well inside its view_range of 15.
    EXPECT_EQ(kin.state(), "attack") << "within view of ann";
    EXPECT_NE(far.state(), "attack");
}

TEST_F(BehaviourTest, AMonsterHuntsAPlayerAndStrikesWithinReach) {
    MobClass& ghoul = spawn("den:ghoul", {0, 0, -3});
    const int health = ann->hp();
    // Long enough for a pass in which general_attack finds ann, 3 nodes away and in plain sight.
    game.step(1.1);
    ASSERT_EQ(ghoul.state(), "attack");
    EXPECT_EQ(ghoul.attack, ann->ref());
    // The ghoul closes in to its reach of 2 and strikes. fight_attack sets the timer back with
    // each blow and waits until it is above 1 again, so there is room for just one in this time.
    game.step(1.5);
    EXPECT_EQ(ann->hp(), health - 7) << "one strike of 7";
}

// Two different rules are at work. The ghoul would attack but is_peaceful_player shields ann; the
// lamb has attack_players set but is no "monster", and general_attack lets no other type choose a
// player.
TEST_F(BehaviourTest, NeitherAPeacefulPlayerNorAnAnimalsPlayerIsChosen) {
    ann.grant("peaceful_player");
    MobClass& ghoul = spawn("den:ghoul", {0, 0, -3});
    MobClass& lamb = spawn("den:lamb", {2, 0, -3});
    lamb.own.attack_players = true;
    game.step(3);
    EXPECT_NE(ghoul.state(), "attack");
    EXPECT_NE(lamb.state(), "attack");
}

TEST_F(BehaviourTest, ATargetOutOfViewOrDeadEndsTheAttack) {
    MobClass& ghoul = spawn("den:ghoul", {0, 0, -3});
    game.step(1.1);
    ASSERT_EQ(ghoul.state(), "attack");
    // About 23 nodes from the ghoul, beyond its view_range of 15. A single pass of attack_ends is
    // enough to drop her, so a short step will do.
    ann.move_to({0, -0.5, 20});
    game.step(0.1);
    EXPECT_EQ(ghoul.state(), "stand");
    EXPECT_FALSE(ghoul.attack);
}

TEST_F(BehaviourTest, AnArcherShootsAndNeverAtATargetStraightAboveIt) {
    MobClass& archer = spawn("den:archer", {0, 0, 0});
    archer.do_attack(ann->ref());
    game.step(3);
    EXPECT_GE(den.player_hits, 1) << "arrows that fly 1.75 nodes a step still hit";
    EXPECT_EQ(den.mob_hits, 0) << "an archer's own arrow passes it";

    // The shot's aim runs from half a node above the archer to half a node below the target: nowhere, for
    // one who stands a node above it.
    game.step(0.5);
    den.player_hits = 0;
    archer.own.jump = false;
    for (int step = 0; step < 60; ++step) {
        // Moved on every step, as the aim must be exactly nothing: from the archer's y + 0.5 to
        // ann's y + 1 - 0.5. shoot_attack sees a length of 0 and returns before it adds an arrow.
        ann.move_to(archer.position().offset(0, 1, 0));
        game.step();
    }
    EXPECT_TRUE(game.entities("den:arrow").empty());
    EXPECT_EQ(den.player_hits, 0);
}

TEST_F(BehaviourTest, AnArrowStopsAtAWallHoweverFastItFlies) {
    MobClass& archer = spawn("den:archer", {0, 0, 0});
    // The wall stands between the archer at z 0 and ann at z -6.
    game.fill({{-3, 0, -3}, {3, 2, -3}}, "default:stone");
    // Set by hand, since general_attack asks for a line of sight and would not choose ann behind
    // the wall. The attack goes on all the same, because attack_ends does not ask for one.
    archer.do_attack(ann->ref());
    game.step(3);
    EXPECT_EQ(den.player_hits, 0);
    EXPECT_GE(den.node_hits, 1);
}

TEST_F(BehaviourTest, ABoltFacesItsFlightAndLeavesItsItemWhereItStrikes) {
    game.fill({{-2, 0, 3}, {2, 2, 3}}, "default:stone");
    const ObjectRef shot = game->objects.add_entity("den:bolt", {0, 0.5, 0});
    // An arrow added directly lacks what shoot_attack sets, so the test marks it as launched
    // itself.
    shot.as<Arrow>()->launched = true;
    shot->set_velocity({0, 0, 10});
    game.step();
    EXPECT_NEAR(shot->yaw(), -std::numbers::pi / 180 * std::numbers::pi / 180, 1e-12)
        << "along its flight, less pi / 180 of a degree";
    // The wall's near face is 2.5 nodes ahead, a quarter of a second at speed 10, so a whole
    // second leaves ample time to strike.
    game.step(1);
    EXPECT_FALSE(shot);
    EXPECT_EQ(game.dropped("den:bolt"), 1) << "though its hook removed it";
}

TEST_F(BehaviourTest, AnExplodingMobLightsItsFuseNearItsTargetAndBlowsUp) {
    // Freed at the end of the step that removes it: asked through its handle.
    const ObjectRef bomb = spawn("den:bomb", {0, 0, -3}).ref();
    const int health = ann->hp();
    int steps = 0;
    // Ends when the handle turns empty, which means the bomb has gone off. The 100 steps keep a
    // bomb that never does from holding up the tests.
    while (bomb && steps < 100) {
        game.step();
        ++steps;
        // The cast gives null once the bomb is gone, which can happen in the step just made, so it
        // is tested before its state is read.
        if (const auto* lit = bomb.as<MobClass>(); lit && lit->state() == "attack") {
            EXPECT_TRUE(lit->value(&MobFields::v_start)) << "ann is within reach: the fuse burns at once";
        }
    }
    // A step is 0.05 s, as an arrow at 35 covers 1.75 nodes in one, so 40 steps are 2 seconds.
    EXPECT_LT(steps, 40) << "a pass to see ann, then a fuse that burns twice as fast as its second";
    EXPECT_LT(ann->hp(), health);
    EXPECT_TRUE(game.logged("A TNT explosion occurred")) << "through the explosives, which break the land";
}

// The same world, but mobs may not break the land, which sends the blast another way than through
// the explosives.
struct GentleBehaviourTest : BehaviourTest {
    GentleBehaviourTest() : BehaviourTest({"mobs_griefing=false"}) {}
};

TEST_F(GentleBehaviourTest, AMobsBlastThatBreaksNothingIsHeardAsFarAsItsOtherSounds) {
    // 20 nodes from where the bomb starts, while ann is 3 away. The den's bomb names no distance
    // for its sounds, so explode_attack fills in the default one, and that must fall short of bob.
    SimulatedPlayer& bob = game.join("bob", Vec3{0, -0.5, 17});
    const ObjectRef bomb = game.spawn("den:bomb", {0, 0, -3});
    game.step(3);
    ASSERT_FALSE(bomb) << "it blew up";
    EXPECT_THAT(ann.sounds, testing::Contains("tnt_explode"));
    EXPECT_THAT(bob.sounds, testing::Not(testing::Contains("tnt_explode"))) << "20 nodes away";
    EXPECT_FALSE(game.logged("A TNT explosion occurred"));
}

TEST_F(BehaviourTest, AGrazerReplacesWhatItStandsOn) {
    game.set_node({0, -1, 0}, "default:dirt_with_grass");
    MobClass& lamb = spawn("den:lamb", {0, 0, 0});
    lamb.own.replace_rate = 1;
    lamb.own.replace_what = Names{"group:soil"};
    lamb.own.replace_with = "default:dirt";
    // One node below the lamb's own place, which is where the grass was put.
    lamb.own.replace_offset = -1.0;
    game.step(3);
    EXPECT_EQ(game->world.node(Pos{0, -1, 0}).def().name, "default:dirt");
}

TEST_F(BehaviourTest, AFollowerFollowsWhoHoldsItsFood) {
    MobClass& lamb = spawn("den:lamb", {0, 0, 0});
    // A chance turn would spoil the yaw checked at the end.
    lamb.own.randomly_turn = false;
    game.step(1.1);
    EXPECT_FALSE(lamb.following);
    ann.wield(ItemStack("farming:wheat"));
    game.step(1.1);
    EXPECT_EQ(lamb.following, ann->ref());
    // Yaw 0 looks along +z and ann stands towards -z, so facing her is half a turn.
    EXPECT_NEAR(lamb.yaw(), std::numbers::pi, 1e-9) << "it faces ann";
}

TEST_F(BehaviourTest, AFollowerLeftBehindGoesItsOwnWayAgain) {
    MobClass& lamb = spawn("den:lamb", {0, 0, -4});
    ann.wield(ItemStack("farming:wheat"));
    game.step(1.1);
    ASSERT_EQ(lamb.following, ann->ref()) << "caught up with ann, it stands by";
    ann.wield(ItemStack("default:dirt"));
    // Raised only now, so that the lamb stood still while it was following. With 100 each pass of
    // stand_state starts a walk, but it gets there only once follow_flop has lowered follow_stop_.
    lamb.own.walk_chance = 100;
    bool walked = false;
    for (int step = 0; step < 60; ++step) {
        game.step();
        // Looked at on every step, since walk_state may put the lamb back to "stand" before the
        // end.
        walked = walked || lamb.state() == "walk";
    }
    EXPECT_FALSE(lamb.following);
    EXPECT_TRUE(walked);
}

TEST_F(BehaviourTest, TwoReadyMobsOfAKindMakeATamedChild) {
    MobClass& mother = spawn("den:lamb", {0, 0, 0});
    MobClass& father = spawn("den:lamb", {1.5, 0, 0});
    for (MobClass* parent : {&mother, &father}) {
        parent->own.horny = true;
        parent->own.hornytimer = 0.0;
        parent->own.owner = "ann";
    }
    game.step(1.1);
    for (MobClass* parent : {&mother, &father}) {
        EXPECT_GE(parent->value(&MobFields::hornytimer), 31) << "both windows closed at once";
        EXPECT_LE(parent->value(&MobFields::hornytimer), 32);
    }
    // The young one comes some time after the mating, not with it, hence the second wait.
    game.step(5.5);
    const auto lambs = game.entities("den:lamb");
    ASSERT_EQ(lambs.size(), 3u);
    // The newest entity comes last, so the child is at the back. Both parents belong to ann, and
    // the child is to take over the owner.
    const auto* child = lambs.back().as<MobClass>();
    EXPECT_TRUE(child->is_child());
    EXPECT_TRUE(child->is_tamed());
    EXPECT_EQ(child->owner_name(), "ann");
}

TEST_F(BehaviourTest, ASubclassGrowsUpAndBreedsItsOwnWay) {
    // Starts as a child with its timer far along, so it grows up within the test. It stands away
    // from the pair below.
    auto& foal =
        *game.spawn("den:foal", {8, 0, 0}, Value::map({{"child", true}, {"hornytimer", 1200}})).as<Foal>();
    for (const double x : {0.0, 1.5}) {
        game.spawn("den:foal", {x, 0, 0}, Value::map({{"horny", true}}));
    }
    // Longer than the 6.6 seconds in which the two lambs of the test above had theirs, so a foal
    // that was to come would be there. The three that are counted are the pair and the grown one.
    game.step(7);
    EXPECT_FALSE(foal.is_child());
    EXPECT_TRUE(foal.grown);
    EXPECT_THAT(game.entities("den:foal"), testing::SizeIs(3)) << "its own answer to mating is no";
}

TEST_F(BehaviourTest, DiggingSparesWhatKeepsSomethingOfItsOwn) {
    game.set_node({5, 0, 5}, "default:chest");
    game.set_node({6, 0, 5}, "default:dirt");
    // The answer and the world must agree: on false the node stays as it was, on true it is gone
    // and its item lies there.
    EXPECT_FALSE(mobs.can_dig_drop({5, 0, 5}));
    EXPECT_EQ(game->world.node(Pos{5, 0, 5}).def().name, "default:chest");
    EXPECT_TRUE(mobs.can_dig_drop({6, 0, 5}));
    EXPECT_EQ(game->world.node(Pos{6, 0, 5}).id(), air_id);
    EXPECT_EQ(game.dropped("default:dirt"), 1);
}

TEST_F(BehaviourTest, EachChaserSearchesItsOwnWayRoundAWall) {
    // The wall is 11 nodes wide and 3 high, right across the straight way to ann. To get beyond z
    // -4 a ghoul has to go round an end.
    game.fill({{-5, 0, -4}, {5, 2, -4}}, "default:stone");
    MobClass& first = spawn("den:ghoul", {0, 0, 0});
    MobClass& second = spawn("den:ghoul", {2, 0, 0});
    for (MobClass* chaser : {&first, &second}) {
        chaser->own.pathfinding = 1;
        // The attack is given by hand, because the wall hides ann. Both search at the same time,
        // so one that used the other's search or way would show up here.
        chaser->do_attack(ann->ref());
    }
    game.step(20);
    for (MobClass* chaser : {&first, &second}) {
        EXPECT_LT(chaser->position().z, -4) << "round the wall";
    }
}

TEST_F(BehaviourTest, AChaserThatTurnsTowardsADropStopsAtItsEdge) {
    // A trench with no bottom lies between the ghoul and ann.
    game.fill({{-24, -4, -5}, {24, -1, -3}}, "air");
    // The ground ends at z -2.5, so the ghoul starts 0.7 nodes from the drop.
    MobClass& ghoul = spawn("den:ghoul", {0, 0, -1.8});
    ghoul.own.run_velocity = 5.2;
    ghoul.own.fear_height = 6;
    // It looks along the edge, so the last look for a cliff found none.
    ghoul.Object::set_yaw(pi / 2);
    game.step(0.3);
    ghoul.do_attack(ann->ref());
    game.step(3);
    EXPECT_GT(ghoul.position().y, -0.5) << "it stopped on the edge, it did not fall in";
    // The box reaches 0.3 to each side, so the ghoul still rests on the ground with its middle up
    // to 0.3 beyond the edge at -2.5. That gives the -2.8.
    EXPECT_GT(ghoul.position().z, -2.8);
}

TEST_F(BehaviourTest, AWalkerStopsAtTheEdgeOfADropHoweverTheStepsFall) {
    // Keeps the ghoul from turning to attack ann in the middle of its walk.
    ann.grant("peaceful_player");
    game.fill({{3, -4, -24}, {6, -1, 24}}, "air");
    // From each start the looks at the nodes around it come at another distance from the edge.
    for (int tenths = 0; tenths < 12; ++tenths) {
        MobClass& ghoul = spawn("den:ghoul", {-tenths / 10.0, 0, 0});
        ghoul.own.fear_height = 6;
        ghoul.own.walk_velocity = 4;
        // With walk_chance 100 and stand_chance 0 no draw can stop the ghoul, so if it stands
        // still it is because of the edge.
        ghoul.own.walk_chance = 100;
        ghoul.own.stand_chance = 0;
        ghoul.own.randomly_turn = false;
        ghoul.own.state = "walk";
        game.step();
        ghoul.own.delay = 0;
        ghoul.Object::set_yaw(-pi / 2);
        // At speed 4 this is time for 12 nodes, while the edge at x 2.5 is at most 3.6 away. A yaw
        // of -pi / 2 looks along +x, towards the drop.
        game.step(3);
        EXPECT_GT(ghoul.position().y, -0.5) << "on the edge, not down the drop, from " << -tenths / 10.0;
        EXPECT_GT(ghoul.position().x, 1.5) << "it walked, from " << -tenths / 10.0;
        // Each ghoul is cleared away, with a step for it to take effect, before the next one
        // starts.
        ghoul.remove();
        game.step();
    }
}

TEST_F(BehaviourTest, ARiderSitsOnceAndIsLetOffWhenTheyDie) {
    MobClass& lamb = spawn("den:lamb", {0, 0, -3});
    lamb.own.driver_scale = Vec3{0.5, 0.5, 0.5};
    mobs.attach(lamb, ann.player());
    // The second call must not let the rider off or halve their size once more: it stays at 0.5.
    mobs.attach(lamb, ann.player());
    EXPECT_EQ(lamb.driver, ann->ref()) << "seated again on the same mob, it still has its driver";
    EXPECT_EQ(ann->parent(), lamb.ref());
    EXPECT_EQ(ann->properties->visual_size.x, 0.5);
    ann->set_hp(0);
    game.step();
    EXPECT_FALSE(ann->parent());
    EXPECT_FALSE(lamb.driver);
    EXPECT_EQ(ann->properties->visual_size.x, 1);
}

TEST_F(BehaviourTest, ACoastingMountSlowsAndStops) {
    MobClass& lamb = spawn("den:lamb", {0, 0, 0});
    lamb.own.accel = 2.0;
    lamb.own.max_speed_forward = 3.0;
    lamb.own.max_speed_reverse = 0.0;
    lamb.Object::set_yaw(0);
    lamb.Object::set_velocity({0, 0, 0.05});
    // v is the speed that drive works with, so it is set to match the velocity given to the
    // object.
    lamb.own.v = 0.05;
    // Without anybody riding, each call of 0.05 s takes 0.02 off: 0.05, 0.03, 0.01. The third
    // would give -0.01, so the mount stops at 0 instead of rolling backwards.
    mobs.drive(lamb, "walk", "stand", false, 0.05);
    EXPECT_NEAR(lamb.value(&MobFields::v), 0.03, 1e-9);
    mobs.drive(lamb, "walk", "stand", false, 0.05);
    mobs.drive(lamb, "walk", "stand", false, 0.05);
    EXPECT_EQ(lamb.value(&MobFields::v), 0) << "stops where the brake would turn it round";
    EXPECT_EQ(lamb.velocity(), Vec3{});
}

/// What an outside package of tool ranks and one of path finding would do.
class Helpers : public Package, public ToolRanks, public PathFinder {
public:
    using Package::Package;

    bool ranks(const ItemStack& weapon) const override { return weapon.name() == "default:sword_steel"; }
    // The wear is handed over and has to be put on the weapon here, or the punch would leave it
    // unworn. The test reads it from ann's hand afterwards.
    void new_afteruse(ItemStack& weapon, Actor& /*user*/, int wear) override {
        ++uses;
        weapon.set_wear(weapon.wear() + wear);
    }
    // Answers with the goal as the only waypoint, whatever stands in between. That is enough here,
    // as the test counts the searches and not where the ghoul gets to.
    std::optional<std::vector<Vec3>> find_path(Vec3 /*start*/, Vec3 goal, MobClass& /*mob*/,
                                               double /*dtime*/) override {
        ++searches;
        return std::vector<Vec3>{goal};
    }

    int uses = 0, searches = 0;
};

TEST(OutsideHelpers, CountAWeaponsUsesAndFindTheChasersWays) {
    // Built without the fixture, because that one brings in no Helpers. The function is called on
    // the spot to join the two packages into one list.
    TestWorld game(BehaviourTest::options({}), [] {
        auto packages = game_with(package_entry<Helpers>("helpers"));
        packages.push_back(package_entry<Den>("den"));
        return packages;
    }());
    game.fill({{-8, -4, -8}, {8, -1, 8}}, "default:stone");
    game.fill({{-5, 0, -3}, {5, 2, -3}}, "default:stone");
    auto& helpers = game.package<Helpers>();
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -6});
    ann.grant("creative");
    ann.wield(ItemStack("default:sword_steel"));
    auto& ghoul = *game.spawn("den:ghoul", {0, 0, 0}).as<MobClass>();
    // Passive while it is struck, so that the punch starts no fight. It is let loose again further
    // down for the chase.
    ghoul.own.passive = true;
    ann.punch(ghoul.ref());
    EXPECT_EQ(helpers.uses, 1);
    EXPECT_EQ(ann->wielded_item().wear(), 1) << "a creative player wears a ranked weapon by 1";

    ghoul.own.passive = false;
    // Without it fight_attack would not call smart_mobs, and no way would be asked for.
    ghoul.own.pathfinding = 1;
    ghoul.do_attack(ann->ref());
    game.step(5);
    EXPECT_GE(helpers.searches, 1) << "stuck behind the wall, it asked the outside package";
}

}  // namespace
}  // namespace tessalune::mobs
