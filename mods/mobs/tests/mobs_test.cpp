/*
 * Checks the mob framework from registration through activation, movement, harm and death to
 * saving and loading, along with the package's recipes and reset stick. Pen registers the kinds,
 * and MobsTest gives each test a new world with a stone floor and ann in it; the fixtures derived
 * from it differ by one setting, which must be known before the world is built. A test shapes a
 * mob through its definition, through the state passed at spawning or through its own fields, then
 * steps the world or calls the mob directly and reads the outcome. References to mobs do not
 * outlive a removal followed by a step, nor a restart; handles are used there instead.
 */
#include <cmath>
#include <numbers>
#include <set>

#include "engine/objects/dropped_item.h"
#include "mods/mobs/mobs.h"
#include "tools/testing/test_world.h"

namespace tessalune::mobs {
namespace {

/// A kind with a life of its own: a count of its steps kept in a section of its own, and none of the
/// framework's behaviour.
class Keeper : public MobClass {
public:
    using MobClass::MobClass;

    // Returning false keeps the framework's thinking from running after this hook, while falling
    // and smooth turning go on. The tests below tell the two apart by steps, position and a timer
    // that stays 0.
    bool do_custom(double /*dtime*/) override {
        ++steps;
        return false;
    }
    void after_activate(const Value& /*state*/, double seconds_away) override {
        activations.push_back(seconds_away);
    }
    Value save_section() const override { return Value::map({{"steps", steps}, {"home", home}}); }
    void load_section(const Value& section) override {
        steps = section["steps"].int_or(0);
        home = section["home"].text_or("");
    }

    int steps = 0;
    std::string home;
    std::vector<double> activations;
};

// There is no walk1 or walk3, which the test of variants relies on. The die clip runs 190 - 160 =
// 30 frames, two seconds at 15 a second, and the death tests step to 1.9 and 2.1 seconds around
// that.
const AnimationTable clips = {
    .clips = {{"stand", {0, 40}},
              {"walk", {40, 60}},
              {"walk2", {60, 80}},
              {"walk4", {80, 100}},
              {"die", {160, 190}}},
};

/// Kinds of mob for the tests, registered once every package has loaded.
class Pen : public Package {
public:
    explicit Pen(const Services& services) : Package(services) {
        schedule.on_loaded.add([this] {
            auto& mobs = packages.get<Mobs>();
            mobs.register_mob("pen:plain", {});
            // Several fields here are ones that registration converts or copies: rotate is in
            // degrees, dogshoot_count_max stands without its second count, and attacks_monsters is
            // given in the second part of the registration. A drop lists its item, chance, fewest
            // and most; the meat, with a fewest of 0, counts as rare.
            mobs.register_mob(
                "pen:ghoul",
                {{.type = "monster",
                  .hp_min = 10,
                  .hp_max = 20,
                  .collisionbox = Box{-0.4, -1, -0.4, 0.4, 0.01, 0.4},
                  .texture_list = TextureSets{{"ghoul_a.png"}, {"ghoul_b.png"}},
                  .rotate = 90,
                  .animation = clips,
                  .dogshoot_count_max = 8,
                  .drops = std::vector<MobDrop>{{"mobs:meat_raw", 1, 0, 2}, {"default:dirt", 1, 1, 1}}},
                 {.attacks_monsters = true}});
            // Exactly 1 tall, so registration lowers the box's top. With no animation table the
            // lamb has no death to play, which makes it the kind that vanishes at once.
            mobs.register_mob("pen:lamb", {{.type = "animal",
                                            .collisionbox = Box{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5},
                                            .texture_list = TextureSets{{"lamb.png"}},
                                            .child_texture = TextureSets{{"lamb_child.png"}},
                                            .gotten_texture = TextureSet{"lamb_shorn.png"}},
                                           {}});
            mobs.register_mob<Keeper>("pen:keeper", {{.type = "npc", .stepheight = 0.6}, {}});
        });
    }
};

struct MobsTest : testing::Test {
    explicit MobsTest(std::vector<std::string> settings = {})
        : game(options(std::move(settings)), packages()) {
        game.fill({{-16, -4, -16}, {16, -1, 16}}, "default:stone");
    }

    // Static, like packages, because both run while game, the first member, is being built. The
    // time of day is held still, so daylight does not change during a test.
    static HarnessOptions options(std::vector<std::string> settings) {
        settings.push_back("time_speed=0");
        return {.settings = std::move(settings)};
    }
    static std::vector<PackageEntry> packages() { return game_with(package_entry<Pen>("pen")); }

    template <class T = MobClass>
    T& spawn(std::string_view name, Vec3 pos = {0, 0, 0}, const Value& state = {}) {
        return *game.spawn(name, pos, state).as<T>();
    }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, -12});
    Mobs& mobs = game.package<Mobs>();
};

