#include <numbers>

#include "mods/mobs/mobs.h"
#include "tools/testing/test_world.h"

namespace tessalune::mobs {
namespace {

/// A kind with a life of its own: a count of its steps kept in a section of its own, and none of the
/// framework's behaviour.
class Keeper : public MobClass {
public:
    using MobClass::MobClass;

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
    saved.set("from_a_newer_game", 12);

    MobClass& copy = spawn("pen:ghoul", {2, 0, 0}, saved);
    EXPECT_EQ(copy.health_value(), 7);
    EXPECT_EQ(copy.owner_name(), "ann");
    EXPECT_EQ(copy.own.drops, ghoul.own.drops);
    EXPECT_EQ(copy.own.base_texture, ghoul.own.base_texture);
    EXPECT_EQ(copy.own.path, PathRecord{}) << "a path is made anew at every activation";
    EXPECT_EQ(copy.armor_groups["fleshy"], 40);
    EXPECT_EQ(copy.save()["from_a_newer_game"].number(), 12);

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
    keeper.apply_record();
    EXPECT_EQ(keeper.properties->step_height, 1.1);
    keeper.set_yaw(1, 4);
    game.step(2);
    EXPECT_GT(keeper.steps, 30);
    EXPECT_NEAR(keeper.position().y, -0.5 - keeper.value(&MobFields::collisionbox).min.y, 0.05) << "it fell";
    EXPECT_DOUBLE_EQ(keeper.yaw(), 1) << "and turned";
    EXPECT_EQ(keeper.value(&MobFields::timer), 0) << "but never thought";

    const Value saved = keeper.save();
    EXPECT_EQ(keeper.save(), saved) << "saving changes nothing";
    auto& again = spawn<Keeper>("pen:keeper", {3, 0, 0}, saved);
    EXPECT_EQ(again.steps, keeper.steps);
    EXPECT_EQ(again.home, "the mill");
    EXPECT_EQ(again.properties->step_height, 1.1);
    EXPECT_EQ(again.activations, std::vector<double>{0});
    keeper.own.stepheight.reset();
    keeper.apply_record();
    EXPECT_EQ(keeper.properties->step_height, 0.6) << "the definition's again";
}

}  // namespace
}  // namespace tessalune::mobs
