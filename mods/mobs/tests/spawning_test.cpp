/*
 * Checks the rules by which mobs come on their own, the room they need, and placing them by
 * script. The `Meadow` package registers its kinds and rules once while the world loads, reading
 * the settings at that moment, so each fixture picks its behaviour by the settings it hands down
 * before the world is built. Tests then either call `Mobs` directly or step the world and count
 * the entities.
 */
#include "mods/mobs/mobs.h"
#include "tools/testing/test_world.h"

namespace tessalune::mobs {
namespace {

/// Kinds that come by rules: some set by the per-mob settings, one that spawns on every stone it can.
class Meadow : public Package {
public:
    explicit Meadow(const Services& services) : Package(services) {
        schedule.on_loaded.add([this] {
            auto& mobs = packages.get<Mobs>();
            // The four rules are alike, each with a count of 3, so differences between them come
            // from the per-mob settings in `options`.
            for (const char* name : {"meadow:off", "meadow:off_too", "meadow:often", "meadow:unread"}) {
                mobs.register_mob(name, {});
                mobs.spawn({.name = name, .active_object_count = 3});
            }
            mobs.register_mob("meadow:owl", {{.type = "animal"}, {}});
            mobs.register_mob("meadow:wide", {{.collisionbox = Box{-1, 0, -1, 1, 2, 1}}, {}});
            mobs.register_mob("meadow:tall", {{.collisionbox = Box{-0.3, 0, -0.3, 0.3, 2, 0.3}}, {}});
            // Off unless asked for, so that the tests calling `Mobs` directly have no owls or tall
            // mobs arriving by rule and upsetting their counts.
            if (settings.flag("meadow_rules", false)) {
                mobs.spawn({.name = "meadow:owl",
                            .nodes = {"default:stone"},
                            .interval = 1,
                            .chance = 0,
                            .active_object_count = 2,
                            .day_toggle =
                                settings.flag("meadow_by_night", false) ? std::optional(false) : std::nullopt,
                            .on_spawn = [](MobClass& mob, Vec3) { mob.own.nametag = "Hoot"; }});
                mobs.spawn({.name = "meadow:tall", .nodes = {"default:stone"}, .interval = 1, .chance = 1});
            }
            // No mob of this name is registered, which makes it the case of a rule without a mob.
            mobs.spawn({.name = "meadow:nobody"});
        });
    }
};

// `game` is declared first because `ann` and `mobs` are both drawn from it.
struct SpawningTest : testing::Test {
    explicit SpawningTest(std::vector<std::string> settings = {})
        : game(options(std::move(settings)), game_with(package_entry<Meadow>("meadow"))) {
        game.fill({{-16, -4, -16}, {16, -1, 16}}, "default:stone");
    }
    // Static, because it runs in the initializer list before `game` exists.
    static HarnessOptions options(std::vector<std::string> settings) {
        settings.insert(settings.end(), {"time_speed=0", "meadow:off=0", "meadow:off_too=0,5",
                                         "meadow:often=,4", "meadow:unread=abc"});
        return {.settings = std::move(settings)};
    }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 0});
    Mobs& mobs = game.package<Mobs>();
};

TEST_F(SpawningTest, APerMobSettingChangesOrSwitchesOffItsRule) {
    EXPECT_TRUE(game.logged("[mobs] meadow:off has spawning disabled"));
    EXPECT_TRUE(game.logged("[mobs] meadow:off_too has spawning disabled"));
    EXPECT_FALSE(mobs.spawning_mobs.at("meadow:off").aoc);
    // The empty part before the comma in ",4" is passed over, so 4 is read as the chance and the
    // count stays at the rule's 3. Text that is no number, as "abc" below, leaves a chance of
    // 5000.
    EXPECT_TRUE(game.logged("[mobs] Chance setting for meadow:often changed to 4 (total: 3)"));
    EXPECT_EQ(mobs.spawning_mobs.at("meadow:often").aoc, 3);
    EXPECT_TRUE(game.logged("[mobs] Chance setting for meadow:unread changed to 5000 (total: 3)"));
    EXPECT_FALSE(mobs.spawning_mobs.contains("meadow:nobody")) << "a rule for no mob registers nothing";
}

TEST_F(SpawningTest, RoomIsTheWholeWidthAndAnEvenWidthStandsBetweenNodes) {
    // The box is 2 wide, so it covers x 10 to 11 and z 10 to 11 and is centred at 10.5. One stone
    // at x 11 is then enough to block it, while the 0.6 wide mob still fits at x 10.
    EXPECT_EQ(mobs.can_spawn({10, 0, 10}, "meadow:wide"), (Vec3{10.5, 0, 10.5}));
    game.set_node({11, 1, 10}, "default:stone");
    EXPECT_FALSE(mobs.can_spawn({10, 0, 10}, "meadow:wide"));
    EXPECT_TRUE(mobs.can_spawn({10, 0, 10}, "meadow:tall")) << "two nodes tall needs two";
    // The tall mob fills y 0 and 1, so a stone at y 2 leaves it room and one at y 1 doesn't.
    game.set_node({10, 2, 10}, "default:stone");
    EXPECT_TRUE(mobs.can_spawn({10, 0, 10}, "meadow:tall"));
    game.set_node({10, 1, 10}, "default:stone");
    EXPECT_FALSE(mobs.can_spawn({10, 0, 10}, "meadow:tall"));
}