TEST_F(MobsTest, RegistrationDerivesTheDefinitionsFields) {
    const MobDef& plain = *mobs.find_mob("pen:plain");
    // Low boxes come out 0.99 tall: here 0.74 - (-0.25), and for the lamb below 0.49 - (-0.5),
    // although it asked for 1. The ghoul's 1.01 is over a node and is left alone.
    EXPECT_EQ(plain.collisionbox, (Box{-0.25, -0.25, -0.25, 0.25, 0.74, 0.25}));
    EXPECT_EQ(plain.selectionbox, plain.collisionbox);
    EXPECT_EQ(plain.hp_min, 5);
    EXPECT_EQ(plain.hp_max, 10);
    EXPECT_EQ(plain.randomly_turn, true);
    EXPECT_EQ(plain.rotate, 0);

    const MobDef& ghoul = *mobs.find_mob("pen:ghoul");
    EXPECT_EQ(ghoul.collisionbox, (Box{-0.4, -1, -0.4, 0.4, 0.01, 0.4})) << "1.01 tall stays";
    EXPECT_DOUBLE_EQ(*ghoul.rotate, std::numbers::pi / 2);
    EXPECT_EQ(ghoul.attack_monsters, true);
    EXPECT_EQ(ghoul.dogshoot_count2_max, 8);
    EXPECT_EQ(ghoul.texture_list, (TextureSets{{"ghoul_a.png"}, {"ghoul_b.png"}}));

    EXPECT_EQ(mobs.find_mob("pen:lamb")->collisionbox, (Box{-0.5, -0.5, -0.5, 0.5, 0.49, 0.5}));
    EXPECT_TRUE(mobs.spawning_mobs.contains("pen:lamb"));
}

struct HardMobsTest : MobsTest {
    HardMobsTest() : MobsTest({"mob_difficulty=0.1"}) {}
};

TEST_F(HardMobsTest, DifficultyScalesHealthAndDamageWithinBounds) {
    mobs.register_mob("pen:weak", {{.hp_min = 5, .hp_max = 10, .damage = 3}, {}});
    const MobDef& weak = *mobs.find_mob("pen:weak");
    // 5 * 0.1 is 0.5, but health comes out whole and at least 1; 10 * 0.1 gives 1. Damage keeps
    // its fraction, 3 * 0.1 = 0.3.
    EXPECT_EQ(weak.hp_min, 1);
    EXPECT_EQ(weak.hp_max, 1);
    EXPECT_DOUBLE_EQ(*weak.damage, 0.3);
}

TEST_F(MobsTest, AFieldIsReadOwnThenDefinitionThenClassAndOnlyOwnIsSaved) {
    MobClass& lamb = spawn("pen:lamb");
    EXPECT_EQ(lamb.value(&MobFields::walk_velocity), 1) << "the class default";
    EXPECT_EQ(lamb.type(), "animal") << "the definition";
    lamb.own.type = "monster";
    EXPECT_EQ(lamb.type(), "monster");
    EXPECT_EQ(lamb.kind(), Mob::Kind::monster);
    lamb.own.type.reset();
    EXPECT_EQ(lamb.type(), "animal") << "cleared, the definition shows again";

    // What comes from the definition or the class is not written, so a later change of either
    // reaches mobs already saved. The state and textures are there because they are the mob's own
    // values.
    const Value saved = lamb.save();
    EXPECT_FALSE(saved.has("type"));
    EXPECT_FALSE(saved.has("walk_velocity"));
    EXPECT_EQ(saved["state"].text(), "stand");
    EXPECT_EQ(saved["textures"], Value::list({"lamb.png"}));
}

TEST_F(MobsTest, SavedStateComesBackWholeAndKeepsWhatItDoesNotKnow) {
    MobClass& ghoul = spawn("pen:ghoul");
    ghoul.own.health = 7;
    ghoul.own.owner = "ann";
    ghoul.own.drops = std::vector<MobDrop>{{"default:stick", 3, 0, {}}};
    ghoul.own.path = PathRecord{.way = {{1, 2, 3}}, .stuck = true};
    ghoul.own.armor = Groups{{"fleshy", 40}};
    Value saved = ghoul.save();
    // A key that this code has no field for must ride along through loading and the next save, so
    // that going back to a newer game loses nothing.
    saved.set("from_a_newer_game", 12);

    MobClass& copy = spawn("pen:ghoul", {2, 0, 0}, saved);
    EXPECT_EQ(copy.health_value(), 7);
    EXPECT_EQ(copy.owner_name(), "ann");
    EXPECT_EQ(copy.own.drops, ghoul.own.drops);
    EXPECT_EQ(copy.own.base_texture, ghoul.own.base_texture);
    EXPECT_EQ(copy.own.path, PathRecord{}) << "a path is made anew at every activation";
    EXPECT_EQ(copy.armor_groups["fleshy"], 40);
    EXPECT_EQ(copy.save()["from_a_newer_game"].number(), 12);

    // Each field is judged alone: text for a health and a box of two numbers fall away, while the
    // good tamed flag beside them is still read. Health is then drawn from the ghoul's 10 to 20,
    // and the box comes from the definition.
    Value damaged = Value::map({{"health", "lots"}, {"collisionbox", Value::list({1, 2})}, {"tamed", true}});
    MobClass& odd = spawn("pen:ghoul", {4, 0, 0}, damaged);
    EXPECT_GE(odd.health_value(), 10) << "a health that is no number draws a new one";
    EXPECT_TRUE(odd.is_tamed());
    EXPECT_EQ(odd.value(&MobFields::collisionbox), (Box{-0.4, -1, -0.4, 0.4, 0.01, 0.4}));
}

