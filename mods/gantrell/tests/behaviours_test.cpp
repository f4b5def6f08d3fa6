/*
 * Drives the kit's ready-made behaviours through simulated time and judges them by what shows from
 * outside: the sounds that ann hears, queue priorities, velocity, position and health. On land a
 * walker with an idle brain gets one behaviour queued toward ann, who is moved to a chosen
 * distance first, since the distance decides which way a behaviour goes. In water a ghost without
 * physics swims in a pool dug into the field. Time limits are checked from both sides, with one
 * step ending just short of the limit and the next just past it.
 */
#include <numbers>

#include "mods/gantrell/tests/pen.h"

namespace tessalune::gantrell {
namespace {

using testing::Contains;

struct Behaving : Field {
    // The walker below is a member with an initializer, so it is already spawned when this body
    // runs its half second.
    Behaving() { game.step(0.5); }

    // The count runs over the whole test, because nothing here clears ann's list; a later check
    // sees the earlier sounds too.
    int heard(std::string_view sound) const {
        return static_cast<int>(std::ranges::count(ann.sounds, sound));
    }

    KitEntity& walker = spawn("pen:walker", {0, 0, 0});
};

// Ten nodes is inside the walker's view range of 12 but too far for flight at once. The steps end
// at 5.9 s and 6.1 s, on either side of the six seconds.
TEST_F(Behaving, AThreatFarOffIsWatchedForSixSecondsBeforeTheFlight) {
    ann.move_to({10, -0.5, 0});
    hq_runfrom(walker, 1, ann->ref());
    game.step(5.9);
    EXPECT_EQ(heard("pen_scared"), 0);
    EXPECT_EQ(walker.position().x, 0) << "it stays put meanwhile";
    game.step(0.2);
    EXPECT_EQ(heard("pen_scared"), 1);
    EXPECT_TRUE(game.step_until([&] { return walker.is_queue_empty_high(); }, 30)) << "it gets away";
    // The view range of 12 with a tenth added makes 13.2, so from a start at 10 the walker must
    // really gain ground.
    EXPECT_GE(distance(get_stand_pos(walker), ann->position()), 12 * 1.1);
    // Ann stands at +x, so getting away means going toward -x.
    EXPECT_LT(walker.position().x, -2);
}

// Seven nodes falls on the near side of the limit that ten exceeded, so the cry comes in the first
// step.
TEST_F(Behaving, AThreatNearByIsFledAtOnce) {
    ann.move_to({7, -0.5, 0});
    hq_runfrom(walker, 1, ann->ref());
    game.step();
    EXPECT_EQ(heard("pen_scared"), 1);
    game.step(2);
    EXPECT_LT(walker.position().x, 0);
}

TEST_F(Behaving, AWarningTurnsToAHuntAfterTwelveSecondsOrWhenTheTargetComesNear) {
    ann.move_to({6, -0.5, 0});
    hq_warn(walker, 2, ann->ref());
    game.step();
    EXPECT_EQ(heard("pen_warn"), 1) << "at once";
    game.step(5);
    // A range, not an exact count, leaves the spacing of the repeated warnings open.
    EXPECT_GE(heard("pen_warn"), 3);
    EXPECT_LE(heard("pen_warn"), 6);
    EXPECT_EQ(walker.get_queue_priority(), 2);
    // With the 5 s and the single step before, this passes 12 s without ann having moved.
    game.step(7.1);
    EXPECT_EQ(walker.recall("hate"), Value("ann"));
    EXPECT_EQ(walker.get_queue_priority(), 3) << "hunting above the warning";

    KitEntity& other = spawn("pen:walker", {-10, 0, 10});
    // Three nodes from the second walker, inside the limit of 4, and 17 from the place where the
    // third is spawned, well beyond 11.
    ann.move_to({-7, -0.5, 10});
    hq_warn(other, 2, ann->ref());
    game.step();
    EXPECT_EQ(other.get_queue_priority(), 3) << "within 4, hunted at once";

    KitEntity& third = spawn("pen:walker", {10, 0, 10});
    hq_warn(third, 2, ann->ref());
    game.step();
    EXPECT_TRUE(third.is_queue_empty_high()) << "beyond 11 the warning ends";
}

// The expected climb is the target's height over the attacker's floor plus 0.35: ground 0.5 is 1
// above -0.5 and gives 1.35, level ground gives 0.35. A target below has no climb at all.
TEST_F(Behaving, AnAttackerLeapsAsHighAsItsTargetStands) {
    struct Case {
        double ground;
        std::optional<double> climb;
    };
    for (const auto& [ground, climb] : {Case{0.5, 1.35}, Case{-0.5, 0.35}, Case{-1.5, {}}}) {
        // Clears what the case before has built. With both nodes open the ground at x = 2 is the
        // top of the stone at y = -2, which is -1.5; a stone at -1 or at 0 raises it to -0.5 or
        // 0.5.
        game.fill({{2, -1, 0}, {2, 0, 0}}, "air");
        if (ground > -0.5) {
            game.set_node({2, 0, 0}, "default:stone");
        } else if (ground == -0.5) {
            game.set_node({2, -1, 0}, "default:stone");
        }
        ann.move_to({2, ground, 0});
        KitEntity& attacker = spawn("pen:walker", {0, 0, 0});
        game.step(0.5);
        hq_attack(attacker, 1, ann->ref());
        // Either speed ends the wait, because in the last case the attacker never rises and only
        // its forward speed tells that it has started.
        ASSERT_TRUE(
            game.step_until([&] { return attacker.velocity().y > 1 || attacker.velocity().x > 1; }, 3))
            << ground;
        if (climb) {
            // The launch speed for a climb h is the root of 2 * 9.8 * h: 1.35 gives about 5.14 and
            // 0.35 about 2.62.
            EXPECT_NEAR(attacker.velocity().y, std::sqrt(19.6 * *climb), 1e-9) << ground;
        } else {
            EXPECT_LT(attacker.velocity().y, 1) << "it walks at a target below it";
        }
        attacker.remove();
    }
}

// The attack is queued one priority above the hunt, so 2 over 1 shows the change without looking
// into the queue.
TEST_F(Behaving, AHuntClosesInAndStrikes) {
    ann.move_to({6, -0.5, 0});
    hq_hunt(walker, 1, ann->ref());
    ASSERT_TRUE(game.step_until([&] { return walker.get_queue_priority() == 2; }, 10))
        << "attacking within 3";
    EXPECT_EQ(walker.hqueue.size(), 2U) << "the hunt waits beneath";
    EXPECT_TRUE(game.step_until([&] { return ann->hp() < player_hp_max; }, 20)) << "struck for 3";
    EXPECT_THAT(ann.sounds, Contains("pen_charge"));
}

TEST_F(Behaving, AFollowerKeepsNearItsTarget) {
    ann.move_to({8, -0.5, 2});
    hq_follow(walker, 1, ann->ref());
    EXPECT_TRUE(game.step_until([&] { return distance(get_stand_pos(walker), ann->position()) <= 3; }, 20));

    KitEntity& pet = spawn("pen:walker", {2, 0, -3});
    // This variant takes no priority and runs at 0, the lowest, so whatever is queued above 0 goes
    // first.
    hq_follow0(pet, ann->ref());
    EXPECT_TRUE(game.step_until([&] { return distance(get_stand_pos(pet), ann->position()) <= 3; }, 60));
    EXPECT_EQ(pet.get_queue_priority(), 0);
}

// Thirty seconds with less than 12 nodes covered keeps the average below 0.4 nodes a second, while
// the lower bound shows that it did leave its place.
TEST_F(Behaving, TheDefaultBrainRoamsSlowlyFromCellToCell) {
    KitEntity& roamer = spawn("pen:roamer", {-10, 0, 0});
    game.step(30);
    EXPECT_FALSE(roamer.is_queue_empty_high());
    EXPECT_GT(distance(roamer.position(), {-10, 0, 0}), 0.5);
    EXPECT_LT(distance(roamer.position(), {-10, 0, 0}), 12);
}

TEST_F(Behaving, DyingFallsOverStopsThinkingAndLeavesAfterFiveSeconds) {
    int thoughts = 0;
    // Counts the brain's runs: it still runs once, in the step in which the dying behaviour takes
    // over, and not after that.
    walker.logic = [&thoughts](KitEntity& /*self*/) { ++thoughts; };
    hq_die(walker);
    bool ran = false;
    // Priority 100 does not get past the dying, so this must not run.
    walker.queue_high([&ran](KitEntity& /*self*/) { return ran = true; }, 100);
    // Taken before the removal, since the handle can be asked afterwards whether the walker is
    // gone and the reference cannot.
    const ObjectRef handle = walker.ref();
    game.step(4.9);
    EXPECT_TRUE(handle);
    EXPECT_EQ(thoughts, 1) << "the brain is replaced in the first step";
    EXPECT_NEAR(handle->rotation().z, std::numbers::pi / 2, 1e-12);
    game.step(0.2);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ran);
}

struct Swimming : Field {
    // Three nodes deep and 17 wide, with the field's stone left at y = -4 as its floor.
    Swimming() { game.fill({{-8, -3, -8}, {8, -1, 8}}, "default:water_source"); }

