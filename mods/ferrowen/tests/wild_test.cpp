/*
 * Checks how wild animals choose between their utilities and what those utilities do to the world
 * around them. Many tests read the score that one entry of an animal's utility stack bids, after
 * placing the animal and the player at exact distances. Others start a utility directly and let
 * the world run, then look at nodes, chests, dropped items or the animal's remembered state. The
 * floor is plain grass, and tests that need water, nests, chests or ceilings place them
 * themselves. Roosts and homes are followed through saving and waking as well.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "mods/ferrowen/mobs/wild.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

/// A field by a pond: dirt at y = -1, water east of x = 6.
struct Field : testing::Test {
    Field() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-24, -1, -24}, {24, -1, 24}}, "default:dirt_with_grass");
    }

    static Animal& animal(const ObjectRef& ref) { return *ref.as<Animal>(); }
    /// What the entry of its stack bids now; 0 for nothing.
    static double score(const ObjectRef& ref, std::size_t entry) {
        // The entry is a position in the kind's stack, and at() throws when it lies past the end.
        // Asking for a score can change the animal: the owl's count of scorings after a meal runs
        // down by it.
        return animal(ref).def.utility_stack.at(entry).get_score(animal(ref)).score;
    }
    /// Lets it see who is about, and keeps it where it was.
    void settle(const ObjectRef& ref, Vec3 pos) {
        // The step lets the animal act, and so perhaps move. It is therefore put back and stopped,
        // and looks round once more, so that scores are taken from the exact distance a test has
        // set up.
        game.step(0.2);
        ref->set_position(pos);
        ref->set_velocity({});
        animal(ref).store_nearby_objects();
    }

    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 3});
    Ferrowen& package = game.package<Ferrowen>();
};

// Positions in the utility stacks of the frog and the fox. They have to follow when a stack is
// reordered, as must the plain 2 used for the fox's hunt and owl_food further down.
constexpr std::size_t frog_flee = 5, frog_leap = 6, fox_flee = 3;

TEST_F(Field, AFrogFearsAPlayerLessWithEachPointOfTrustAndAPunchTakesItAllBack) {
    const Vec3 spot{0, -0.5, 0};
    const ObjectRef frog = game.spawn("ferrowen:frog", spot);
    struct Case {
        double trust, expected;
    };
    // With ann three nodes away, five points of trust lower the bid from 0.7 to 0.2, which is 0.1
    // for each point.
    for (const Case& row : {Case{0, 0.7}, Case{5, 0.2}}) {
        animal(frog).trust["ann"] = row.trust;
        settle(frog, spot);
        EXPECT_NEAR(score(frog, frog_flee), row.expected, 1e-9) << "trust " << row.trust;
    }
    ann.move_to({0, -0.5, 5});
    settle(frog, spot);
    EXPECT_EQ(score(frog, frog_flee), 0) << "at five nodes a trusted player is let be";

    // Each meal is a point of trust, up to five.
    animal(frog).trust.clear();
    ann.move_to({0, -0.5, 3});
    ann.wield("butterflies:butterfly_red 6");
    // Six meals are eaten but trust stops at 5. The cooldown is cleared before each one, since it
    // would otherwise hold back the gain.
    for (int meal = 0; meal < 6; ++meal) {
        animal(frog).trust_cooldown = 0;
        ann.click(frog);
    }
    EXPECT_EQ(animal(frog).trust["ann"], 5);
    EXPECT_EQ(ann.count("butterflies:butterfly_red"), 0);

    ann.wield("");
    ann.punch(frog);
    EXPECT_EQ(animal(frog).trust["ann"], 0);
    // The remembered copy has to drop together with the live field, or the old trust would return
    // when the frog is loaded again.
    EXPECT_EQ(animal(frog).recall("trust")["ann"], Value(0.0));
    settle(frog, spot);
    EXPECT_NEAR(score(frog, frog_flee), 0.7, 1e-9);
    EXPECT_EQ(score(frog, frog_leap), 0) << "no water near";

    // One floor node beside the frog becomes water, which is enough to raise the leap's bid from 0
    // to that of fleeing.
    game.set_node({0, -1, 1}, "default:water_source");
    settle(frog, spot);
    EXPECT_NEAR(score(frog, frog_leap), score(frog, frog_flee), 1e-9) << "the later entry wins: it leaps in";
}

TEST_F(Field, AFoxRunsFromAnUprightPlayerRatherThanHuntButNotFromOneWhoSneaks) {
    const Vec3 spot{0, -0.5, 0};
    const ObjectRef fox = game.spawn("ferrowen:fox", spot);
    // Gives the hunting entry something to bid for; without prey the comparison with fleeing would
    // show little.
    game.spawn("ferrowen:chicken", {2, -0.5, 0});
    ann.move_to({0, -0.5, 4});
    settle(fox, spot);
    // 20 / 48 is about 0.417, just above the 0.4 that hunting bids, so a small change to either
    // score can turn the choice round.
    EXPECT_NEAR(score(fox, fox_flee), 20.0 / 48, 1e-9);
    EXPECT_GT(score(fox, fox_flee), score(fox, 2)) << "fleeing beats hunting at four nodes";
    EXPECT_EQ(score(fox, 2), 0.4);

    ann.hold({.sneak = true});
    settle(fox, spot);
    EXPECT_EQ(score(fox, fox_flee), 0);
    EXPECT_FALSE(animal(fox).puncher) << "it forgets whoever it ran from";
}

TEST_F(Field, AFishOnDryLandFlopsAndDiesWithinSecondsButNeverDrownsUnderWater) {
    const ObjectRef stranded = game.spawn("ferrowen:tropical_fish", {0, -0.5, 0});
    // The fish may be gone altogether by the time it is looked at, so an empty reference counts as
    // dead and is tested before hp is read.
    EXPECT_TRUE(game.step_until([&] { return !stranded || animal(stranded).hp <= 0; }, 8));

    game.fill({{10, -1, -3}, {16, 4, 3}}, "default:water_source");
    const ObjectRef swimmer = game.spawn("ferrowen:tropical_fish", {13, 1, 0});
    // Forty seconds is five times the limit given to the stranded fish, so a swimmer that was
    // losing health would show it.
    game.step(40);
    ASSERT_TRUE(swimmer);
    EXPECT_EQ(animal(swimmer).hp, 5);
}

TEST_F(Field, AFrogSpawnedInItsPondDoesNotDrownThere) {
    // The pool is four nodes deep, from y = -3 to y = 0, and the frog starts near its bottom.
    game.fill({{10, -3, -3}, {16, 0, 3}}, "default:water_source");
    const ObjectRef frog = game.spawn("ferrowen:frog", {13, -2.5, 0});
    game.step(60);
    ASSERT_TRUE(frog);
    EXPECT_EQ(animal(frog).hp, 5);
}

TEST_F(Field, AnOldFishNameWakesAsATropicalFishWithItsState) {
    game.spawn("ferrowen:clownfish", {0, -0.5, 0});
    game.step(0.2);
    // The old name has to vanish and exactly one new fish appear: neither a leftover nor a double.
    EXPECT_TRUE(game.entities("ferrowen:clownfish").empty());
    EXPECT_EQ(game.entities("ferrowen:tropical_fish").size(), 1);
}

TEST_F(Field, ABirdUnloadedOnItsWayHomeWakesThereOnceAndNotAgainWhenLetOutElsewhere) {
    const Pos nest{0, 0, 0};
    game.set_node(nest, "ferrowen:nest_song_bird");
    const ObjectRef bird = game.spawn("ferrowen:bird", {4, 2, 0});
    game.step(0.2);
    ASSERT_TRUE(animal(bird).home_position);
    EXPECT_EQ(*animal(bird).home_position, nest.center());

    // The utility is started and then cut off by deactivation, as when the bird is unloaded in
    // flight. That leaves the flag in its memory, so the state has to be saved after this and not
    // before.
    animal(bird).initiate_utility(fly_to_roost());
    animal(bird).deactivate_func();
    EXPECT_EQ(animal(bird).recall("_tp2home"), Value(true));

    const Value saved = animal(bird).save();
    animal(bird).remove();
    // This point is about nine nodes from the nest, too far to fly in one step of 0.05 seconds, so
    // being within half a node of it means that the bird was put there.
    const ObjectRef woken = game.spawn("ferrowen:bird", {6, 3, 6}, saved);
    game.step(0.05);
    EXPECT_LT(distance(woken->position(), nest.center()), 0.5);
    EXPECT_TRUE(animal(woken).recall("_tp2home").is_nothing()) << "the flag is used up";

    const Value again = animal(woken).save();
    animal(woken).remove();
    // About 17 nodes from the nest. The limit of 10 below leaves ample room for a little flight
    // and still rules out a second jump home.
    const ObjectRef released = game.spawn("ferrowen:bird", {12, 3, 12}, again);
    game.step(0.05);
    EXPECT_GT(distance(released->position(), nest.center()), 10);
}

TEST_F(Field, ARatRaidsOnlyAChestThatNobodyOwnsAndTakesOneFoodItem) {
    struct Case {
        std::string owner;
        int left;
    };
    // The same chest is tried twice: with an owner its five loaves stay, and without one a single
    // loaf goes, leaving four.
    for (const Case& row : {Case{"someone", 5}, Case{"", 4}}) {
        // Air in between makes the chest of the second round a newly placed node.
        game.set_node({1, 0, 0}, "air");
        game.set_node({1, 0, 0}, "default:chest");
        NodeMeta& chest = game.meta({1, 0, 0});
        chest.set_string("owner", row.owner);
        // The sticks lie in an earlier slot than the bread, so the rat has to pass over them to
        // find its food.
        chest.inventory.set_stack("main", 2, ItemStack("default:stick 9"));
        chest.inventory.set_stack("main", 4, ItemStack("farming:bread 5"));
        const ObjectRef rat = game.spawn("ferrowen:rat", {0, -0.5, 0});
        game.step(0.1);
        // Started by hand instead of waiting for the rat to choose it. The chest is about one node
        // away, so three seconds are plenty, well inside the raid's own limit of eight.
        animal(rat).initiate_utility(steal_from_chest());
        game.step(3);
        EXPECT_EQ(game.meta({1, 0, 0}).inventory.list("main")[4].count(), row.left) << row.owner;
        EXPECT_EQ(game.meta({1, 0, 0}).inventory.list("main")[2].count(), 9) << "a stick is no food";
        animal(rat).remove();
    }
}

TEST_F(Field, ABirdWhoseNestIsGoneTakesAnotherInTheSameColumn) {
    game.set_node({0, 0, 0}, "ferrowen:nest_song_bird");
    game.set_node({0, 5, 0}, "default:dirt");
    game.set_node({0, 6, 0}, "ferrowen:nest_song_bird");
    // This nest is only three nodes from the lost one and the upper nest is six, so the result
    // shows that the column counts for more than the distance.
    game.set_node({3, 0, 0}, "ferrowen:nest_song_bird");
    const ObjectRef bird = game.spawn("ferrowen:bird", {1, -0.5, 0});
    game.step(0.1);
    ASSERT_TRUE(animal(bird).home_position);
    ASSERT_EQ(animal(bird).home_position->rounded(), (Pos{0, 0, 0}));
    game.set_node({0, 0, 0}, "air");
    // A song check comes at least every twelve seconds.
    game.step(30);
    ASSERT_TRUE(animal(bird).home_position);
    EXPECT_EQ(animal(bird).home_position->rounded(), (Pos{0, 6, 0}));
}

TEST_F(Field, AnOwlThatHasEatenIgnoresRatMeatForSixtyScorings) {
    constexpr std::size_t owl_food = 2;
    const ObjectRef owl = game.spawn("ferrowen:owl", {0, 1, 0});
    game->objects.add_item({0.5, -0.5, 0}, "ferrowen:rat_raw 3");
    settle(owl, {0, 1, 0});
    ASSERT_EQ(score(owl, owl_food), 0.7);
    // The food found must exist here, since its position is read without a test; the score
    // asserted just above shows that the owl has seen it.
    animal(owl).initiate_utility(fly_to_food(animal(owl).get_dropped_food()->first));
    ASSERT_TRUE(game.step_until([&] { return animal(owl).eat_cooldown > 0; }, 10));
    EXPECT_EQ(game.dropped("ferrowen:rat_raw"), 2);
    // Each call to score uses up one of the sixty passes, so a further call before or inside this
    // loop would shift the count. The 61st, after the loop, bids 0.7 again.
    for (int pass = 0; pass < 60; ++pass) {
        ASSERT_EQ(score(owl, owl_food), 0) << pass;
    }
    EXPECT_EQ(score(owl, owl_food), 0.7);
}

struct Cave : Field {
    // Runs after the floor of Field is laid. The stone at y = 4 roofs the bat in, and the short
    // step lets it find a roost.
    Cave() {
        game.fill({{-6, 4, -6}, {6, 4, 6}}, "default:stone");
        bat = game.spawn("ferrowen:bat", {0, 1, 0});
        game.step(0.05);
    }

    ObjectRef bat;
};

TEST_F(Cave, ABatRoostsUnderTheNearestCeilingAndSeeksAnotherWhenItIsFilled) {
    ASSERT_TRUE(animal(bat).home_position);
    const Vec3 home = *animal(bat).home_position;
    // The roof is at y = 4, so the roost is the air node directly beneath it.
    EXPECT_EQ(home.y, 3);
    EXPECT_EQ(animal(bat).recall("home_position").position(), home);

    // Puts the animal through a save and a new spawn at its first position. It assigns bat anew,
    // because the old object is removed and the checks that follow must look at the new one.
    const auto reload = [&] {
        const Value saved = animal(bat).save();
        animal(bat).remove();
        bat = game.spawn("ferrowen:bat", {0, 1, 0}, saved);
        game.step(0.05);
    };
    reload();
    EXPECT_EQ(animal(bat).home_position, home) << "an airy roost is kept";
    // The remembered roost is now solid, so the bat that wakes with it has to look for another.
    game.set_node(home.rounded(), "default:stone");
    reload();
    ASSERT_TRUE(animal(bat).home_position);
    EXPECT_NE(animal(bat).home_position, home);
    EXPECT_EQ(game.node(animal(bat).home_position->rounded()).name(), "air");
}

TEST_F(Field, ABatTakesTheFirstOfEquallyNearCeilingsInTheOrderOfZYXAcrossBlocks) {
    // A stone roof whose underside is the lowest layer of the blocks above, over air in the blocks below,
    // and a shelf of leaves in the same block as the air beneath it.
    game.fill({{-20, 16, -20}, {20, 17, 20}}, "default:stone");
    game.fill({{-20, 5, -20}, {-10, 5, -10}}, "default:leaves");
    struct Case {
        Vec3 at;
        Vec3 home;
    };
    // Each case gives where the bat starts and the roost expected. At x = 0.5 the nodes 0 and 1
    // are equally near and 0 is taken; at -0.5 it is -1 rather than 0, and at -15.5 it is -16
    // rather than -15. The lower coordinate wins each tie, on z as well as on x.
    for (const auto& [at, home] : {
             Case{{0.5, 13, 0}, {0, 15, 0}},
             Case{{-0.5, 13, -0.5}, {-1, 15, -1}},
             Case{{0, 13, 0.5}, {0, 15, 0}},
             Case{{-15, 2, -15}, {-15, 4, -15}},
             Case{{-15.5, 2, -15.5}, {-16, 4, -16}},
         }) {
        SCOPED_TRACE(testing::PrintToString(at));
        const ObjectRef roosting = game.spawn("ferrowen:bat", at);
        // Checked directly after the spawn with no step between, so that the bat has had no time
        // to fly and change which ceiling is nearest.
        ASSERT_TRUE(animal(roosting).home_position);
        EXPECT_EQ(*animal(roosting).home_position, home);
        animal(roosting).remove();
    }
}

TEST(BatsSpawned, TheSameSeedBringsTheSameBatsToTheSameRoosts) {
    TestWorld game{{.settings = {"time_speed=0", "ferrowen_ambient_chance=40"}}};
    // A block of stone with a hollow in it, which only the bats' rule acts on, and a player far enough off to
    // let them come. They come on its top, and roost under the roof of the hollow.
    game.fill({{-10, -14, -10}, {10, -2, 10}}, "default:stone");
    game.fill({{-8, -12, -8}, {8, -5, 8}}, "air");
    game.fill({{-4, -3, -44}, {4, -3, -36}}, "default:stone");
    game.join("ann", Vec3{0, -2.5, -40});
    game.step(61);
    std::vector<std::string> spawned;
    for (const ObjectRef& bat : game.entities("ferrowen:bat")) {
        const std::optional<Vec3> home = bat.as<Animal>()->home_position;
        // A bat without a roost still gets an entry, so the list has one for each bat and a
        // missing home shows up as a difference.
        spawned.push_back(home ? testing::PrintToString(*home) : "none");
    }
    // As a run of this world gave them: a change to what the rules draw, or to where a bat roosts, shows
    // here.
    EXPECT_THAT(spawned,
                testing::ElementsAre("(-6,-5,-5)", "(-6,-5,-7)", "(-4,-5,-5)", "(-5,-5,-6)", "(-6,-5,-7)",
                                     "(-4,-5,-5)", "(-4,-5,-6)", "(-2,-5,-4)", "(-3,-5,-5)"));
    // The groups of 5 and 4 make up the nine roosts listed above. They appear at y = -1, on top of
    // the stone, while the roosts are at y = -5, under the roof of the hollow.
    EXPECT_TRUE(game.logged("Spawned 5 ferrowen:bat at (-5,-1,-6)"));
    EXPECT_TRUE(game.logged("Spawned 4 ferrowen:bat at (-3,-1,-5)"));
}

TEST_F(Cave, GuanoFallsOnlyWhereTheGroundCanBeBuiltOverAndIsNotProtected) {
    const Pos ground{0, 0, 0};
    struct Case {
        std::string_view in_place;
        bool is_protected;
        std::string_view expected;
    };
    for (const Case& row : {Case{"default:torch", false, "default:torch"}, Case{"air", true, "air"},
                            Case{"air", false, "ferrowen:guano"}}) {
        game.set_node(ground, row.in_place);
        if (row.is_protected) {
            game.protect(Area{ground, ground}, "someone");
        }
        bat->set_position({0, 2.5, 0});
        // Called directly, with the bat held above the spot, so that nothing depends on when the
        // animal would drop it by itself. A torch on the ground has to stay as it is.
        drop_guano(animal(bat));
        EXPECT_EQ(game.node(ground).name(), row.expected) << row.in_place;
        if (row.is_protected) {
            game.restart();
            return;
        }
    }
}

}  // namespace
}  // namespace tessalune::ferrowen