TEST_F(MobsTest, ASubclassKeepsItsOwnSectionAndTheFrameworksFirstStageAlone) {
    auto& keeper = spawn<Keeper>("pen:keeper", {0, 3, 0});
    keeper.home = "the mill";
    keeper.own.stepheight = 1.1;
    // Writing to own does not reach the body by itself; apply_record carries the value in force
    // into the properties. The same is needed after the reset further down.
    keeper.apply_record();
    EXPECT_EQ(keeper.properties->step_height, 1.1);
    keeper.set_yaw(1, 4);
    game.step(2);
    EXPECT_GT(keeper.steps, 30);
    // The floor's surface is at -0.5 and the box reaches below the mob's position, so a box
    // starting at -0.25 rests at y -0.25.
    EXPECT_NEAR(keeper.position().y, -0.5 - keeper.value(&MobFields::collisionbox).min.y, 0.05) << "it fell";
    EXPECT_DOUBLE_EQ(keeper.yaw(), 1) << "and turned";
    EXPECT_EQ(keeper.value(&MobFields::timer), 0) << "but never thought";

    // Saving writes remove_ok as true whatever the mob holds, and must do so in the record alone:
    // two saves in a row have to be equal.
    keeper.own.remove_ok = false;
    const Value saved = keeper.save();
    EXPECT_EQ(keeper.save(), saved) << "saving changes nothing";
    EXPECT_EQ(saved["remove_ok"].flag(), true) << "as every saved mob";
    auto& again = spawn<Keeper>("pen:keeper", {3, 0, 0}, saved);
    EXPECT_EQ(again.steps, keeper.steps);
    EXPECT_EQ(again.home, "the mill");
    EXPECT_EQ(again.properties->step_height, 1.1);
    EXPECT_EQ(again.activations, std::vector<double>{0});
    keeper.own.stepheight.reset();
    keeper.apply_record();
    EXPECT_EQ(keeper.properties->step_height, 0.6) << "the definition's again";
}

TEST_F(MobsTest, APauseStopsThoughtAndHooksButNotTheBody) {
    auto& keeper = spawn<Keeper>("pen:keeper", {0, 3, 0});
    // Two seconds lie within the pause and 2 + 1.5 = 3.5 lie past it, so the count of steps must
    // be 0 first and grow after.
    keeper.own.pause_timer = 3;
    keeper.set_yaw(1, 4);
    game.step(2);
    EXPECT_EQ(keeper.steps, 0);
    EXPECT_LT(keeper.position().y, 1) << "it fell";
    EXPECT_DOUBLE_EQ(keeper.yaw(), 1);
    game.step(1.5);
    EXPECT_GT(keeper.steps, 0);
}

TEST_F(MobsTest, ActivationDressesChildrenAndTheShornAndDrawsAHealth) {
    MobClass& lamb = spawn("pen:lamb", {0, 0, 0});
    EXPECT_EQ(lamb.properties->textures, TextureSet{"lamb.png"});
    EXPECT_GE(lamb.health_value(), 5);
    EXPECT_LE(lamb.health_value(), 10);
    EXPECT_EQ(lamb.health_value(), std::floor(lamb.health_value()));
    EXPECT_EQ(*lamb.animation, (Animation{.frames = {}, .speed = 15})) << "no table, no animation";

    // A child is half its kind's size: the top of the box goes from 0.49 to 0.245. Its saved
    // health of 3 stays, though it is below the least of 5, since only a mob without a usable
    // health draws one.
    MobClass& child = spawn("pen:lamb", {3, 0, 0}, Value::map({{"child", true}, {"health", 3}}));
    EXPECT_EQ(child.properties->textures, TextureSet{"lamb_child.png"});
    EXPECT_EQ(child.properties->visual_size, (Vec3{0.5, 0.5, 1}));
    EXPECT_EQ(child.properties->collision_box, (Box{-0.25, -0.25, -0.25, 0.25, 0.245, 0.25}));
    EXPECT_EQ(child.health_value(), 3);

    MobClass& shorn = spawn("pen:lamb", {6, 0, 0}, Value::map({{"gotten", true}}));
    EXPECT_EQ(shorn.properties->textures, TextureSet{"lamb_shorn.png"});
    EXPECT_EQ(shorn.value(&MobFields::base_texture), TextureSet{"lamb.png"}) << "its own look is kept";

    MobClass& ghoul = spawn("pen:ghoul", {-3, 0, 0});
    EXPECT_EQ(ghoul.animation_name(), "stand");
    EXPECT_EQ(ghoul.armor_groups["fleshy"], 100);
    EXPECT_EQ(ghoul.armor_groups["immortal"], 1);
    EXPECT_EQ(ghoul.value(&MobFields::delay), 6) << "it turns to its first direction over six steps";
}

TEST_F(MobsTest, AnimationsDrawAmongTheirVariantsAndDoNotRestart) {
    MobClass& ghoul = spawn("pen:ghoul");
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // Forced, so that each round leaves walking first; otherwise the next call would find a
        // walk variant playing and draw nothing. Sixty rounds give each variant ample chance to
        // turn up.
        ghoul.set_animation("stand", true);
        ghoul.set_animation("walk");
        seen.insert(ghoul.animation_name());
        if (ghoul.animation_name() == "walk2") {
            const auto revision = ghoul.animation.revision();
            ghoul.set_animation("walk");
            EXPECT_EQ(ghoul.animation.revision(), revision) << "a variant of walk is walking";
        }
    }
    // Variants 1 and 3 have no frames: drawing them changes nothing, and "stand" plays on.
    EXPECT_EQ(seen, (std::set<std::string>{"stand", "walk", "walk2", "walk4"}));
}