    /// In the pool; the ghost has no physics, so it is told that it swims.
    KitEntity& swimmer(Vec3 pos) {
        // A view range of 2 keeps the pool's rim out of sight from the middle, more than 8 nodes
        // away, so land is found only where a test puts it.
        KitEntity& ghost = spawn("pen:ghost", pos);
        ghost.isinliquid = &game->content.node("default:water_source");
        ghost.view_range = 2;
        return ghost;
    }
};

TEST_F(Swimming, WithoutLandInSightTheSwimmerGivesUpOnTheEighteenthProbe) {
    KitEntity& lost = swimmer({0, -1.5, 0});
    hq_liquid_recovery(lost, 1);
    // One probe is made in each step, so 17 steps leave the health whole and the next one takes it
    // all.
    game.step(17 * step_seconds);
    EXPECT_EQ(lost.hp, 10);
    game.step();
    EXPECT_EQ(lost.hp, 0);
    EXPECT_TRUE(lost.is_queue_empty_high());
}

TEST_F(Swimming, LandFoundIsSwumTo) {
    game.set_node({0, -1, 1}, "default:stone");
    KitEntity& castaway = swimmer({0, -1.5, 0});
    hq_liquid_recovery(castaway, 1);
    game.step();
    // The swim runs at the search's own priority, so the size is what shows that the search has
    // gone.
    ASSERT_EQ(castaway.hqueue.size(), 1U) << "the swim replaces the search";
    EXPECT_EQ(castaway.get_queue_priority(), 1);
    game.step(0.5);
    EXPECT_GT(castaway.velocity().z, 0.5) << "heading for the stone at +z";
}

// The pool has water both over and under the node at y = -2; the single source has air above and
// stone below. An empty reference is not in the deep.
TEST_F(Swimming, DeepIsTwoNodesOfLiquid) {
    game.set_node({12, 0, 0}, "default:water_source");
    EXPECT_TRUE(is_in_deep(game->world, swimmer({0, -2, 0}).ref()));
    EXPECT_FALSE(is_in_deep(game->world, swimmer({12, 0, 0}).ref())) << "a puddle on stone";
    EXPECT_FALSE(is_in_deep(game->world, {}));
}

TEST_F(Swimming, ARoamerFarFromItsStartTurnsBack) {
    // Lengthens the pool toward +x so that the fish is still in water where it is put; up to a
    // block range of 7 this is enough, as 7 * 8 + 3 is 59.
    game.fill({{8, -3, -8}, {60, -1, 8}}, "default:water_source");
    KitEntity& fish = swimmer({0, -2, 0});
    fish.set_yaw(-std::numbers::pi / 2);
    // Queued before the fish is moved, with no step between: the start that it turns back to is
    // the place where it was at this call.
    hq_aqua_roam(fish, 1, 1);
    // Half the active range away, and a little more.
    fish.set_position({kit.active_block_range * 8 + 3, -2, 0});
    game.step(2.5);
    EXPECT_NEAR(fish.yaw(), std::numbers::pi / 2, 0.3) << "facing -x, toward its start";
}

TEST_F(Swimming, ARoamerKeepsTheHeadingThatTookItClearOfAWall) {
    // The wall's near face lies at z = 1.5, half a node before its centre. The turn runs one
    // priority above the roam, so the priority goes to 2 and back to 1.
    game.fill({{-8, -3, 2}, {8, -1, 2}}, "default:stone");
    KitEntity& fish = swimmer({0, -2, 0});
    hq_aqua_roam(fish, 1, 1);
    ASSERT_TRUE(game.step_until([&] { return fish.get_queue_priority() == 2; }, 2))
        << "turning from the wall";
    ASSERT_TRUE(game.step_until([&] { return fish.get_queue_priority() == 1; }, 2));
    // The heading at the moment when the turn ends; the roam has to carry on with it, not with the
    // one it had before the wall.
    const double cleared = fish.yaw();
    game.step(0.4);
    EXPECT_NEAR(fish.yaw(), cleared, 0.05) << "it does not swing back toward the wall";
    EXPECT_LT(yaw_to_dir(cleared).z, 0) << "away from the wall";
    EXPECT_LT(fish.position().z, 1.5);
}

TEST_F(Swimming, ATurnEndsWhereItFaces) {
    KitEntity& fish = swimmer({0, -2, 0});
    hq_aqua_turn(fish, 1, 1, 0.5);
    game.step(0.1);
    EXPECT_FALSE(fish.is_queue_empty_high());
    game.step(0.3);
    EXPECT_TRUE(fish.is_queue_empty_high());
    // The turn ends exactly on the yaw asked for, not merely within a step of it.
    EXPECT_DOUBLE_EQ(fish.yaw(), 1);
}

TEST_F(Swimming, AnAttackerBitesItsTargetAndTurnsAway) {
    KitEntity& prey = swimmer({2, -2, 0});
    KitEntity& fish = swimmer({0, -2, 0});
    std::vector<ObjectId> bitten;
    // The ghost's attack lists no damage, so the prey's health cannot show a bite; the engine's
    // punch event does.
    game->objects.on_entity_punched.add(
        [&bitten](Entity& entity, const Punch&) { bitten.push_back(entity.id()); });
    fish.set_yaw(-std::numbers::pi / 2);
    hq_aqua_attack(fish, 1, prey.ref(), 2);
    ASSERT_TRUE(game.step_until([&] { return !bitten.empty(); }, 3));
    ASSERT_EQ(fish.hqueue.size(), 1U) << "turning away, at the attack's priority";
    EXPECT_EQ(fish.get_queue_priority(), 1);
    game.step(1);
    EXPECT_LT(fish.velocity().x, 0);
    EXPECT_THAT(bitten, testing::ElementsAre(prey.id())) << "once";
    EXPECT_EQ(prey.hp, 10) << "the engine deducts nothing from a kit entity";
}

}  // namespace
}  // namespace tessalune::gantrell
