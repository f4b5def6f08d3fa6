/*
 * Checks how tamed and untamed wolves and cats treat the players who feed, punch and order them.
 * Each test spawns an animal in a small grass world and acts on it through simulated players. It
 * then reads both the animal's live fields and the values it recalls from memory. Some tests write
 * fields such as hp, owner or target directly, to reach the state of interest without playing
 * through it. The last test restarts the world to see what survives a reload.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

struct Yard : testing::Test {
    Yard() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-24, -1, -24}, {24, -1, 24}}, "default:dirt_with_grass");
    }

    static Animal& animal(const ObjectRef& ref) { return *ref.as<Animal>(); }
    // Sneaking is held for this one click only, so a later click by the same player is a plain
    // one.
    void click(SimulatedPlayer& player, const ObjectRef& ref, bool sneak = false) {
        player.move_to(ref->position().offset(0, 0, 1.5));
        player.hold({.sneak = sneak});
        player.click(ref);
        player.hold({});
    }
    // The hand is emptied first, so a player who is to feed the animal afterwards has to wield the
    // food again.
    void punch(SimulatedPlayer& player, const ObjectRef& ref) {
        player.move_to(ref->position().offset(0, 0, 1.5));
        player.wield("");
        player.punch(ref);
    }
    static std::vector<std::string> enemies(const ObjectRef& wolf) {
        std::vector<std::string> names;
        for (const Value& name : animal(wolf).recall("enemies").items()) {
            names.push_back(name.text_or(""));
        }
        return names;
    }

    // Members are built in the order of declaration, and ann and package are both taken from game,
    // so game has to stay first.
    TestWorld game{{.settings = {"time_speed=0", "enable_damage=true"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 6});
    Ferrowen& package = game.package<Ferrowen>();
};

TEST_F(Yard, AWolfRemembersFifteenWhoHurtItAndNeverTrustsThem) {
    const ObjectRef wolf = game.spawn("ferrowen:wolf", {0, -0.5, 0});
    std::vector<std::string> punchers;
    for (int n = 0; n < 16; ++n) {
        punchers.push_back(fmt::format("p{}", n));
        SimulatedPlayer& puncher = game.join(punchers.back(), Vec3{0, -0.5, 4});
        // Health is topped up before each blow, so that sixteen punches cannot add up and kill the
        // wolf.
        animal(wolf).hp = 25;
        punch(puncher, wolf);
        if (n == 0) {
            EXPECT_EQ(animal(wolf).target, puncher->ref());
        }
    }
    // Sixteen punchers, p0 to p15, meet a list of fifteen, so p0 has dropped out and p1 now stands
    // first.
    EXPECT_THAT(enemies(wolf), ElementsAreArray(std::vector(punchers.begin() + 1, punchers.end())));
    // A repeated name is added again rather than moved: p5 goes to the back, p1 falls off the
    // front, and p5 is then listed twice.
    punch(game.player("p5"), wolf);
    EXPECT_EQ(enemies(wolf).front(), "p2") << "the oldest goes";
    EXPECT_EQ(enemies(wolf).back(), "p5");
    EXPECT_EQ(std::ranges::count(enemies(wolf), "p5"), 2);

    SimulatedPlayer& enemy = game.player("p3");
    enemy.wield("ferrowen:beef_raw 9");
    // p3 is still on the list here. Its five feedings use up meat, 9 - 5 = 4, and heal the wolf
    // from 5 to 25, but bring neither ownership nor breeding.
    animal(wolf).hp = 5;
    for (int feeding = 0; feeding < 5; ++feeding) {
        click(enemy, wolf);
    }
    EXPECT_EQ(enemy.count("ferrowen:beef_raw"), 4);
    EXPECT_EQ(animal(wolf).hp, 25);
    EXPECT_EQ(animal(wolf).owner, "");
    EXPECT_FALSE(animal(wolf).breeding);

    ann.wield("ferrowen:beef_raw 5");
    for (int feeding = 0; feeding < 5; ++feeding) {
        click(ann, wolf);
    }
    EXPECT_EQ(animal(wolf).owner, "ann");
    // An earlier puncher may still be the target, so it is cleared; a target found after the punch
    // could then only come from ann.
    animal(wolf).target = {};
    const double before = animal(wolf).hp;
    punch(ann, wolf);
    EXPECT_LT(animal(wolf).hp, before) << "the owner can hurt it";
    EXPECT_FALSE(animal(wolf).target);
    EXPECT_EQ(std::ranges::count(enemies(wolf), "ann"), 0);
}

TEST_F(Yard, AnOwnerCyclesTheWolfsOrdersAndAWolfOnOrderAttacksNothing) {
    const ObjectRef wolf = game.spawn("ferrowen:wolf", {0, -0.5, 0});
    animal(wolf).owner = "ann";
    game.step(1.5);
    ann.wield("");
    click(ann, wolf);
    EXPECT_TRUE(ann.chat_lines.empty()) << "only sneaking";
    // The wolf starts out wandering, so three sneaking clicks go once round the cycle and the
    // fourth, below, arrives at follow again.
    for (int order = 0; order < 3; ++order) {
        click(ann, wolf, true);
    }
    EXPECT_THAT(ann.chat_lines, ElementsAre("Wolf is following", "Wolf is sitting", "Wolf is wandering"));
    click(ann, wolf, true);
    EXPECT_EQ(animal(wolf).recall("order"), Value("follow"));
    EXPECT_TRUE(animal(wolf).is_running(follow_player));
    EXPECT_DOUBLE_EQ(animal(wolf).get_utility_score(), 0.7);

    SimulatedPlayer& bob = game.join("bob", Vec3{0, -0.5, -4});
    punch(bob, wolf);
    game.step(2.5);
    EXPECT_FALSE(animal(wolf).is_running(attack_target)) << "a wolf on order does not attack";
    EXPECT_TRUE(animal(wolf).is_running(follow_player)) << "it follows its empty-handed owner";

    // The owner's other pet is no prey either.
    click(ann, wolf, true);
    click(ann, wolf, true);
    const ObjectRef other = game.spawn("ferrowen:wolf", {4, -0.5, 0});
    animal(other).owner = "ann";
    animal(wolf).target = other;
    game.step(2.5);
    EXPECT_FALSE(animal(wolf).is_running(attack_target));
    // With the same wolf and the same order, a target that ann does not own is attacked, which
    // shows that the refusal above came from the owner.
    animal(wolf).target = bob->ref();
    // Close by, it may bite and be done within the time, so what counts is that it set out.
    EXPECT_TRUE(game.step_until([&] { return animal(wolf).is_running(attack_target); }, 1.5));
}

TEST_F(Yard, ACatsTrustComesSlowlyFromFoodAndDecidesWhetherItObeys) {
    const ObjectRef cat = game.spawn("ferrowen:cat", {0, -0.5, 0});
    ann.wield("ferrowen:poultry_raw 10");
    click(ann, cat);
    click(ann, cat);
    EXPECT_EQ(animal(cat).trust["ann"], 1) << "once a minute";
    EXPECT_EQ(animal(cat).recall("trust")["ann"], Value(1));
    // A fifth feeding that finds it ready to breed is no meal, and earns no trust.
    animal(cat).breeding = true;
    animal(cat).breeding_cooldown = 50;
    // The next click counts as the fifth feeding. The cooldown is cleared too, so that it cannot
    // be the reason why trust stays at 1.
    animal(cat).feed_no = 4;
    animal(cat).trust_cooldown = 0;
    click(ann, cat);
    // The first two clicks each took one of the ten, though only one earned trust; the third took
    // nothing.
    EXPECT_EQ(ann.count("ferrowen:poultry_raw"), 8);
    EXPECT_EQ(animal(cat).trust["ann"], 1);
    game.step(3.1);

    ann.wield("");
    // Sounds from the feedings are dropped, so that the meow looked for below must come from a
    // later click.
    ann.sounds.clear();
    SimulatedPlayer& bob = game.join("bob", Vec3{0, -0.5, -4});
    click(bob, cat, true);
    EXPECT_EQ(animal(cat).trust["bob"], 0) << "a stranger gets an entry";
    EXPECT_THAT(bob.sounds, testing::Contains("ferrowen_cat_purr"));

    animal(cat).owner = "ann";
    // Trust 5 and then 6 test both sides of the limit, with the same owner and the same sneaking
    // click.
    animal(cat).trust["ann"] = 5;
    game.step(3.1);
    click(ann, cat);
    EXPECT_THAT(ann.sounds, testing::Contains(testing::StartsWith("ferrowen_cat_idle"))) << "a meow";
    click(ann, cat, true);
    EXPECT_EQ(animal(cat).order, "wander") << "trust 5 is not enough";
    animal(cat).trust["ann"] = 6;
    game.step(3.1);
    click(ann, cat, true);
    EXPECT_EQ(animal(cat).order, "follow");

    punch(bob, cat);
    EXPECT_EQ(animal(cat).trust["bob"], -1);
    EXPECT_TRUE(animal(cat).is_running(flee_from_target));
    EXPECT_DOUBLE_EQ(animal(cat).get_utility_score(), 1);
}

TEST_F(Yard, ATamedPetJoinsItsOwnersListWhenItWakesWhileTheOwnerIsHere) {
    const ObjectRef wolf = game.spawn("ferrowen:wolf", {0, -0.5, 0});
    ann.wield("ferrowen:beef_raw 5");
    for (int feeding = 0; feeding < 5; ++feeding) {
        click(ann, wolf);
    }
    EXPECT_TRUE(package.pets["ann"].empty()) << "not until it wakes again";
    // The order given here is a second piece of state, besides the owner, that has to come back
    // after the restart.
    click(ann, wolf, true);
    game.restart();
    // The player, the wolf and the package are all fetched anew after the restart, instead of
    // using the fixture's members and the old reference.
    game.join("ann", Vec3{0, -0.5, 6});
    game.step(0.5);
    ASSERT_EQ(game.entities("ferrowen:wolf").size(), 1u);
    const ObjectRef again = game.entities("ferrowen:wolf").front();
    EXPECT_EQ(animal(again).owner, "ann");
    EXPECT_EQ(animal(again).order, "follow");
    Ferrowen& loaded = game.package<Ferrowen>();
    EXPECT_THAT(loaded.pets["ann"], ElementsAre(again));
}

}  // namespace
}  // namespace tessalune::ferrowen