TEST_F(MobsTest, TurningIsSmoothUnlessAskedOtherwise) {
    MobClass& ghoul = spawn("pen:ghoul");
    // Lets the turn begun at activation finish, so that it cannot mix with the ones measured here.
    // A yaw that is no number then counts as 0.
    game.step(1);
    EXPECT_EQ(ghoul.set_yaw(std::nan("")), 0);
    EXPECT_EQ(ghoul.yaw(), 0);
    ghoul.set_yaw(2, 4);
    EXPECT_EQ(ghoul.yaw(), 0);
    game.step(4 * step_seconds);
    EXPECT_DOUBLE_EQ(ghoul.yaw(), 2);

    // Yaw 0 faces +z and grows counterclockwise, so +x lies at 3 pi / 2. The ghoul's rotate of pi
    // / 2 is taken off, leaving pi.
    const double yaw = yaw_to_pos(ghoul, ghoul.position().offset(1, 0, 0));
    EXPECT_DOUBLE_EQ(yaw, 3 * std::numbers::pi / 2 - std::numbers::pi / 2) << "less the model's offset";
    EXPECT_DOUBLE_EQ(ghoul.yaw(), yaw) << "without an offset, at once";
}

TEST_F(MobsTest, TheTagShowsHealthByColourAndTheStateInItsText) {
    MobClass& ghoul = spawn("pen:ghoul", {0, 0, 0}, Value::map({{"hp_max", 20}}));
    // Out of 20, each quarter's upper edge belongs to the lower colour: 15 is already yellow, 10
    // orange and 5 red, while 16 is still green. The last case leaves the health at 5, which the
    // text below shows.
    const std::pair<double, Color> cases[] = {{16, Color::rgb(0x00FF00)},
                                              {15, Color::rgb(0xFFFF00)},
                                              {10, Color::rgb(0xFF6600)},
                                              {5, Color::rgb(0xFF0000)}};
    for (const auto& [health, colour] : cases) {
        ghoul.own.health = health;
        ghoul.update_tag();
        EXPECT_EQ(ghoul.properties->nametag_color, colour) << health;
    }
    ghoul.own.owner = "ann";
    ghoul.own.protection = 2;
    ghoul.own.breed_countdown = 3;
    ghoul.update_tag();
    EXPECT_EQ(ghoul.properties->infotext, "Health: 5 / 20\nOwner: ann\nBreeding: 3\nProtection: Level 2");
}

struct LimitedMobsTest : MobsTest {
    LimitedMobsTest() : MobsTest({"mob_active_limit=2"}) {}
};

TEST_F(LimitedMobsTest, TheLimitKeepsOutOnlyNewWildMobs) {
    MobClass& first = spawn("pen:plain");
    spawn("pen:plain");
    EXPECT_EQ(mobs.active_mobs, 2);
    // A wild mob is refused once the count has reached the limit. The tamed one and the keeper get
    // in, yet are counted: 2 + 2 = 4, and after one removal 3, which still keeps wild ones out.
    EXPECT_FALSE(game.spawn("pen:plain", {}));
    EXPECT_TRUE(game.spawn("pen:plain", {}, Value::map({{"tamed", true}})));
    EXPECT_TRUE(game.spawn("pen:keeper", {})) << "a person is never refused";
    EXPECT_EQ(mobs.active_mobs, 4);

    mobs.remove_mob(first, true);
    game.step();
    EXPECT_EQ(mobs.active_mobs, 3);
    EXPECT_FALSE(game.spawn("pen:plain", {})) << "still above the limit";
}

TEST_F(MobsTest, UnloadingTakesTheWildAndKeepsTheTamedAndPeople) {
    spawn("pen:ghoul", {0, 0, 0});
    spawn("pen:ghoul", {2, 0, 0},
          Value::map({{"tamed", true}, {"owner", "ann"}, {"nametag", "Bony"}, {"health", 9}}));
    spawn<Keeper>("pen:keeper", {4, 0, 0}).home = "the mill";
    spawn("pen:lamb", {6, 0, 0}, Value::map({{"lifetimer", 20000}}));
    // The restart makes the world's objects again from what was saved, so earlier references are
    // dead and mobs are looked up by kind. ann joins again and a second passes before they are
    // looked for.
    game.restart();
    game.join("ann", Vec3{0, -0.5, -12});
    game.step(1);
    EXPECT_THAT(game.entities("pen:ghoul"), testing::SizeIs(1));
    auto* tamed = game.entities("pen:ghoul").front().as<MobClass>();
    EXPECT_EQ(tamed->owner_name(), "ann");
    EXPECT_EQ(tamed->health_value(), 9);
    EXPECT_EQ(tamed->properties->nametag, "Bony");
    EXPECT_EQ(game.entities("pen:keeper").front().as<Keeper>()->home, "the mill");
    EXPECT_THAT(game.entities("pen:lamb"), testing::SizeIs(1)) << "a mob that never expires stays";
}

struct PeacefulMobsTest : MobsTest {
    PeacefulMobsTest() : MobsTest({"only_peaceful_mobs=true"}) {}
};

TEST_F(PeacefulMobsTest, MonstersStayOutAndPlayersAreTold) {
    EXPECT_FALSE(game.spawn("pen:ghoul", {}));
    EXPECT_TRUE(game.spawn("pen:lamb", {}));
    EXPECT_THAT(ann.chat_lines, testing::Contains("** Peaceful Mode Active - No Monsters Will Spawn"));
}

struct KeptMobsTest : MobsTest {
    KeptMobsTest() : MobsTest({"remove_far_mobs=false"}) {}
};

