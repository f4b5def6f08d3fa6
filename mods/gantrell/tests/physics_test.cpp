/*
 * Checks how a body moves and suffers: friction, bouncing, liquids, impacts, breath, turning and
 * driving, and where the kit finds places to spawn. Most tests use the ghost, which has no physics
 * of its own, so default_physics, vitals or turn2yaw can be called by hand, once at a time, on a
 * state that the test has set. That makes exact values possible, as no game step comes between.
 * Tests that depend on elapsed time give the ghost a brain and step the game instead.
 */
#include <numbers>

#include "mods/gantrell/tests/pen.h"

namespace tessalune::gantrell {
namespace {

TEST_F(Field, GroundFrictionSlowsAndStopsAndAStopBouncesBack) {
    KitEntity& ghost = spawn("pen:ghost", {0, 0, 0});
    // Set by hand, because nothing else works it out for the ghost. Friction acts on x and z and
    // leaves the vertical speed of 2 alone; a speed as small as 0.15 goes to exactly 0.
    ghost.isonground = true;
    ghost.set_velocity({1, 2, -1});
    ghost.default_physics();
    EXPECT_EQ(ghost.velocity(), (Vec3{0.4, 2, -0.4}));
    ghost.set_velocity({0.15, 2, -0.15});
    ghost.default_physics();
    EXPECT_EQ(ghost.velocity(), (Vec3{0, 2, 0}));
    EXPECT_EQ(ghost.acceleration(), (Vec3{0, gravity, 0}));

    ghost.isonground = false;
    ghost.springiness = 0.5;
    // A fall at 6 that has come to 0 counts as a landing; half of it, by the springiness, comes
    // back upward as 3.
    ghost.lastvelocity = {0, -6, 0};
    ghost.set_velocity({});
    ghost.default_physics();
    EXPECT_EQ(ghost.velocity(), (Vec3{0, 3, 0}));
}

TEST_F(Field, LiquidsBuoyAndDragTheBody) {
    // Four sources deep, so the diver's box from 0.5 to 1.5 is wholly under water.
    game.fill({{10, 0, 0}, {10, 3, 0}}, "default:water_source");
    KitEntity& diver = spawn("pen:ghost", {10, 1, 0});
    diver.set_velocity({2, 0, 0});
    diver.default_physics();
    EXPECT_EQ(diver.isinliquid, &game->content.node("default:water_source"));
    EXPECT_DOUBLE_EQ(diver.acceleration().y, 9.8) << "wholly under water without buoyancy, it rises";
    EXPECT_DOUBLE_EQ(diver.acceleration().x, -2) << "drag";
    // Under water the upward pull is 9.8 at buoyancy 0 and nothing at 1, where the body floats in
    // balance. The speed is set to zero as well, so that no drag mixes in.
    diver.buoyancy = 1;
    diver.set_velocity({});
    diver.default_physics();
    EXPECT_DOUBLE_EQ(diver.acceleration().y, 0);

    game.set_node({14, 0, 0}, "default:water_source");
    // The box reaches from 0 to 1 and the source's node ends at 0.5, so only the lower half is
    // wet: the pull is weaker than plain gravity but need not turn upward.
    KitEntity& wader = spawn("pen:ghost", {14, 0.5, 0});
    wader.default_physics();
    EXPECT_TRUE(wader.isinliquid) << "feet in a source one node deep";
    EXPECT_GT(wader.acceleration().y, gravity);

    game.set_node({16, 0, 0}, "default:water_flowing");
    KitEntity& paddler = spawn("pen:ghost", {16, 0.5, 0});
    paddler.default_physics();
    EXPECT_FALSE(paddler.isinliquid) << "flowing liquid does not count";
}

// A change of 9.8 costs nothing. At 10 the loss is that change's share of the terminal velocity,
// out of 10 health and rounded down; 25 takes everything.
TEST_F(Field, ASuddenChangeOfVerticalSpeedHurtsInProportion) {
    struct Case {
        double change;
        double health_left;
    };
    for (const auto& [change, health_left] :
         {Case{9.8, 10}, Case{10, 10 - std::floor(10 * 10 / terminal_velocity)}, Case{25, 0}}) {
        KitEntity& ghost = spawn("pen:ghost", {0, 0, 0});
        // The ghost's present velocity is zero, so the last one alone makes up the change.
        ghost.lastvelocity = {0, -change, 0};
        ghost.vitals();
        EXPECT_EQ(ghost.hp, health_left) << change;
    }
}

TEST_F(Field, BreathRunsOutUnderWaterAndComesBackInAir) {
    game.fill({{20, 0, 0}, {20, 2, 0}}, "default:water_source");
    KitEntity& ghost = spawn("pen:ghost", {20, 0, 0});
    // Both are set, because raising or lowering the capacity does not by itself change the breath
    // left.
    ghost.lung_capacity = ghost.oxygen = 3;
    ghost.logic = [](KitEntity& self) { self.vitals(); };
    // The checks at 2.9 s and 3.1 s enclose the 3 s of breath; when it runs out, all the health
    // goes at once.
    game.step(2.9);
    EXPECT_EQ(ghost.hp, 10);
    game.step(0.2);
    EXPECT_EQ(ghost.hp, 0) << "after 3 s of breath";

    ghost.hp = 10;
    // Open air two nodes on. A single step fills the breath to the full 3, and the health restored
    // above stays.
    ghost.set_position({22, 0, 0});
    game.step();
    EXPECT_EQ(ghost.oxygen, 3);
    EXPECT_EQ(ghost.hp, 10);
}

TEST_F(Field, EveryTurnGoesThroughTheReplaceableTurnAtMostItsRate) {
    KitEntity& ghost = spawn("pen:ghost", {0, 0, 0});
    ghost.set_rotation({0.1, 0, 0.2});
    // Turning is limited to rate times dtime, here 6 * 0.1 = 0.6 a call: 0.6, 1.2, then the
    // remaining 0.3 to 1.5. No step runs, so dtime has to be given.
    ghost.dtime = 0.1;
    std::vector<double> yaws;
    for (int step = 0; step < 3; ++step) {
        const Turned turned = kit.turn2yaw(ghost, 1.5, 6);
        yaws.push_back(turned.yaw);
        EXPECT_EQ(turned.reached, step == 2);
    }
    EXPECT_NEAR(yaws[0], 0.6, 1e-12);
    EXPECT_NEAR(yaws[1], 1.2, 1e-12);
    EXPECT_EQ(ghost.yaw(), yaws[2]);
    EXPECT_EQ(ghost.rotation().x, 0.1) << "pitch and roll stay";
    EXPECT_EQ(ghost.rotation().z, 0.2);

    // The short way round, across the seam between pi and -pi, passing the target by a little at first.
    ghost.set_rotation({0, 3, 0});
    // From 3 to -3 is only about 0.28 across the seam. The full 0.6 goes past it to 3.6, which is
    // about -2.68 after wrapping, and the next call comes back onto the target.
    EXPECT_NEAR(kit.turn2yaw(ghost, -3, 6).yaw, 3.6 - 2 * std::numbers::pi, 1e-12);
    const Turned landed = kit.turn2yaw(ghost, -3, 6);
    EXPECT_TRUE(landed.reached);
    EXPECT_NEAR(landed.yaw, -3, 1e-12);

    int turns = 0;
    // The present function is copied into the closure before the assignment; calling kit.turn2yaw
    // from inside would call this replacement again without end.
    kit.turn2yaw = [&turns, own = kit.turn2yaw](KitEntity& self, double target, double rate) {
        ++turns;
        return own(self, target, rate);
    };
    lq_turn2pos(ghost, {5, 0, 5});
    game.step(1);
    EXPECT_GT(turns, 0) << "the kit's own behaviours turn through it";
}

}  // namespace
}  // namespace tessalune::gantrell