TEST_F(SpawningTest, AScriptPlacesOneMobAsAskedWhileFewOfItsKindAreNear) {
    // Sixty letters of one byte and five of two make 70 bytes. The tag is held to 64, which leaves
    // room for 4 bytes after the sixty.
    std::string name(60, 'a');
    name += "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    const auto placed =
        mobs.add_mob({3, -0.5, 3}, {.name = "meadow:owl", .child = true, .owner = "ann", .nametag = name});
    ASSERT_TRUE(placed && *placed);
    auto& owl = *placed->as<MobClass>();
    // Nothing asked for taming: naming an owner brings it about.
    EXPECT_TRUE(owl.is_tamed());
    EXPECT_EQ(owl.owner_name(), "ann");
    EXPECT_EQ(owl.properties->nametag, name.substr(0, 64)) << "two whole letters fit";
    EXPECT_TRUE(owl.is_child());
    EXPECT_EQ(owl.properties->visual_size, (Vec3{0.5, 0.5, 1}));

    // The owl placed above already fills the limit of one, until `ignore_count` sets the limit
    // aside.
    EXPECT_FALSE(mobs.add_mob({3, -0.5, 3}, {.name = "meadow:owl"})) << "no rule said more than one";
    EXPECT_TRUE(mobs.add_mob({3, -0.5, 3}, {.name = "meadow:owl", .ignore_count = true}));
    EXPECT_FALSE(mobs.add_mob({3, -0.5, 3}, {.name = "meadow:unknown"}));
    // No tall mob exists yet, so the count can't be the reason for this refusal.
    EXPECT_FALSE(mobs.add_mob({3000, -0.5, 3}, {.name = "meadow:tall"})) << "nobody is near";
}

TEST_F(SpawningTest, AMobPlacedTamedByScriptKeepsItselfAcrossARestart) {
    const auto placed = mobs.add_mob({3, -0.5, 3}, {.name = "meadow:owl", .owner = "ann", .nametag = "Hoot"});
    ASSERT_TRUE(placed && *placed);
    // Health is read before the restart, to be compared with that of the owl found afterwards,
    // which is looked up afresh rather than through `placed`.
    const double health = placed->as<MobClass>()->health_value();
    game.restart();
    game.join("ann", Vec3{0, -0.5, 0});
    game.step(1);
    // Exactly one, so the owl is neither lost nor doubled by the restart.
    ASSERT_THAT(game.entities("meadow:owl"), testing::SizeIs(1));
    auto& owl = *game.entities("meadow:owl").front().as<MobClass>();
    EXPECT_EQ(owl.health_value(), health);
    EXPECT_EQ(owl.owner_name(), "ann");
    EXPECT_EQ(owl.properties->nametag, "Hoot");
}

// The extra settings pass up through the constructors because the base builds the world, and the
// rules are chosen while it loads.
struct RuledSpawningTest : SpawningTest {
    explicit RuledSpawningTest(std::vector<std::string> more = {})
        : SpawningTest(with_rules(std::move(more))) {}
    static std::vector<std::string> with_rules(std::vector<std::string> more) {
        more.push_back("meadow_rules=true");
        return more;
    }
};

TEST_F(RuledSpawningTest, RulesFillTheAreaUpToTheirCountAwayFromPlayers) {
    // With an interval of 1, five steps' worth of time gives the rules several turns, so the count
    // of 2 shows the limit holding and not just a lack of time.
    game.step(5);
    const auto owls = game.entities("meadow:owl");
    EXPECT_THAT(owls, testing::SizeIs(2));
    for (const ObjectRef& owl : owls) {
        EXPECT_GE(distance(owl->position(), ann->position()), 12);
        // The tag is set by the rule's `on_spawn`, so it shows that the callback ran and that its
        // change reached the visible properties.
        EXPECT_EQ(owl.as<MobClass>()->properties->nametag, "Hoot");
    }
    EXPECT_THAT(game.entities("meadow:tall"), testing::SizeIs(1)) << "one, when the rule says nothing";
}

struct NightSpawningTest : RuledSpawningTest {
    NightSpawningTest() : RuledSpawningTest({"meadow_by_night=true"}) {}
};

TEST_F(NightSpawningTest, ANightRuleWaitsForNight) {
    // Time stands still at `time_speed=0`, so each half of the test stays on its side of the
    // boundary: 4501 still counts as day, 4500 as night.
    game->clock.set_time_of_day(4501 / 24000.0);
    game.step(3);
    EXPECT_THAT(game.entities("meadow:owl"), testing::IsEmpty());
    game->clock.set_time_of_day(4500 / 24000.0);
    game.step(3);
    EXPECT_THAT(game.entities("meadow:owl"), testing::Not(testing::IsEmpty()));
}

struct FarSpawningTest : RuledSpawningTest {
    // The farthest corner of the floor is about 23 nodes from ann, so a range of 200 covers all of
    // it.
    FarSpawningTest() : RuledSpawningTest({"mob_nospawn_range=200"}) {}
};

TEST_F(FarSpawningTest, NothingSpawnsNearerToAPlayerThanTheRangeAllows) {
    game.step(5);
    EXPECT_THAT(game.entities("meadow:owl"), testing::IsEmpty());
}

}  // namespace
}  // namespace tessalune::mobs