TEST_F(KeptMobsTest, AWildMobExpiresWhenNobodyIsNearAndIsKeptOtherwise) {
    MobClass& near = spawn("pen:ghoul", {0, 0, -10});
    near.own.passive = true;  // A ghoul that hunts ann would not expire while it fights.
    const ObjectRef far =
        spawn("pen:ghoul", {0, 0, 10}, Value::map({{"lifetimer", 1}, {"health", 11}})).ref();
    // The far ghoul stands 22 nodes from ann, and its timer of 1 runs out. The near one, 2 nodes
    // away, runs out next but gets 20 more seconds; the tolerance covers what passes of them
    // within the half second.
    game.step(1.5);
    EXPECT_FALSE(far);
    near.own.lifetimer = 0.1;
    game.step(0.5);
    EXPECT_FALSE(near.is_removed());
    EXPECT_NEAR(near.value(&MobFields::lifetimer), 20, 0.5) << "ann is within 15 nodes";

    MobClass& kept = spawn("pen:ghoul", {3, 0, 0}, Value::map({{"health", 11}}));
    kept.own.lifetimer = 170;
    game.restart();
    game.join("ann", Vec3{0, -0.5, -12});
    game.step(1);
    // near and kept, both wild, outlast a restart that would take them if remove_far_mobs were on.
    // The last spawned is expected last in the list, known by its health of 11.
    ASSERT_THAT(game.entities("pen:ghoul"), testing::SizeIs(2));
    EXPECT_EQ(game.entities("pen:ghoul").back().as<MobClass>()->health_value(), 11);
}

TEST_F(MobsTest, AFallOfMoreThanFiveNodesHurtsByTheRest) {
    // The lamb's feet are 0.5 below its position and the floor's surface is at -0.5, so the
    // starting y equals the height fallen. 7.5 is 2.5 beyond the 5 free nodes and costs 2 points,
    // rounded down; exactly 5 costs nothing.
    MobClass& high = spawn("pen:lamb", {0, 7.5 - 0.5 + 0.5, 0}, Value::map({{"health", 10}}));
    MobClass& low = spawn("pen:lamb", {3, 5 - 0.5 + 0.5, 0}, Value::map({{"health", 10}}));
    game.step(3);
    EXPECT_EQ(high.health_value(), 8);
    EXPECT_EQ(low.health_value(), 10);
}

TEST_F(MobsTest, TheWorldHurtsOnceASecondByEachHarmThatApplies) {
    // Starting from 10: a full node costs 2, a stair nothing since it does not fill its node, lava
    // nothing because its damage is set to 0 below, and fire 4.
    const std::pair<std::string_view, double> cases[] = {{"default:stone", 8},
                                                         {"stairs:stair_stone", 10},
                                                         {"default:lava_source", 10},
                                                         {"fire:basic_flame", 6}};
    for (const auto& [node, health] : cases) {
        game.set_node({4, 0, 0}, node);
        MobClass& lamb = spawn("pen:lamb", {4, 0, 0}, Value::map({{"health", 10}}));
        lamb.own.jump_height = 0;
        lamb.own.disable_falling = true;
        lamb.own.lava_damage = 0;
        game.step(1.05);
        EXPECT_EQ(lamb.health_value(), health) << node << " in " << lamb.standing_in().name;
        lamb.remove();
        game.set_node({4, 0, 0}, "air");
    }

    game.set_node({0, 0, 0}, "default:water_source");
    MobClass& lamb = spawn("pen:lamb", {0, 0, 0}, Value::map({{"health", 10}}));
    lamb.own.water_damage = 2;
    // With a least of 0 any brightness does harm, so the test does not depend on how bright the
    // water is. Both harms then fall in one check: 10 - 2 - 1 = 7.
    lamb.own.light_damage = 1;
    lamb.own.light_damage_min = 0;
    lamb.own.disable_falling = true;
    lamb.own.jump = false;
    game.step(1.05);
    EXPECT_EQ(lamb.health_value(), 7) << "water and daylight in the same second";
}

TEST_F(MobsTest, ACliffIsADropBeyondTheFearedHeightOrADangerousLanding) {
    MobClass& lamb = spawn("pen:lamb", {0, 0, 0});
    lamb.own.fear_height = 3;
    // Object's own set_yaw turns at once, where the mob's may spread a turn over several steps.
    // Yaw 0 looks towards +z, at the column x 0, z 1 that is dug out below.
    lamb.Object::set_yaw(0);
    EXPECT_FALSE(lamb.is_at_cliff());
    game.fill({{0, -2, 1}, {0, -1, 1}}, "air");
    EXPECT_FALSE(lamb.is_at_cliff()) << "two nodes down onto stone";
    game.set_node({0, -2, 1}, "default:water_source");
    EXPECT_FALSE(lamb.is_at_cliff());
    lamb.own.water_damage = 1;
    EXPECT_TRUE(lamb.is_at_cliff()) << "into water that hurts";
    // The air now goes through the whole floor, so the search finds no landing. Water damage is
    // off again, so the missing ground alone must count.
    game.fill({{0, -4, 1}, {0, -1, 1}}, "air");
    lamb.own.water_damage = 0;
    EXPECT_TRUE(lamb.is_at_cliff()) << "nothing but air";
}

