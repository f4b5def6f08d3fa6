/*
 * Exercises falls, burning, drowning, death, punches, sensors and sounds on creatures spawned in
 * the Meadow fixture. Some tests set isonground, isinliquid or hp by hand and call a function
 * directly; others let game.step carry the creature through time and then read hp, sounds and
 * dropped items. The expected numbers rest on a walker and a sheep that start with 16 hp. Where a
 * body is to disappear, an ObjectRef is taken beforehand, because the reference from spawn must
 * not be used after the removal.
 */
#include "mods/brannock/tests/fold.h"

namespace tessalune::brannock {
namespace {

using testing::Contains;

/// A fall from the height to the ground at y = 0, as the vitals sample it.
double fall(Creature& creature, double from, Vec3 landing = {0, 0, 0}) {
    // The first call to vitals only records the height while isonground is false. The second, on
    // the ground, measures the drop against it and takes the harm, so hp is compared around that
    // call alone.
    creature.set_position({landing.x, from, landing.z});
    creature.isonground = false;
    vitals(creature);
    creature.set_position(landing);
    creature.isonground = true;
    const double before = creature.hp;
    vitals(creature);
    return before - creature.hp;
}

TEST_F(Meadow, AFallBeyondTheHarmlessHurtsByItsWholeHeight) {
    Creature& walker = spawn("fold:walker");
    EXPECT_NEAR(fall(walker, 5), 5, 1e-9);
    EXPECT_NEAR(fall(walker, 3), 0, 1e-9);
}

TEST_F(Meadow, AFallIntoWaterEndsThere) {
    game.fill({{4, -1, 0}, {4, 3, 0}}, "default:water_source");
    Creature& walker = spawn("fold:walker", {4, 8, 0});
    walker.isonground = false;
    vitals(walker);
    // Being in liquid discards the recorded height of 8. Without that, the landing at y = 0 would
    // count a drop of 8 and leave 8 hp.
    walker.isinliquid = &game->content.node("default:water_source");
    vitals(walker);
    walker.isinliquid = nullptr;
    walker.set_position({0, 0, 0});
    walker.isonground = true;
    vitals(walker);
    EXPECT_EQ(walker.hp, 16);
}

TEST_F(Meadow, EmbersBurnASixteenthASecond) {
    game.set_node({0, 0, 0}, "fold:embers");
    Creature& walker = spawn("fold:walker");
    // Three whole seconds pass, and each costs 16 / 16 = 1 hp, so 16 becomes 13.
    game.step(3.2);
    EXPECT_NEAR(walker.hp, 13, 1e-9);
    EXPECT_THAT(ann.sounds, testing::IsEmpty()) << "the walker has no hurt sound";
}

TEST_F(Meadow, BreathLastsItsSecondsUnderWater) {
    game.fill({{-1, -1, 5}, {1, 4, 7}}, "default:water_source");
    Creature& walker = spawn("fold:walker", {0, 1, 6});
    game.step(2.2);
    ASSERT_TRUE(walker.oxygen);
    EXPECT_NEAR(*walker.oxygen, 1, 1e-9);
    EXPECT_EQ(walker.hp, 16);
    // One breath is left, so harm can begin a second from now. The lower bound leaves room for two
    // harms of 16 / 3, which is 5.33 hp remaining.
    game.step(4);
    EXPECT_LT(walker.hp, 16);
    EXPECT_GE(walker.hp, 16 - 2 * 16.0 / 3 - 1e-9);
}

TEST_F(Meadow, DropsComeOnce) {
    Creature& sheep = spawn("fold:sheep");
    item_drop(sheep);
    const int dropped = game.dropped("default:dirt");
    EXPECT_GE(dropped, 3);
    EXPECT_LE(dropped, 6);
    // The first call has emptied the creature's list of drops, so this one returns at once.
    item_drop(sheep);
    EXPECT_EQ(game.dropped("default:dirt"), dropped);
}

TEST_F(Meadow, ADeadCreatureFallsOverAndIsGoneWithItsDrops) {
    Creature& sheep = spawn("fold:sheep");
    const ObjectRef body = sheep.ref();
    sheep.hp = 0;
    on_die(sheep);
    game.step(0.5);
    ASSERT_TRUE(body);
    EXPECT_GT(body->rotation().z, 1.5) << "it has fallen over";
    EXPECT_THAT(ann.sounds, Contains("fold_death"));
    // With the 0.5 seconds before, this makes 1.1, just past the second for which on_die keeps the
    // body.
    game.step(0.6);
    EXPECT_FALSE(body);
    EXPECT_GE(game.dropped("default:dirt"), 3);
}

TEST_F(Meadow, ADeathClipTakesTheSecondAndAStuckStepTheFailSafe) {
    Creature& mourner = spawn("fold:mourner");
    const ObjectRef body = mourner.ref();
    on_die(mourner);
    game.step(0.9);
    EXPECT_TRUE(body);
    EXPECT_EQ(mourner.anim, "death");
    game.step(0.2);
    EXPECT_FALSE(body);

    Creature& stuck = spawn("fold:mourner");
    const ObjectRef other = stuck.ref();
    on_die(stuck);
    // Lets the death function run once and start its 2 second fail-safe before the low queue is
    // blocked.
    game.step(0.05);
    // A queued function that returns false is never finished, so the low queue does not empty and
    // only the fail-safe can remove the body.
    stuck.queue_low([](gantrell::KitEntity&) { return false; });
    game.step(1.9);
    EXPECT_TRUE(other);
    game.step(0.2);
    EXPECT_FALSE(other);
}

TEST_F(Meadow, AProtectedCreatureFeelsOnlyItsOwner) {
    SimulatedPlayer& bob = game.join("bob", Vec3{1, -0.5, -1});
    Creature& sheep = spawn("fold:sheep", {1, 0, 0});
    game.step(0.2);
    sheep.set_owner("ann");
    sheep.set_protected(true);
    bob.punch(sheep.ref());
    EXPECT_EQ(sheep.hp, 16);
    EXPECT_EQ(sheep.velocity(), Vec3{});
    ann.move_to({1, -0.5, -1});
    ann.punch(sheep.ref());
    EXPECT_EQ(sheep.hp, 15);
    EXPECT_GT(sheep.velocity().y, 0) << "knocked back from the ground";
}

TEST_F(Meadow, APunchInTheAirKnocksNothingBack) {
    Creature& sheep = spawn("fold:sheep", {1, 3, 0});
    sheep.isonground = false;
    // The empty tool has no fleshy group, so the punch costs the default of 1 hp.
    on_punch_basic(sheep, Actor::nobody(), {}, {0, 0, 1});
    EXPECT_EQ(sheep.velocity().x, 0);
    EXPECT_EQ(sheep.velocity().z, 0);
    EXPECT_EQ(sheep.hp, 15);
}

TEST_F(Meadow, TheFloorSensorCountsDown) {
    Creature& sheep = spawn("fold:sheep", {0, 3, 0});
    // Counting down from the node at y = 3 passes 2, 1 and 0 and meets the ground at -1 on the
    // fourth step.
    EXPECT_EQ(sensor_floor(sheep, 10), 4);
    sheep.set_position({0, 30, 0});
    EXPECT_EQ(sensor_floor(sheep, 10), 10);
    sheep.set_position({0, -1, 0});
    EXPECT_EQ(sensor_floor(sheep, 10), 0);
    EXPECT_TRUE(is_moveable(game->world, {0, 0, 0}, 0.3, 2));
    game.set_node({0, 1, 0}, "default:stone");
    EXPECT_FALSE(is_moveable(game->world, {0, 0, 0}, 0.3, 2));
}

TEST_F(Meadow, ChildrenSqueakAndAdultsWaver) {
    Creature& sheep = spawn("fold:sheep");
    for (int i = 0; i < 20; ++i) {
        const std::optional<LayerSound> sound = choose_sound(sheep, "hurt");
        ASSERT_TRUE(sound);
        EXPECT_GE(sound->spec.pitch, 0.95 - 1e-9);
        EXPECT_LE(sound->spec.pitch, 1.05 + 1e-9);
        EXPECT_EQ(sound->params.max_hear_distance, 16);
        EXPECT_GE(sound->spec.gain, 0.5);
    }
    sheep.child = true;
    EXPECT_EQ(choose_sound(sheep, "hurt")->spec.pitch, 2);
    // A single plain entry is returned before pitch and distance are set, so being a child changes
    // nothing here.
    EXPECT_EQ(choose_sound(sheep, "death")->params.max_hear_distance, SoundParams{}.max_hear_distance)
        << "a bare name plays as the engine has it";
    EXPECT_FALSE(choose_sound(sheep, "bleat"));
}

}  // namespace
}  // namespace tessalune::brannock