namespace tessalune::gantrell {
namespace {

TEST_F(Field, DrivingTurnsTowardTheTargetAndGoesForward) {
    KitEntity& ghost = spawn("pen:ghost", {0, 0, 0});
    bool arrived = false;
    // Called anew in each step, as it keeps no place in a queue; true means that the target is
    // reached.
    ghost.logic = [&arrived](KitEntity& self) { arrived = drive_to_pos(self, {3, 0, -2}, 2, 6); };
    EXPECT_TRUE(game.step_until([&] { return arrived; }, 5));
    EXPECT_TRUE(isnear2d(ghost.position(), {3, 0, -2}, 0.2));
}

TEST_F(Field, SpawnPlacesLieOnTheGroundAwayFromPlayersAndCrowds) {
    // Ann stands at z = -20 and a spot 10 nodes from her can lie at -30, past the edge of the
    // usual field, so the ground is widened first.
    game.fill({{-40, -12, -40}, {40, -1, 40}}, "default:stone");
    int found = 0;
    for (int tries = 0; tries < 20; ++tries) {
        if (const auto spot = kit.get_spawn_pos_abr(step_seconds, 0.01, 10, 1, 0.5)) {
            ++found;
            EXPECT_DOUBLE_EQ(spot->pos.y, -0.5);
            // The heights are levelled out, since the 10 nodes are measured along the ground.
            EXPECT_NEAR(distance(spot->pos.with_y(0), ann->position().with_y(0)), 10, 1e-9);
            EXPECT_FALSE(spot->liquid);
        }
    }
    EXPECT_EQ(found, 20) << "certain, with the chance 1 and an attempt due at every step";

    // Three ghosts within a few nodes of ann make the crowd.
    for (int count = 0; count < 3; ++count) {
        spawn("pen:ghost", ann->position().offset(count, 0, 2));
    }
    EXPECT_FALSE(kit.get_spawn_pos_abr(step_seconds, 0.01, 10, 1, 1)) << "a crowd refuses all";
    EXPECT_FALSE(kit.get_spawn_pos_abr(step_seconds, 1000, 10, 1, 0)) << "an attempt is due once in so long";
}

}  // namespace
}  // namespace tessalune::gantrell