TEST_F(MobsTest, ACliffIsLookedForWhereTheMobGoesNotWhereItHasTurned) {
    MobClass& lamb = spawn("pen:lamb", {0, 0, 0});
    lamb.own.fear_height = 3;
    game.fill({{1, -4, 0}, {1, -1, 0}}, "air");
    // Turning smoothly, it faces away from the drop that it still walks towards.
    lamb.Object::set_yaw(0);
    lamb.Object::set_velocity({2, 0, 0});
    EXPECT_TRUE(lamb.is_at_cliff());
    lamb.Object::set_velocity({0, 0, 2});
    EXPECT_FALSE(lamb.is_at_cliff());
    // No sideways speed leaves no direction of travel, so yaw 0 decides, and towards +z the floor
    // is whole.
    lamb.Object::set_velocity({0, -3, 0});
    EXPECT_FALSE(lamb.is_at_cliff()) << "falling straight down, it looks where it faces";
}

TEST_F(MobsTest, DropsFollowTheKillerTheLootingAndTheHeat) {
    struct Case {
        std::string looting;
        bool by_ann, hot;
        std::string_view meat;
        int fewest, most, dirt;
    };
    // The looting level is added to both ends of a drop: level 2 turns meat 0 to 2 into 2 to 4 and
    // the single dirt into 3. It stops at 3, so 1e300 gives 3 to 5 meat and 4 dirt.
    const Case cases[] = {
        {"", false, false, "mobs:meat_raw", 0, 0, 1}, {"", true, false, "mobs:meat_raw", 0, 2, 1},
        {"2", true, false, "mobs:meat_raw", 2, 4, 3}, {"1e300", true, false, "mobs:meat_raw", 3, 5, 4},
        {"", true, true, "mobs:meat", 0, 2, 1},
    };
    for (const Case& drop : cases) {
        ItemStack sword("default:sword_steel");
        sword.meta.set_string("looting_level", drop.looting);
        ann.wield(sword);
        MobClass& ghoul = spawn("pen:ghoul", {0, 0, 0});
        Cause cause{.record = {.type = "punch", .hot = drop.hot}};
        if (drop.by_ann) {
            cause.puncher = ann->ref();
        }
        ghoul.own.health = 0;
        EXPECT_TRUE(ghoul.check_for_death(cause));
        const int meat = game.dropped(drop.meat);
        EXPECT_GE(meat, drop.fewest) << drop.looting;
        EXPECT_LE(meat, drop.most);
        EXPECT_EQ(game.dropped("default:dirt"), drop.dirt) << "not rare, so dropped for anyone";
        // An empty list of its own hides the definition's drops; clearing the field instead would
        // show them again.
        EXPECT_EQ(ghoul.value(&MobFields::drops), std::vector<MobDrop>{}) << "it drops once";
        // The count of drops covers the world, so anything left lying would be added to the next
        // case. Players are among the objects too, hence the check for a dropped item.
        for (const ObjectRef& item : game->objects.all()) {
            if (item.as<DroppedItem>()) {
                item.as<Entity>()->remove();
            }
        }
        game.step();
    }
}

TEST_F(MobsTest, ADyingMobPlaysItsDeathOrGoesUpInSmoke) {
    MobClass& ghoul = spawn("pen:ghoul", {0, 0, 0});
    // A removed mob is freed at the end of its step: past that only the handle may be asked.
    const ObjectRef handle = ghoul.ref();
    ghoul.own.health = 0;
    EXPECT_TRUE(ghoul.check_for_death({.record = {.type = "unknown"}}));
    EXPECT_EQ(ghoul.state(), "die");
    EXPECT_FALSE(ghoul.properties->pointable);
    EXPECT_EQ(ghoul.animation_name(), "die");
    EXPECT_TRUE(ghoul.check_for_death({})) << "dying is final";
    game.step(1.9);
    EXPECT_TRUE(handle);
    game.step(0.2);
    EXPECT_FALSE(handle) << "its 30 frames at 15 a second";

    MobClass& lamb = spawn("pen:lamb", {3, 0, 0});
    // A health below 0 kills as 0 does. Without a die clip the lamb is removed within the call, so
    // its reference is good only until the next step.
    lamb.own.health = -1;
    const std::size_t before = ann.particles.size();
    lamb.check_for_death({});
    EXPECT_TRUE(lamb.is_removed());
    game.step();
    EXPECT_GT(ann.particles.size(), before);
    EXPECT_EQ(ann.particles.back().amount, 20);
}

TEST_F(MobsTest, AHealthSetFromOutsideIsItsOwnAndKillsAsAnyHarmDoes) {
    MobClass& ghoul = spawn("pen:ghoul", {0, 0, 0});
    const ObjectRef handle = ghoul.ref();
    // The call goes through the base class, as code that knows nothing of mobs makes it, and must
    // still reach the mob's own health, death and drops.
    Object& body = ghoul;
    body.set_hp(4);  // as a command or the driver sets it
    EXPECT_EQ(ghoul.health(), 4);
    EXPECT_FALSE(ghoul.is_removed());
    body.set_hp(0);
    EXPECT_EQ(ghoul.state(), "die");
    EXPECT_EQ(ghoul.animation_name(), "die");
    EXPECT_EQ(game.dropped("default:dirt"), 1) << "its drops";
    EXPECT_EQ(ghoul.own.cause_of_death->type, "unknown");
    game.step(1.9);
    EXPECT_TRUE(handle) << "it plays its death out";
    game.step(0.2);
    EXPECT_FALSE(handle);
}

TEST_F(MobsTest, HealthAboveTheMostIsCutAtTheNextCheck) {
    MobClass& lamb = spawn("pen:lamb", {0, 0, 0}, Value::map({{"health", 4}}));
    lamb.own.health = 50;
    EXPECT_FALSE(lamb.check_for_death({}));
    EXPECT_EQ(lamb.health_value(), lamb.value(&MobFields::hp_max));
}

