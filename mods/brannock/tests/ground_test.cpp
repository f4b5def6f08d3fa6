/*
 * Checks walking from the single cell up to whole behaviours. The first tests ask whether a
 * neighbouring cell can be entered and which waypoint comes next, by digging, walling or flooding
 * the ground around a hound. The later ones queue roaming, following, fleeing, hunting or leaving
 * water, step the game and look at position, status and queue. An empty queue is how they
 * recognise that a behaviour has ended or was never started.
 */
#include "mods/brannock/tests/menagerie.h"

namespace tessalune::brannock {
namespace {

struct Walking : Enclosure {
    // The hound is already spawned when this body runs, so it has half a second to settle on the
    // stone before a test asks about its surroundings.
    Walking() { game.step(0.5); }

    Beast& hound = spawn("zoo:hound", {0, 0, 0});
};

TEST_F(Walking, AStepDownIsTakenAsFarAsTheFallHeight) {
    struct Case {
        int depth;
        std::optional<double> rise;
    };
    // Cell 1 lies at +x. The stone's top is at -0.5; each case digs the cell out so deep.
    for (const auto& [depth, rise] : {Case{0, 0.0}, Case{1, -1.0}, Case{2, -2.0}, Case{3, {}}}) {
        // The column is refilled for each case, so that no earlier hole adds to the next.
        game.fill({{1, -4, 0}, {1, -1, 0}}, "default:stone");
        // Depth 0 must be skipped: the box would run from y = 0 to -1 and still take out the top
        // stone.
        if (depth > 0) {
            // Depth 2 clears y = -2 and -1, which leaves the next top at -2.5 and so a rise of -2.
            // Depth 3 leaves it at -3.5, and that drop is already refused.
            game.fill({{1, -depth, 0}, {1, -1, 0}}, "air");
        }
        const auto cell = is_neighbor_node_reachable(hound, 1);
        ASSERT_EQ(cell.has_value(), rise.has_value()) << depth;
        if (cell) {
            EXPECT_NEAR(cell->height, *rise, 0.02) << depth;
            EXPECT_FALSE(cell->liquid);
        }
    }
}

TEST_F(Walking, ADiagonalIsRefusedWhereACornerRises) {
    EXPECT_TRUE(is_neighbor_node_reachable(hound, 2)) << "side cells at its own level";
    game.set_node({1, 0, 0}, "default:stone");
    EXPECT_FALSE(is_neighbor_node_reachable(hound, 2));
    // The raised node at +x closes the diagonal beside it, not the cells further round.
    EXPECT_TRUE(is_neighbor_node_reachable(hound, 4));
}

TEST_F(Walking, LiquidCountsAsGroundWhereTheKindSaysSo) {
    game.fill({{1, -2, 0}, {1, -1, 0}}, "default:water_source");
    const auto wet = is_neighbor_node_reachable(hound, 1);
    ASSERT_TRUE(wet);
    EXPECT_TRUE(wet->liquid);

    // Three nodes along z keep this pool apart from the hound's.
    Beast& otter = spawn("zoo:otter", {0, 0, 3});
    game.fill({{1, -4, 3}, {1, -1, 3}}, "default:water_source");
    game.step(0.5);
    const auto swum = is_neighbor_node_reachable(otter, 1);
    ASSERT_TRUE(swum) << "no ground within its fall height, and no drop ahead through the water";
    EXPECT_FALSE(swum->liquid);
    // The otter gets a cell with a fixed small rise instead of a depth, and it is not flagged as
    // liquid, unlike the hound's cell above.
    EXPECT_DOUBLE_EQ(swum->height, 0.1);
}

TEST_F(Walking, OnOpenGroundTheWaypointLiesOnTheStraightLine) {
    const auto waypoint = get_next_waypoint(hound, {10, -0.5, 3});
    ASSERT_TRUE(waypoint);
    EXPECT_TRUE(waypoint->straight);
    const Vec3 stand = get_stand_pos(hound);
    // The unit toward the target, scaled by the cell centre's distance along the major axis.
    const Vec3 toward = (Vec3{10, -0.5, 3} - stand).with_y(0).normalized();
    EXPECT_NEAR(waypoint->pos.x - stand.x, toward.x, 1e-9);
    EXPECT_NEAR(waypoint->pos.z - stand.z, toward.z, 1e-9);
    // The height is the hound's own, not the target's.
    EXPECT_EQ(waypoint->pos.y, stand.y);
    // Choosing a waypoint also records it, so asking twice is not the same as asking once.
    EXPECT_EQ(hound.pos_history.size(), 1u);
}

TEST_F(Walking, AWalkerBoxedInForgetsItsWayBackAndTriesTheOtherSide) {
    // Walls four high: more than its fall height of 3.
    game.fill({{-1, 0, -1}, {1, 3, 1}}, "default:stone");
    // The block is laid solid and then hollowed out at the hound's cell, which leaves a shaft with
    // walls on all eight sides.
    game.fill({{0, 0, 0}, {0, 3, 0}}, "air");
    hound.pos_history = {{5, 0, 5}, {6, 0, 6}};
    EXPECT_FALSE(get_next_waypoint(hound, {10, -0.5, 0}));
    // The history runs from newest to oldest, and a failed search drops the oldest entry.
    EXPECT_EQ(hound.pos_history, (std::vector<Vec3>{{5, 0, 5}}));
    EXPECT_EQ(hound.path_dir, -1);
}

TEST_F(Walking, TheWaypointBeforeTheLastIsNeverChosen) {
    // The way ahead is walled; of the two sides, the remembered one is refused.
    game.fill({{1, 0, -1}, {1, 1, 1}}, "default:stone");
    const Vec3 stand = get_stand_pos(hound);
    // The refused waypoint is the second entry, because the first is the latest one. The far-off
    // first entry merely fills that place.
    hound.pos_history = {{9, 9, 9}, {0, stand.y, -1}};
    const auto waypoint = get_next_waypoint(hound, {10, -0.5, 0});
    ASSERT_TRUE(waypoint);
    EXPECT_FALSE(gantrell::isnear2d(waypoint->pos, {0, 0, -1}, 0.1));
    EXPECT_EQ(hound.pos_history.front(), waypoint->pos);
}

TEST_F(Walking, AStraightWalkArrivesWithinAShareOfItsWidth) {
    lq_dumbwalk(hound, {0, -0.5, 2.5});
    EXPECT_TRUE(settle(hound, 2));
    EXPECT_NEAR(get_stand_pos(hound).z, 2.5, 0.25 + 0.2);
    EXPECT_EQ(hound.anim, "walk");
}

TEST_F(Walking, ARoamerWandersAndNeverStepsOffACliff) {
    // A ledge two nodes wide over a drop deeper than its fall height.
    game.fill({{-24, -4, -24}, {24, -1, 24}}, "air");
    game.fill({{-1, -12, -1}, {1, -1, 1}}, "default:stone");
    hq_roam(hound, 1);
    game.step(30);
    // The ledge's top is at -0.5, so a height above -1 means that it is still up there after 30
    // seconds.
    EXPECT_GT(get_stand_pos(hound).y, -1);
    EXPECT_EQ(hound.recall("status"), Value(""));
}

TEST_F(Walking, AFollowerIdlesNearTheFoodAndWalksFromFurther) {
    ann.move_to({0, -0.5, 2});
    hq_follow_holding(hound, 1, ann->ref());
    EXPECT_TRUE(hound.is_queue_empty_high()) << "nothing in hand";
    ann.wield(ItemStack("default:apple"));
    hq_follow_holding(hound, 1, ann->ref());
    game.step();
    EXPECT_NE(hound.status_text(), "following") << "2 nodes off: it waits";
    ann.move_to({0, -0.5, 3.5});
    game.step(0.2);
    EXPECT_EQ(hound.status_text(), "following");
    ann.move_to({0, -0.5, 8});
    game.step(2);
    EXPECT_GT(hound.position().z, 1);
    // Emptying the hand is noticed during the next step, which ends the behaviour and clears its
    // status.
    ann.wield(ItemStack());
    game.step();
    EXPECT_TRUE(hound.is_queue_empty_high());
    EXPECT_EQ(hound.status_text(), "");
}

TEST_F(Walking, ARunawayWarnsAndRunsUntilFarEnough) {
    ann.move_to({0, -0.5, 6});
    hq_runfrom(hound, 1, ann->ref());
    game.step();
    EXPECT_EQ(heard("zoo_scared"), 1) << "within 8";
    EXPECT_EQ(hound.status_text(), "fleeing");
    EXPECT_TRUE(game.step_until([&] { return hound.is_queue_empty_high(); }, 30));
    // Fleeing stops at 12 * 1.1 = 13.2, measured from where the hound stands to the player.
    EXPECT_GE(distance(get_stand_pos(hound), ann->position()), 12 * 1.1);
    EXPECT_LT(hound.position().z, -3);
}

TEST_F(Walking, AHuntBehindAWallIsRefused) {
    ann.move_to({0, -0.5, 6});
    game.fill({{-2, 0, 3}, {2, 2, 3}}, "default:stone");
    // True means that the hunt was refused and nothing was queued; a hunt that starts returns
    // false.
    EXPECT_TRUE(hq_hunt(hound, 10, ann->ref()));
    EXPECT_TRUE(hound.is_queue_empty_high());
}

TEST_F(Walking, AHunterPunchesOncePerCooldown) {
    ann.move_to({0, -0.5, 1.2});
    const int health = ann->hp();
    EXPECT_FALSE(hq_hunt(hound, 10, ann->ref()));
    // Each round walks into the target for up to 2 s; a punch holds "stand" for 0.45 s, and the next
    // waits for the cooldown and the next round.
    game.step(9);
    // Not one punch at every step of the pose.
    EXPECT_GE(health - ann->hp(), 6);
    EXPECT_LE(health - ann->hp(), 9);
    EXPECT_FALSE(hound.is_queue_empty_high());

    ann.move_to({0, -0.5, 20});
    game.step(3);
    EXPECT_TRUE(hound.is_queue_empty_high()) << "out of its view range";
    EXPECT_EQ(hound.status_text(), "");
}

TEST_F(Walking, ADeadTargetEndsTheHuntAndEmptiesTheQueue) {
    ann.move_to({0, -0.5, 5});
    // The kit's own roaming waits below the hunt at priority 1, to show that the target's death
    // clears the whole queue and not just the hunt.
    gantrell::hq_roam(hound, 1);
    hq_hunt(hound, 10, ann->ref());
    game.step();
    ann->set_hp(0);
    game.step();
    EXPECT_TRUE(hound.is_queue_empty_high());
}

TEST_F(Walking, ASwimmerFindsTheOneLandingSpotAndJumpsOut) {
    // A pit of water with one step of land at its edge.
    game.fill({{-24, -4, -24}, {24, -1, 24}}, "default:water_source");
    game.fill({{-24, -6, -24}, {24, -5, 24}}, "default:stone");
    // The column goes in last, since the water laid before would otherwise replace it. Its top is
    // level with the surface.
    game.fill({{3, -4, 0}, {3, -1, 0}}, "default:stone");
    Beast& swimmer = spawn("zoo:otter", {0, -1, 0});
    game.step(0.5);
    ASSERT_TRUE(swimmer.isinliquid);
    hq_liquid_recovery(swimmer, 5);
    EXPECT_TRUE(game.step_until([&] { return swimmer.is_queue_empty_high(); }, 15)) << "it found the spot";
    // The spot is at x = 3 and the otter started at 0, so this shows that it made for the column.
    EXPECT_GT(swimmer.position().x, 1.5);
}

}  // namespace
}  // namespace tessalune::brannock
