/*
 * Runs animals in a small simulated world and checks feeding, trust, growth, breeding, herding,
 * fleeing, grazing, dyeing and the spawn rules. Most tests use a flat meadow with one player: they
 * spawn an animal, set its fields or act through the player, step the game by a chosen time and
 * then compare fields, textures, items or memory. Where a timer matters, the step is picked to
 * land just before or just after it runs out. The tests of biome groups and spawn rules build
 * their own worlds, since they need other settings or terrain.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "mods/pollimar/boids.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

/// A meadow with a player beside it.
struct Meadow : testing::Test {
    // The members are set up before this body runs, so ann has joined before the turf is laid.
    // Nodes are centred on whole coordinates, so the layer at y -1 ends at -0.5, the height at
    // which most animals and players are put down.
    Meadow() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-24, -1, -24}, {24, -1, 24}}, "default:dirt_with_grass");
    }

    ObjectRef spawn(std::string_view name, Vec3 pos = {0, -0.5, 0}) { return game.spawn(name, pos); }
    // Dereferences at once, so the object must still exist and be an Animal. An ObjectRef tests
    // false once its object is gone, which several tests use as a check.
    static Animal& animal(const ObjectRef& ref) { return *ref.as<Animal>(); }

    /// A right click from close by, wherever the animal has got to.
    void click(const ObjectRef& ref) {
        ann.move_to(ref->position().offset(0, 0, 1.5));
        ann.click(ref);
    }

    // Must stay ahead of ann and package, which are initialised from it in order of declaration.
    // Tests that go on after a restart join again or ask game for the package anew instead of
    // using these two references.
    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 6});
    Ferrowen& package = game.package<Ferrowen>();
};

// The wheat counts trace the rules: 20 falls to 15 with the first five feedings, to 11 with four
// more while the cow is ready, and to 6 with the last five after readiness has ended.
TEST_F(Meadow, FiveFeedingsMakeAnAnimalReadyToBreedForHalfAMinuteAndSpareItFromDespawning) {
    const ObjectRef cow = spawn("ferrowen:cow");
    ann.wield("farming:wheat 20");
    animal(cow).hp = 12;
    click(cow);
    EXPECT_EQ(animal(cow).hp, 16);
    click(cow);
    EXPECT_EQ(animal(cow).hp, 20) << "capped at the maximum";
    for (int feeding = 3; feeding <= 5; ++feeding) {
        // Checked before each click, so it covers the state after two, three and four feedings;
        // only the fifth may change it.
        EXPECT_FALSE(animal(cow).breeding);
        click(cow);
    }
    EXPECT_TRUE(animal(cow).breeding);
    EXPECT_DOUBLE_EQ(animal(cow).breeding_cooldown, 60);
    EXPECT_FALSE(animal(cow).despawn_after);
    EXPECT_EQ(animal(cow).recall("_despawn"), Value(false));
    EXPECT_EQ(ann.count("farming:wheat"), 15);

    // A fifth feeding while it is ready takes nothing and leaves the count at four.
    for (int feeding = 1; feeding <= 5; ++feeding) {
        click(cow);
    }
    EXPECT_EQ(ann.count("farming:wheat"), 11);
    EXPECT_EQ(animal(cow).feed_no, 4);
    click(cow);
    EXPECT_EQ(ann.count("farming:wheat"), 11) << "the next is again a fifth";

    // After 31 seconds the half minute of readiness is over, but about 29 of the 60 seconds of
    // cooldown are left. The next five feedings are therefore eaten without making the cow ready.
    game.step(31);
    EXPECT_FALSE(animal(cow).breeding);
    for (int feeding = 1; feeding <= 5; ++feeding) {
        click(cow);
    }
    EXPECT_FALSE(animal(cow).breeding) << "the cooldown has not run out";
    EXPECT_EQ(ann.count("farming:wheat"), 6);
}

TEST_F(Meadow, FoodThatTheAnimalDoesNotFollowLeavesItAlone) {
    const ObjectRef cow = spawn("ferrowen:cow");
    const ObjectRef pig = spawn("ferrowen:pig", {3, -0.5, 0});
    for (const char* stack : {"default:dirt 5", "farming:seed_wheat 5"}) {
        ann.wield(stack);
        click(cow);
        click(pig);
        EXPECT_EQ(animal(cow).feed_no, 0) << stack;
        EXPECT_EQ(ann->wielded_item().count(), 5) << stack;
    }
    // The loop ends with the wheat seed in hand, so this click offers the chicken the very stack
    // that the cow and the pig have just refused.
    const ObjectRef chicken = spawn("ferrowen:chicken", {-3, -0.5, 0});
    click(chicken);
    EXPECT_EQ(animal(chicken).feed_no, 1) << "seed is the chicken's food";
    EXPECT_TRUE(animal(pig).def.follow.empty()) << "no carrot in this game";
}

TEST_F(Meadow, TrustRisesByOneToFiveAndEveryCallRestartsItsCooldown) {
    Animal& cow = animal(spawn("ferrowen:cow"));
    std::vector<double> counts;
    for (int call = 0; call < 7; ++call) {
        // Zeroed before each call so that the 60 below can only come from this call.
        cow.trust_cooldown = 0;
        cow.add_trust(ann.player());
        counts.push_back(cow.trust["ann"]);
        EXPECT_DOUBLE_EQ(cow.trust_cooldown, 60);
    }
    EXPECT_THAT(counts, ElementsAre(1, 2, 3, 4, 5, 5, 5));
    // The live count and the remembered one must agree, or the trust would be lost when the animal
    // is loaded again.
    EXPECT_EQ(cow.recall("trust")["ann"], Value(5));
}

TEST_F(Meadow, ANewbornGrowsUpInThreeMinutesAndTakesAnAdultLookAtItsFirstStep) {
    const ObjectRef chick = spawn("ferrowen:chicken");
    // A child is made by hand: the scale is set on a spawned chicken, and initialize_api then
    // applies the matching texture and size.
    animal(chick).growth_scale = 0.7;
    animal(chick).initialize_api();
    EXPECT_EQ(chick->properties->textures, std::vector<std::string>{"ferrowen_chicken_child.png"});
    EXPECT_DOUBLE_EQ(chick->properties->visual_size.x, 7 * 0.7);

    const auto& adults = animal(chick).adult_textures();
    // Growth goes in tenths, one a minute: 0.7 becomes 0.8 by second 61, and 120 seconds more
    // bring it to 1.0.
    game.step(61);
    EXPECT_DOUBLE_EQ(*animal(chick).growth_scale, 0.8);
    ASSERT_TRUE(animal(chick).texture_no);
    // texture_no counts from 1, hence the subtraction before it is used as an index.
    EXPECT_EQ(chick->properties->textures, adults.at(*animal(chick).texture_no - 1).textures);
    game.step(120);
    // Adding 0.1 to 0.7 three times in floating point ends just below 1, so an exact comparison
    // catches a scale that is merely summed up.
    EXPECT_EQ(animal(chick).growth_scale, 1.0) << "exactly, in tenths";
    EXPECT_EQ(animal(chick).recall("growth_scale"), Value(1.0));
    EXPECT_DOUBLE_EQ(chick->properties->visual_size.x, 7);
}

TEST_F(Meadow, AnAdultTakesItsLookFromTheListOfItsSex) {
    for (int kind = 0; kind < 6; ++kind) {
        // The sex is not set here, so each chicken is judged by the one it was given: a male must
        // wear a rooster texture and the others a chicken one.
        const Animal& hen = animal(spawn("ferrowen:chicken", {kind * 2.0, -0.5, -4}));
        const std::string prefix = hen.gender == "male" ? "ferrowen_rooster_" : "ferrowen_chicken_";
        EXPECT_THAT(hen.properties->textures.front(), testing::StartsWith(prefix));
        EXPECT_EQ(hen.growth_scale, 1.0);
    }
}

TEST_F(Meadow, ABredPairHasItsKindsNumberOfYoungAndBothParentsWaitFiveMinutes) {
    const std::pair<const char*, int> cases[] = {{"ferrowen:pig", 2}, {"ferrowen:chicken", 1}};
    for (const auto& [kind, young] : cases) {
        const ObjectRef father = spawn(kind, {0, -0.5, 0});
        const ObjectRef mother = spawn(kind, {0.3, -0.5, 0});
        for (const auto& [parent, gender] : {std::pair{father, "male"}, std::pair{mother, "female"}}) {
            // Sex and readiness are set directly, which guarantees one parent of each sex and
            // skips the feeding.
            animal(parent).gender = gender;
            animal(parent).breeding = true;
            animal(parent).breeding_cooldown = 60;
        }
        const auto young_ones = [&, kind = kind] {
            std::vector<ObjectRef> found;
            for (const ObjectRef& other : game.entities(kind)) {
                // Newborns are told from their parents by the scale of exactly 0.7. That holds
                // only until their first growth after a minute, and this test looks well before
                // then.
                if (animal(other).growth_scale == 0.7) {
                    found.push_back(other);
                }
            }
            return found;
        };
        EXPECT_TRUE(game.step_until([&] { return !young_ones().empty(); }, 20)) << kind;
        // The wait above ends at the first newborn; the extra half second leaves room for further
        // young, so that a litter of the wrong size shows.
        game.step(0.5);
        EXPECT_EQ(young_ones().size(), static_cast<std::size_t>(young)) << kind;
        for (const ObjectRef& parent : {father, mother}) {
            EXPECT_FALSE(animal(parent).breeding) << kind;
            // The cooldown has been running down since the birth, hence the tolerance of one
            // second around 300.
            EXPECT_NEAR(animal(parent).breeding_cooldown, 300, 1) << kind;
        }
        for (const ObjectRef& child : young_ones()) {
            EXPECT_FALSE(animal(child).despawn_after) << kind;
        }
    }
}

TEST_F(Meadow, AnAnimalFollowsItsFoodAndStopsWhenItIsPutAway) {
    const ObjectRef cow = spawn("ferrowen:cow", {0, -0.5, 0});
    // Eight nodes away at first, so being within 3 after six seconds shows that the cow has really
    // walked.
    ann.move_to({0, -0.5, 8});
    ann.wield("farming:wheat");
    game.step(6);
    EXPECT_TRUE(animal(cow).is_running(follow_player));
    EXPECT_LT(distance(cow->position(), ann->position()), 3);
    ann.wield("default:dirt");
    game.step(1.5);
    EXPECT_FALSE(animal(cow).is_running(follow_player));
}

TEST_F(Meadow, AFlockHoldsTogetherAndTurnsTheWayItsMembersFace) {
    // Three stand north-east of the fourth, all facing west: its heading lies half-way between the way to
    // them and the way they face, whether they walk or not.
    std::vector<ObjectRef> flock;
    for (const Vec3 pos : {Vec3{0, -0.5, 0}, Vec3{2, -0.5, 0}, Vec3{0, -0.5, 2}, Vec3{2, -0.5, 2}}) {
        flock.push_back(spawn("ferrowen:sheep", pos));
        flock.back()->set_yaw(pi / 2);
    }
    Animal& corner = animal(flock.front());
    // Yaw 0 faces north and pi/2 west, with a direction of (-sin, cos) in x and z. The way to the
    // others is north-east, yaw -pi/4; half-way between that and pi/2 lies pi/8, which gives the
    // two numbers below.
    const std::optional<Vec3> heading = pollimar::get_boid_dir(corner);
    ASSERT_TRUE(heading);
    EXPECT_NEAR(heading->x, -std::sin(pi / 8), 1e-6);
    EXPECT_NEAR(heading->z, std::cos(pi / 8), 1e-6);

    // One that comes too near is avoided, still with an eye on the others' way.
    corner.halt();
    // Now only half a node east of the corner sheep, so keeping apart must outweigh the pull
    // towards the flock.
    flock[1]->move_to({0.5, -0.5, 0});
    const std::optional<Vec3> avoiding = pollimar::get_boid_dir(corner);
    ASSERT_TRUE(avoiding);
    EXPECT_LT(avoiding->x, -0.9) << "away from the one at its side, and west as they face";
}

TEST_F(Meadow, APunchedAnimalRunsFromThePuncherAndForgetsHimOnceFarEnough) {
    const ObjectRef sheep = spawn("ferrowen:sheep", {0, -0.5, 4});
    game.step(1);
    ann.punch(sheep);
    EXPECT_EQ(animal(sheep).puncher, ann->ref());
    game.step(0.5);
    EXPECT_TRUE(animal(sheep).is_running(flee_from_target));
    game.step(3);
    EXPECT_GT(distance(sheep->position(), ann->position()), 4);
    ann.move_to(sheep->position().offset(0, 0, 20));
    game.step(1.5);
    // Stops the test here if the sheep has vanished, since the checks below dereference it.
    ASSERT_TRUE(sheep);
    EXPECT_FALSE(animal(sheep).puncher) << "beyond its tracking range";
    EXPECT_FALSE(animal(sheep).is_running(flee_from_target));
}

TEST_F(Meadow, AnAnimalEatsDroppedFoodOneItemAtATime) {
    const ObjectRef pig = spawn("ferrowen:pig", {0, -0.5, 0});
    const ObjectRef food = game->objects.add_item({3, -0.4, 0}, ItemStack("farming:wheat 2"));
    game.step(1);
    for (const int left : {1, 0}) {
        // A meal sets the cooldown to 60. Clearing it lets the pig eat again at once and makes the
        // 60 awaited below a sign of this round's meal.
        animal(pig).eat_cooldown = 0;
        animal(pig).try_initiate_utility(walk_to_food(food), 1);
        EXPECT_TRUE(game.step_until([&] { return animal(pig).eat_cooldown == 60; }, 10)) << left;
        EXPECT_EQ(game.dropped("farming:wheat"), left);
        game.step(1.5);
    }
    EXPECT_FALSE(food) << "the last one takes the item away";
}

TEST_F(Meadow, ADeadAnimalFallsOverAndIsGoneOneAndAHalfSecondsLaterEvenIfItIsStillHit) {
    for (const bool hit : {false, true}) {
        const ObjectRef cow = spawn("ferrowen:cow");
        game.step(1);
        animal(cow).hp = 0;
        // These 24 steps must add up to less than the second and a half of falling over, yet reach
        // so near to it that the half second afterwards carries the animal past the end.
        for (int steps = 0; steps < 24; ++steps) {
            if (hit) {
                // The player is put back beside the cow before each punch, as the blows may move
                // it.
                ann.move_to(cow->position().offset(0, 0, 1.5));
                ann.punch(cow);
            }
            game.step();
        }
        EXPECT_TRUE(cow);
        EXPECT_TRUE(animal(cow).is_running(die)) << hit;
        game.step(0.5);
        EXPECT_FALSE(cow) << hit;
    }
}

TEST_F(Meadow, GrazingTurnsTheTurfAheadToDirtAndGrowsTheProductBack) {
    const ObjectRef cow = spawn("ferrowen:cow", {0.5, -0.5, 0.5});
    game.step(1);
    cow->set_yaw(0);
    animal(cow).collected = true;
    animal(cow).initiate_utility(eat_turf());
    game.step(0.5);
    EXPECT_EQ(game.node({1, -1, 1}).name(), "default:dirt");
    EXPECT_FALSE(animal(cow).collected);
    EXPECT_EQ(animal(cow).recall("collected"), Value(false));
}

TEST_F(Meadow, AnAnimalInAPondMakesForTheShore) {
    // The water replaces the turf in a square of seven by seven nodes, and the cow starts below
    // the surface.
    game.fill({{-3, -4, -3}, {3, -1, 3}}, "default:water_source");
    game.fill({{-3, -5, -3}, {3, -5, 3}}, "default:dirt");
    const ObjectRef cow = spawn("ferrowen:cow", {0, -2, 0});
    // Dry ground puts the cow at about -0.5, so a height above -0.6 together with in_liquid being
    // false means that it has left the water and is not merely afloat.
    EXPECT_TRUE(
        game.step_until([&] { return cow && cow->position().y > -0.6 && !animal(cow).in_liquid; }, 20));
}

TEST_F(Meadow, AMilkedCowSaysSoAndACalfIgnoresTheBucket) {
    const ObjectRef cow = spawn("ferrowen:cow");
    const ObjectRef calf = spawn("ferrowen:cow", {3, -0.5, 0});
    // The scale alone makes this cow a calf; initialize_api then brings its other properties into
    // line.
    animal(calf).growth_scale = 0.7;
    animal(calf).initialize_api();
    ann.wield("bucket:bucket_empty");
    click(calf);
    EXPECT_TRUE(ann.chat_lines.empty());
    // Marks the milk as already taken, so the click must end in the message and leave the bucket
    // empty.
    animal(cow).collected = true;
    click(cow);
    EXPECT_THAT(ann.chat_lines, ElementsAre("This Cow has already been milked."));
    EXPECT_EQ(ann.count("bucket:bucket_empty"), 1);
}

TEST_F(Meadow, ADyedSheepStaysDyedOverARestartAndShearingGivesWoolOfItsColour) {
    const ObjectRef sheep = spawn("ferrowen:sheep");
    ann.wield("dye:red 3");
    click(sheep);
    EXPECT_EQ(ann.count("dye:red"), 2);
    const std::string red = "ferrowen_sheep.png^(ferrowen_sheep_wool.png^[colorize:#ff0000a0)";
    EXPECT_EQ(sheep->properties->textures, std::vector<std::string>{red});

    ann.wield("dye:purple");
    click(sheep);
    EXPECT_EQ(ann.count("dye:purple"), 1) << "no such colour in the palette";

    // The colour must come back from what the sheep remembers, since its textures are built anew
    // when it is loaded.
    game.restart();
    SimulatedPlayer& back = game.join("ann", Vec3{0, -0.5, 6});
    ObjectRef again;
    ASSERT_TRUE(game.step_until([&] { return !game.entities("ferrowen:sheep").empty(); }, 5));
    again = game.entities("ferrowen:sheep").front();
    EXPECT_EQ(again->properties->textures, std::vector<std::string>{red});

    back.wield("ferrowen:shears");
    back.move_to(again->position().offset(0, 0, 1.5));
    back.click(again);
    game.step(0.1);
    // Shearing drops a random number of wool items from 1 to 3, so only the bounds are checked.
    EXPECT_GE(game.dropped("wool:red"), 1);
    EXPECT_LE(game.dropped("wool:red"), 3);
    EXPECT_EQ(again->properties->textures, std::vector<std::string>{"ferrowen_sheep.png"});
    back.wield("dye:blue");
    back.click(again);
    EXPECT_EQ(back.count("dye:blue"), 1) << "a shorn sheep takes no dye";

    // Lays fresh turf so that the sheep has grass to bite wherever it stands now. The wool that
    // grows back must be white, not the red it had before shearing.
    game.fill({{-24, -1, -24}, {24, -1, 24}}, "default:dirt_with_grass");
    again.as<Animal>()->initiate_utility(eat_turf());
    game.step(0.5);
    EXPECT_EQ(again->properties->textures,
              std::vector<std::string>{"ferrowen_sheep.png^ferrowen_sheep_wool.png"})
        << "grazing grows white wool";
}

TEST_F(Meadow, TheDayFlagFollowsTheTimeOfDay) {
    // Both ends count as night: 0.1875 is 4:30 and 0.8125 is 19:30, and day lies strictly between
    // them. The value just after the first end pins down that the comparison is strict.
    const struct {
        double time;
        bool is_day;
    } cases[] = {{0.1875, false}, {0.1876, true}, {0.5, true}, {0.8125, false}, {0.9, false}};
    for (const auto& [time, is_day] : cases) {
        game->clock.set_time_of_day(time);
        // The flag need not change at once with the clock, so the game runs a little over ten
        // seconds first. The frozen clock keeps the time at the tested value meanwhile.
        game.step(10.1);
        EXPECT_EQ(package.is_day, is_day) << time;
    }
}

TEST_F(Meadow, TheStoredTablesAreWrittenWhenAPlayerLeavesAndReadAfterARestart) {
    package.libri_font_size.set("ann", 1.5);
    // The storage is read before the restart, which shows that the player's leaving, and not the
    // shutdown, writes the table.
    game.leave(ann);
    EXPECT_THAT(package.storage.get_string("libri_font_size"), testing::HasSubstr("1.5"));
    game.restart();
    EXPECT_EQ(game.package<Ferrowen>().libri_font_size["ann"], Value(1.5));
}

TEST_F(Meadow, FarmingsGrowthStagesAreCrops) {
    for (int stage = 1; stage <= 8; ++stage) {
        EXPECT_EQ(game->content.group(fmt::format("farming:wheat_{}", stage), "crop"), 2) << stage;
    }
    EXPECT_EQ(game->content.group("farming:seed_wheat", "crop"), 0);
    EXPECT_EQ(game->content.group("default:dirt", "crop"), 0);
}

TEST_F(Meadow, APigSetsACropNextToItBackOneStage) {
    const std::pair<const char*, const char*> cases[] = {
        {"farming:wheat_8", "farming:wheat_7"},
        {"farming:wheat_1", "farming:wheat_1"},
    };
    for (const auto& [crop, left] : cases) {
        game.set_node({1, 0, 0}, crop);
        // The pig stands inside the crop's own node, which reaches from z -0.5 to 0.5.
        const ObjectRef pig = spawn("ferrowen:pig", {1, -0.5, 0.4});
        game.step(1);
        // Started directly, as waiting for the pig to choose it would leave the test to chance.
        // Stage 8 must drop to 7, while stage 1 has no stage below it and stays.
        animal(pig).initiate_utility(eat_crop());
        game.step(3);
        EXPECT_EQ(game.node({1, 0, 0}).name(), left) << crop;
        // Removed so that the first pig cannot eat the crop set for the second case.
        pig.as<Animal>()->remove();
    }
}

TEST(Names, TheDisplayNameIsTheKindInCapitalisedWords) {
    // The part before the first colon and anything from a second one on are dropped, underscores
    // become spaces and each word gets a capital. A name without a colon is taken whole, and a
    // digit at the start of a word stays as it is.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ferrowen:tropical_fish", "Tropical Fish"},
        {"bat", "Bat"},
        {"ferrowen:cow:extra", "Cow"},
        {"ferrowen:owl_2nd", "Owl 2nd"}};
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(correct_name(name), shown);
    }
    // No positions have no average, so the result is empty rather than the origin.
    EXPECT_FALSE(get_average_pos({}));
    EXPECT_EQ(get_average_pos({{0, 0, 0}, {2, 4, -2}}), (Vec3{1, 2, -1}));
}

TEST(BiomeGroups, TheBaseBiomesFallIntoTheirGroupsAndRulesTakeTheMergedLists) {
    TestWorld game({.terrain = "v7"});
    const Ferrowen& package = game.package<Ferrowen>();
    const auto group = [&](std::string_view name) {
        return package.registered_biome_groups.find(name)->second.biomes;
    };
    EXPECT_TRUE(group("cave").empty()) << "underground biomes have no top node";
    for (const char* name : {"temperate", "urban", "grassland", "common"}) {
        EXPECT_THAT(group(name), Contains("grassland")) << name;
    }
    EXPECT_THAT(group("tropical"), ElementsAre("rainforest"));
    EXPECT_THAT(group("swamp"), UnorderedElementsAre("rainforest_swamp", "deciduous_forest_shore"));

    // The tropical list, a single biome, must come last. The order within the grassland list is
    // left open, which is why the front part is compared without regard to order.
    const std::vector<std::string>& chickens = package.spawn_rules.at("ferrowen:chicken")->biomes;
    ASSERT_FALSE(chickens.empty());
    EXPECT_EQ(chickens.back(), "rainforest");
    EXPECT_THAT(std::vector(chickens.begin(), chickens.end() - 1),
                UnorderedElementsAre("grassland", "deciduous_forest", "savanna"));
    EXPECT_TRUE(package.spawn_rules.at("ferrowen:owl")->biomes.empty());
}

TEST(SpawnRules, TropicalFishCanSpawnBesideTheBaseGamesCorals) {
    TestWorld game;
    const Content& content = game->content;
    // The filter is resolved to node ids, so a coral counts whether it got in by name or through
    // its group.
    const NodeSet neighbors =
        content.node_set(game.package<Ferrowen>().spawn_rules.at("ferrowen:tropical_fish")->neighbors);
    for (const char* coral : {"default:coral_pink", "default:coral_brown", "default:coral_skeleton"}) {
        EXPECT_TRUE(neighbors.contains(content.id(coral))) << coral;
    }
    EXPECT_FALSE(neighbors.contains(content.id("default:sand")));
}

TEST(SpawnRules, ACommonChanceThatIsNoNumberKeepsItsDefault) {
    const std::pair<const char*, int> cases[] = {{"ferrowen_common_chance=5000", 5000},
                                                 {"ferrowen_common_chance=many", 20000}};
    for (const auto& [setting, chance] : cases) {
        TestWorld game({.settings = {setting}});
        EXPECT_EQ(game.package<Ferrowen>().spawn_rules.at("ferrowen:cow")->chance, chance) << setting;
        // The rat's chance is a fixed number in its row, so the common setting must not touch it.
        EXPECT_EQ(game.package<Ferrowen>().spawn_rules.at("ferrowen:rat")->chance, 2000);
    }
}

TEST(SpawnRules, WithoutSpawningThereAreNoRulesButStillBiomeGroups) {
    // Even without spawn rules the biome groups must be filled, because they are also of use to
    // code that does not spawn anything.
    TestWorld game({.settings = {"spawn_mobs=false"}, .terrain = "v7"});
    const Ferrowen& package = game.package<Ferrowen>();
    EXPECT_TRUE(package.spawn_rules.empty());
    EXPECT_FALSE(package.registered_biome_groups.at("grassland").biomes.empty());
}

}  // namespace
}  // namespace tessalune::ferrowen