TEST_F(MobsTest, ThePackagesRecipesMakeItsItems) {
    const std::pair<std::vector<RecipeRow>, ItemStack> recipes[] = {
        {{{"default:paper", "dye:black", "farming:string"}}, "mobs:nametag"},
        {{{"farming:string", "", "farming:string"},
          {"", "default:diamond", ""},
          {"farming:string", "", "farming:string"}},
         "mobs:lasso"},
        {{{"group:wood", "group:wood", "group:wood"}, {"", "default:fence_wood", ""}},
         {"mobs:fence_top", 12}},
        {{{"default:fence_wood", "default:stick", "default:fence_wood"},
          {"default:fence_wood", "default:stick", "default:fence_wood"}},
         {"mobs:fence_wood", 4}},
        {{{"mobs:meat", "mobs:meat", "mobs:meat"},
          {"mobs:meat", "ferrowen:beef_cooked", "mobs:meat"},
          {"mobs:meat", "mobs:meat", "mobs:meat"}},
         "mobs:meatblock"},
    };
    for (const auto& [rows, output] : recipes) {
        std::vector<RecipeRow> grid = rows;
        // The table shows a group where any wood will do, but a grid holds real items, so
        // default:wood takes its place.
        for (RecipeRow& row : grid) {
            for (std::string& cell : row.cells) {
                cell = cell == "group:wood" ? "default:wood" : cell;
            }
        }
        EXPECT_EQ(game.craft(grid), output);
    }
    EXPECT_EQ(game->recipes.cook("mobs:meat_raw").output, ItemStack("mobs:meat"));
    EXPECT_EQ(game->recipes.cook("mobs:meatblock_raw").output, ItemStack("mobs:meatblock"));
    EXPECT_EQ(game->content.resolve("mobs:magic_lasso"), "mobs:lasso");
    EXPECT_EQ(game->content.node("mobs:fence_wood").collision_box->fixed.front().max.y, 1.9);

    ann.wield("mobs:meat_raw 2");
    ann->set_hp(10);
    ann.use();
    EXPECT_EQ(ann->hp(), 13);
}

TEST_F(MobsTest, TheResetStickRenewsOnlyMobsOfTheFramework) {
    ann.wield("mobs:mob_reset_stick");
    MobClass& old =
        spawn("pen:ghoul", {0, 0, -10},
              Value::map({{"tamed", true}, {"owner", "ann"}, {"nametag", "Bony"}, {"health", 5}}));
    // The stick puts a new mob with the old one's state in its place and removes the old. No step
    // has passed yet, so old may still be asked.
    ann.punch(old.ref());
    EXPECT_TRUE(old.is_removed());
    ASSERT_THAT(game.entities("pen:ghoul"), testing::SizeIs(1));
    auto& renewed = *game.entities("pen:ghoul").front().as<MobClass>();
    EXPECT_EQ(renewed.health_value(), 5);
    EXPECT_EQ(renewed.owner_name(), "ann");
    EXPECT_TRUE(renewed.is_tamed());
    EXPECT_EQ(renewed.properties->nametag, "Bony");

    const ObjectRef meat = game->objects.add_item({0, 0, -10}, "mobs:meat 3");
    ann.punch(meat);
    EXPECT_TRUE(meat) << "a dropped stack is no mob";

    game.restart();
    game.join("ann", Vec3{0, -0.5, -12});
    game.step(1);
    ASSERT_THAT(game.entities("pen:ghoul"), testing::SizeIs(1)) << "a tamed monster renewed is kept";
    EXPECT_EQ(game.entities("pen:ghoul").front().as<MobClass>()->owner_name(), "ann");
}

TEST_F(LimitedMobsTest, TheResetStickLeavesAMobThatItCannotRenew) {
    spawn("pen:plain", {0, 0, -10});
    const ObjectRef old = game.spawn("pen:plain", {2, 0, -10});
    ann.wield("mobs:mob_reset_stick");
    // The new mob would be made while the old one still counts, a third where two are allowed. It
    // is refused, and the old must then stay rather than be lost.
    ann.punch(old);
    EXPECT_TRUE(old) << "its renewal is over the limit of two";
    EXPECT_THAT(game.entities("pen:plain"), testing::SizeIs(2));
}

