/*
 * Plays through the life of a horse in a simulated world: drawing its stats, being tamed, saddled
 * and ridden, breeding, and coming back after a restart. The player acts by clicking, looking and
 * holding keys, while the tests read the results from the Animal behind the object reference and
 * from the player's parent, which is the horse while riding. Some state is set directly on the
 * Animal to skip steps that another test covers, such as taming. What a click does depends on the
 * owner, the saddle and the held item, so the order of wielding and clicking counts.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

// The ground reaches 40 nodes each way, so that a ridden horse doesn't run off its edge.
struct Ranch : testing::Test {
    Ranch() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-40, -1, -40}, {40, -1, 40}}, "default:dirt_with_grass");
    }

    // Dereferences without a check: the reference must be to a living animal.
    static Animal& animal(const ObjectRef& ref) { return *ref.as<Animal>(); }
    void click(const ObjectRef& ref) {
        // Someone on foot is first put within reach, 1.5 nodes from the target. A rider is left in
        // place, since they move with the horse.
        if (!ann->parent()) {
            ann.move_to(ref->position().offset(0, 0, 1.5));
        }
        ann.click(ref);
    }
    /// Steps while the rider looks the way the horse faces, turned by `away`.
    double ride_until(const ObjectRef& horse, double away, const std::function<bool()>& done, double most) {
        double seconds = 0;
        // The look is renewed before each step because the horse turns as it goes. If done() never
        // comes true the loop ends once `most` seconds have passed, so callers check the outcome
        // themselves as well as the time.
        while (!done() && seconds < most) {
            ann.look(yaw_to_dir(horse->yaw() + away));
            seconds += step_seconds * game.step();
        }
        return seconds;
    }
    // Sets the owner's field alone, without putting it in the animal's memory, and leaves the
    // horse without a saddle.
    ObjectRef tamed_horse() {
        ObjectRef horse = game.spawn("ferrowen:horse", {0, -0.5, 0});
        animal(horse).owner = "ann";
        return horse;
    }

    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 6});
    Ferrowen& package = game.package<Ferrowen>();
};

TEST_F(Ranch, AHorseDrawsItsStatsOnceAndWearsBasePatternAndSaddleInThatOrder) {
    const ObjectRef horse = game.spawn("ferrowen:horse", {0, -0.5, 0});
    Animal& it = animal(horse);
    // Health doesn't follow the drawn maximum, which can be as low as 30 or as high as 45.
    EXPECT_EQ(it.hp, 40) << "whatever maximum it drew";
    EXPECT_THAT(it.max_health, testing::AllOf(testing::Ge(30), testing::Le(45)));
    EXPECT_THAT(it.speed, testing::AllOf(testing::Ge(5), testing::Le(10)));
    // The drawn speed is also in the animal's memory, from which a later activation can take it
    // instead of drawing anew.
    EXPECT_EQ(it.recall("speed"), Value(it.speed));

    struct Case {
        int base, pattern, colour;
        std::string first_texture;
    };
    // The colour number isn't the number of the mask's texture: colour 3 on base 1 masks with
    // horse_6, colour 2 on base 4 with horse_1. The last two rows, with patterns 3 and 0, give the
    // bare base.
    const Case cases[] = {
        {1, 2, 3, "ferrowen_horse_1.png^(ferrowen_horse_pattern_2.png^[mask:ferrowen_horse_6.png)"},
        {4, 1, 2, "ferrowen_horse_4.png^(ferrowen_horse_pattern_1.png^[mask:ferrowen_horse_1.png)"},
        {2, 3, 3, "ferrowen_horse_2.png"},
        {5, 0, 1, "ferrowen_horse_5.png"},
    };
    for (const Case& test : cases) {
        it.texture_no = test.base;
        it.memorize("pattern_no", test.pattern);
        it.memorize("color_no", test.colour);
        it.memorize("saddled", true);
        // Activating again by hand rebuilds the texture from the values just set, so they have to
        // be in place before this call. The saddle comes last and lies over the pattern.
        it.activate_func({}, 0);
        EXPECT_EQ(horse->properties->textures.front(), test.first_texture + "^ferrowen_horse_saddle.png");
    }
    const double speed = it.speed;
    it.activate_func({}, 0);
    EXPECT_EQ(it.speed, speed) << "drawn once";
}

TEST_F(Ranch, ARiderWhoLooksWhereTheWildHorseGoesTamesItAndOneWhoLooksAwayIsThrown) {
    const ObjectRef horse = game.spawn("ferrowen:horse", {0, -0.5, 0});
    ann.wield("");
    click(horse);
    ASSERT_EQ(ann->parent(), horse);
    // With an angle of 0 the player looks exactly where the horse faces. Taming takes about five
    // seconds; 4.99 leaves room for rounding in the summed step lengths.
    const double tamed = ride_until(
        horse, 0, [&] { return !animal(horse).owner.empty(); }, 8);
    EXPECT_EQ(animal(horse).owner, "ann");
    EXPECT_GE(tamed, 4.99);
    EXPECT_LT(tamed, 6.5);
    EXPECT_FALSE(ann->parent()) << "it lets the new owner down";
    EXPECT_FALSE(animal(horse).despawn_after);

    const ObjectRef wild = game.spawn("ferrowen:horse", {10, -0.5, 0});
    // The player was let down by the first horse, so this click also moves them over to the
    // second.
    click(wild);
    ASSERT_EQ(ann->parent(), wild);
    // Half a turn away from the horse's heading. Being thrown takes about ten seconds, twice as
    // long as taming, and the limit of 14 stays clear of the upper bound checked below.
    const double thrown = ride_until(
        wild, pi, [&] { return !ann->parent(); }, 14);
    EXPECT_GE(thrown, 9.99);
    EXPECT_LT(thrown, 12);
    EXPECT_EQ(animal(wild).owner, "");

    // A horse that has thrown its rider can be mounted again at once. It is still wild, so
    // sneaking works without owning it.
    click(wild);
    game.step(0.1);
    ann.hold({.sneak = true});
    game.step(0.2);
    ann.hold({});
    EXPECT_FALSE(ann->parent()) << "sneaking gets off";
}

TEST_F(Ranch, AnOwnerSaddlesTheHorseOnceAndRidesItWhereTheyLook) {
    const ObjectRef horse = tamed_horse();
    ann.wield("");
    click(horse);
    EXPECT_FALSE(ann->parent()) << "a saddle comes first";
    // Two saddles, so that one used up leaves a count of 1, and a second one wrongly taken would
    // leave 0.
    ann.wield("ferrowen:saddle 2");
    click(horse);
    EXPECT_EQ(ann.count("ferrowen:saddle"), 1);
    const std::string look = horse->properties->textures.front();
    EXPECT_THAT(look, testing::EndsWith("^ferrowen_horse_saddle.png"));
    click(horse);
    EXPECT_EQ(ann.count("ferrowen:saddle"), 1) << "a saddled horse takes no second saddle";
    EXPECT_EQ(horse->properties->textures.front(), look);

    ann.wield("");
    click(horse);
    ASSERT_EQ(ann->parent(), horse);
    // Gives the horse time to take up the riding utility before it is read. By then the rider's
    // model is drawn at a tenth of its size; getting off must bring it back to 1, as the last
    // check shows.
    game.step(1.1);
    EXPECT_EQ(animal(horse).get_utility(), "ferrowen:mount_horse");
    EXPECT_DOUBLE_EQ(ann->properties->visual_size.x, 0.1);

    const double hp = animal(horse).hp;
    ann.punch(horse);
    EXPECT_EQ(animal(horse).hp, hp) << "the rider's own punch";

    const Vec3 start = horse->position();
    ann.look({1, 0, 0});
    ann.hold({.up = true});
    game.step(3);
    const Vec3 gone = horse->position() - start;
    // More than 10 nodes in 3 seconds along the look. Sideways drift may be less than a quarter of
    // that: 12 nodes forward allow under 3 to the side.
    EXPECT_GT(gone.x, 10) << gone.z;
    EXPECT_LT(std::abs(gone.z), gone.x / 4) << gone.x;
    ann.hold({.sneak = true});
    game.step(0.2);
    EXPECT_FALSE(ann->parent());
    EXPECT_DOUBLE_EQ(ann->properties->visual_size.x, 1);
}

TEST_F(Ranch, AFoalTakesItsStatsBetweenItsParentsAndTheColourOfOne) {
    const ObjectRef mare = game.spawn("ferrowen:horse", {0, -0.5, 0});
    const ObjectRef stallion = game.spawn("ferrowen:horse", {2, -0.5, 0});
    // The parents get the two ends of the range a horse can draw and two different bases, so a
    // foal's values can be told apart from a fresh draw of the base.
    animal(mare).speed = 5;
    animal(stallion).speed = 10;
    animal(mare).texture_no = 2;
    animal(stallion).texture_no = 5;
    // Six foals give a random choice several chances to stray outside the limits.
    for (int foal = 0; foal < 6; ++foal) {
        animal(mare).add_child(animal(stallion));
    }
    int foals = 0;
    for (const ObjectRef& horse : game.entities("ferrowen:horse")) {
        const Animal& young = animal(horse);
        if (horse == mare || horse == stallion) {
            continue;
        }
        ++foals;
        EXPECT_EQ(young.growth_scale, 0.7);
        EXPECT_THAT(young.speed, testing::AllOf(testing::Ge(5), testing::Le(10)));
        EXPECT_THAT(*young.texture_no, testing::AnyOf(2, 5));
        // Compared whole: a foal wears the bare base, with neither pattern nor saddle.
        EXPECT_EQ(horse->properties->textures.front(),
                  fmt::format("ferrowen_horse_{}.png", *young.texture_no));
        EXPECT_FALSE(young.despawn_after);
    }
    EXPECT_EQ(foals, 6);
}

TEST_F(Ranch, ATamedSaddledHorseIsStillTheOwnersAfterARestart) {
    const ObjectRef horse = tamed_horse();
    // tamed_horse sets only the field, so the owner is put into memory too before the world is
    // restarted.
    animal(horse).memorize("owner", "ann");
    ann.wield("ferrowen:saddle");
    click(horse);
    // Copied out beforehand, because the old reference isn't used past the restart; the horse is
    // looked up afresh below.
    const double speed = animal(horse).speed;
    game.restart();
    SimulatedPlayer& back = game.join("ann", Vec3{0, -0.5, 6});
    game.step(0.5);
    ASSERT_EQ(game.entities("ferrowen:horse").size(), 1u);
    const ObjectRef again = game.entities("ferrowen:horse").front();
    EXPECT_EQ(animal(again).owner, "ann");
    EXPECT_EQ(animal(again).speed, speed);
    back.wield("");
    back.move_to(again->position().offset(0, 0, 1.5));
    back.click(again);
    // One click with an empty hand is enough, which shows that the saddle was kept as well: an
    // owner isn't let onto a bare horse.
    EXPECT_EQ(back->parent(), again);
}

// A fence is as tall as the world's fences are made: one node, which a horse steps over as it steps onto a
// block, unless tall fences are asked for.
TEST(Fences, ARiddenHorseStepsOverALowFenceButNotOverATallOne) {
    // The fence setting is given when a world is made, so each height gets a world of its own.
    for (const bool tall : {false, true}) {
        TestWorld game{{.settings = {"time_speed=0", fmt::format("enable_fence_tall={}", tall)}}};
        game->clock.set_time_of_day(0.5);
        game.fill({{-10, -1, -10}, {60, -1, 10}}, "default:dirt_with_grass");
        // The row spans the ground's whole width, from z = -10 to 10, so the horse can't walk
        // around it.
        game.fill({{4, 0, -10}, {4, 0, 10}}, "default:fence_wood");
        SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 1.5});
        const ObjectRef horse = game.spawn("ferrowen:horse", {0, -0.5, 0});
        horse.as<Animal>()->owner = "ann";
        // The first click puts the saddle on, the second, with an empty hand, mounts.
        ann.wield("ferrowen:saddle");
        ann.click(horse);
        ann.wield("");
        ann.click(horse);
        ASSERT_EQ(ann->parent(), horse);
        ann.look({1, 0, 0});
        ann.hold({.up = true});
        game.step(4);
        // The fence stands at x = 4 and its node ends at 4.5, so beyond 5 the horse has crossed.
        // That must be true for the low fence and false for the tall one.
        EXPECT_EQ(horse->position().x > 5, !tall) << "tall " << tall << ", at " << horse->position().x;
    }
}

}  // namespace
}  // namespace tessalune::ferrowen