TEST_F(MobsTest, EachPlayerRepaintsTheMobTheyChose) {
    SimulatedPlayer& bob = game.join("bob", Vec3{2, -0.5, -12});
    MobClass& ghoul = spawn("pen:ghoul", {0, 0, -10});
    MobClass& lamb = spawn("pen:lamb", {2, 0, -10});
    for (SimulatedPlayer* player : {&ann, &bob}) {
        player->wield("mobs:mob_reset_stick");
        player->hold({.sneak = true});
    }
    ann.punch(ghoul.ref());
    EXPECT_THAT(ann.form(), testing::HasSubstr("ghoul_"));
    // bob's click comes between ann's click and her submission: the choice is kept per player, so
    // her form must still paint the ghoul.
    bob.punch(lamb.ref());

    // Six two-byte letters: the 64th byte falls inside the 32nd of them.
    const std::string name = std::string(53, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    ann.submit({{"name", name}, {"mob_texture_change", "Change"}});
    // 53 + 5 * 2 = 63 bytes are kept, as the sixth letter would end at byte 65. The new look must
    // also reach the saved base texture, checked below, to outlast a reload.
    EXPECT_EQ(ghoul.properties->textures, TextureSet{name.substr(0, 63)});
    EXPECT_EQ(lamb.properties->textures, TextureSet{"lamb.png"});
    EXPECT_EQ(ghoul.save()["base_texture"], Value::list({name.substr(0, 63)}));
}

TEST_F(MobsTest, WaterSlowsAMobThatDoesNotSwimInIt) {
    game.fill({{-2, 0, -2}, {2, 1, 2}}, "default:water_source");
    MobClass& lamb = spawn("pen:lamb", {0, 0, 0});
    game.step(0.3);
    // Speed is halved from 2 to 1 in water unless fly_in names it, by group or by node.
    const std::pair<Names, double> cases[] = {
        {{"air"}, 1}, {{"group:water"}, 2}, {{"default:water_source"}, 2}};
    for (const auto& [element, speed] : cases) {
        lamb.own.fly_in = element;
        lamb.set_velocity(2.0);
        EXPECT_DOUBLE_EQ(lamb.get_velocity(), speed) << element.front();
    }
    lamb.own.order = "stand";
    lamb.set_velocity(2.0);
    EXPECT_EQ(lamb.get_velocity(), 0);
}

TEST_F(MobsTest, AMobJumpsOntoLedgesButNotFencesOrSnowAndTurnsAwayFromFences) {
    MobClass& lamb = spawn("pen:lamb", {0, 0, 0});
    game.step(0.5);
    lamb.Object::set_yaw(0);
    // Zeroed, so that a delay above 0 at the end can only come from turning away from the fence.
    lamb.own.delay = 0;
    const std::pair<std::string_view, bool> fronts[] = {
        {"default:stone", true}, {"default:fence_wood", false}, {"default:snow", false}, {"air", false}};
    for (const auto& [node, jumps] : fronts) {
        game.set_node({0, 0, 1}, node);
        EXPECT_EQ(lamb.do_jump(), jumps) << node;
        EXPECT_EQ(lamb.value(&MobFields::facing_fence), node == "default:fence_wood");
        lamb.Object::set_velocity({});
    }
    game.set_node({0, 0, 1}, "default:fence_wood");
    // The try at the fence above may have been counted, so the count starts over; the third try
    // from here resets it and begins the turn.
    lamb.own.jump_count = 0;
    for (int check = 0; check < 3; ++check) {
        lamb.do_jump();
    }
    EXPECT_EQ(lamb.value(&MobFields::jump_count), 0);
    EXPECT_GT(lamb.value(&MobFields::delay), 0) << "it turns away after the third try";
}

/// The outside packages, as a stand-in for all three.
class Outsider : public Package, public Invisibility, public MobInterface, public Fennick {
public:
    using Package::Package;

    bool is_invisible(std::string_view player_name) const override { return player_name == "ann"; }
    void notify_step(const ObjectRef& /*mob*/, double /*dtime*/) override { ++steps; }
    // The saved value counts its trips: 1 when there is none, one more on each save, and taken as
    // it is on loading, so a lamb saved once holds 2.
    Value activate_components(const Value& saved) override { return saved.is_nothing() ? Value(1) : saved; }
    void notify_activate(const ObjectRef& mob, double /*seconds_away*/) override {
        activated.push_back(mob.id());
    }
    Value serialize_components(const Value& live) override { return live.number_or(0) + 1; }
    void notify_die(const ObjectRef& /*mob*/, const CauseOfDeath& cause) override {
        deaths.push_back(cause.type);
    }
    void add_blocks(const std::vector<Entry>& given) override { entries = given; }

    int steps = 0;
    std::vector<ObjectId> activated;
    std::vector<std::string> deaths;
    std::vector<Entry> entries;
};

TEST(OutsidePackages, AreToldOfMobsAndHideWhomTheyList) {
    TestWorld game({.settings = {"time_speed=0"}}, [] {
        auto packages = game_with(package_entry<Outsider>("outsider"));
        packages.push_back(package_entry<Pen>("pen"));
        return packages;
    }());
    auto& outsider = game.package<Outsider>();
    ASSERT_EQ(outsider.entries.size(), 12U);
    EXPECT_EQ(outsider.entries.back().kind, "lig");
    EXPECT_EQ(outsider.entries.front().items, std::vector<std::string>{"mobs:meat_raw"});

    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 3});
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, -3});
    auto& lamb = *game.spawn("pen:lamb", {}).as<MobClass>();
    lamb.own.follow = Names{"default:apple"};
    ann.wield("default:apple");
    bob.wield("default:apple");
    // Both players are 3 nodes away with the same apple, so being listed as invisible is the
    // difference that counts.
    EXPECT_FALSE(lamb.follow_holding(ann.player()));
    EXPECT_TRUE(lamb.follow_holding(bob.player()));
    lamb.own.ignore_invisibility = true;
    EXPECT_TRUE(lamb.follow_holding(ann.player()));

    EXPECT_EQ(outsider.activated, std::vector<ObjectId>{lamb.id()});
    game.step(0.5);
    EXPECT_GE(outsider.steps, 9);
    const Value saved = lamb.save();
    EXPECT_EQ(saved["serialized_cmi_components"].number(), 2);
    auto& again = *game.spawn("pen:lamb", {}, saved).as<MobClass>();
    EXPECT_EQ(again.cmi_components.number(), 2);
    again.own.health = 0;
    again.check_for_death({.record = {.type = "fall"}});
    EXPECT_EQ(outsider.deaths, std::vector<std::string>{"fall"});
}

}  // namespace
}  // namespace tessalune::mobs
