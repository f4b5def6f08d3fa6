/*
 * Checks the life of entities: how they are stored, put to sleep and woken, stepped, attached,
 * searched for and hit by rays, and at the end how players take damage. Most tests spawn Counters,
 * whose state tells what happened to them and can make them fail on purpose. step() runs a single
 * step, while step(seconds) runs a stretch of time, which matters wherever a periodic save must or
 * must not fall in between.
 */
#include "engine/server/tests/small_world.h"

namespace tessalune {
namespace {

struct ObjectsTest : testing::Test {
    SmallWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 3});
};

TEST_F(ObjectsTest, AnEntityExistsExactlyOnceThroughSleepRestartsAndCrashes) {
    const ObjectRef first = game.spawn("kit:counter", {}, Value::map({{"name", "one"}}));
    game.step(6);
    // From x = 0 to x = 20 the entity changes from block 0 to block 1. The steps around the move
    // let it be saved in both places, which is where a second copy could come from.
    first->set_position({20, 0, 0});
    game.step(6);
    ann.move_to({500, 0, 0});
    game.step();
    // With the only player 500 nodes away the entity goes to sleep, and references to it turn
    // empty although it still exists in storage.
    EXPECT_FALSE(first);
    EXPECT_TRUE(game.entities().empty());

    // The second round starts from what the first one left, so the entity has to survive a proper
    // restart and then a crash.
    for (const auto restart : {&Harness::restart, &Harness::crash_and_restart}) {
        (game.*restart)();
        game.join("ann", Vec3{});
        game.step(6);
        ASSERT_EQ(game.entities().size(), 1);
        EXPECT_EQ(game.entities()[0].as<Counter>()->state["name"], Value("one"));
        EXPECT_EQ(game.entities()[0]->position().x, 20);
    }
}

TEST_F(ObjectsTest, AnAwakeEntityIsStoredOnceWhereTheLastSaveFoundIt) {
    // Each stretch of 6 s holds a save; the entity moves to the next block between saves.
    const ObjectRef awake = game.spawn("kit:counter", {});
    game.step(6);
    awake->set_position({20, 0, 0});
    game.step(6);
    // Saves come every 5 s, so the last one falls at about 10 s, with the entity at 20. This move
    // comes at about 12 s and the crash at 13 s, before the next save.
    awake->set_position({40, 0, 0});
    game.step(1);
    game.crash_and_restart();
    game.join("ann", Vec3{});
    game.step(1);
    ASSERT_EQ(game.entities().size(), 1);
    EXPECT_EQ(game.entities()[0]->position().x, 20);
}

TEST_F(ObjectsTest, AnEntityOfAnUninstalledPackageIsKept) {
    game.spawn("kit:counter", {});
    // Shut down first, so that the folder is complete on disk when it is copied.
    game->shut_down();
    const TemporaryFolder copy;
    std::filesystem::copy(game->info.folder, copy.path());
    {
        // No packages, so kit:counter is unknown here. The 6 s hold a save, which must not drop
        // the stored entity it could not wake.
        Harness bare({}, {.folder = copy.path()}, [](LogLevel, std::string_view) {});
        bare.join("ann", Vec3{});
        bare.step(6);
        EXPECT_TRUE(bare.entities().empty());
        bare->shut_down();
    }
    SmallWorld again({.folder = copy.path()});
    again.join("ann");
    EXPECT_EQ(again.entities().size(), 1);
}

TEST_F(ObjectsTest, AFaultIsReportedWithItsPackageAndTheStepGoesOn) {
    // A stillborn Counter removes itself while it is activated, so the spawn has no object to
    // return.
    EXPECT_FALSE(game.spawn("kit:counter", {}, Value::map({{"stillborn", true}})));
    game.spawn("kit:counter", {}, Value::map({{"faulty", true}}));
    const ObjectRef sound = game.spawn("kit:counter", {2, 0, 0});
    game.step();
    // Exactly one fault, as there was one step. Taking it also empties the list, which SmallWorld
    // expects to find empty at its end.
    EXPECT_THAT(game.take_faults(), testing::ElementsAre(testing::AllOf(testing::HasSubstr("kit"),
                                                                        testing::HasSubstr("out of order"))));
    EXPECT_EQ(sound.as<Counter>()->state["steps"], Value(1));
}

// A save that fails halfway leaves nothing half written: the entity is kept without its state.
TEST_F(ObjectsTest, AnEntityWhoseSaveFailsIsKeptAndTheOthersWithIt) {
    game.spawn("kit:counter", {}, Value::map({{"faulty_save", true}}));
    game.spawn("kit:counter", {2, 0, 0}, Value::map({{"name", "sound"}}));
    game.step(6);
    EXPECT_THAT(game.take_faults(), testing::Contains(testing::HasSubstr("cannot save")));
    game.crash_and_restart();
    game.join("ann", Vec3{});
    game.step(1);
    std::vector<Value> names;
    for (const ObjectRef& counter : game.entities()) {
        // The flag was part of the state that was lost, so the woken entity saves without a fault
        // from now on.
        EXPECT_FALSE(counter.as<Counter>()->state.has("faulty_save"));
        names.push_back(counter.as<Counter>()->state["name"]);
    }
    // A missing key reads as an empty Value: that is the entity whose state was lost.
    EXPECT_THAT(names, testing::UnorderedElementsAre(Value(), Value("sound")));
}

TEST_F(ObjectsTest, AClearTellsTheEntitiesThatItsRemovalsAreItsOwn) {
    // The list is shared by all tests in the process, so what earlier ones left has to go first.
    counter_removals_in_clear.clear();
    game.spawn("kit:counter", {}).as<Counter>()->remove();
    game.spawn("kit:counter", {1, 0, 0});
    game.spawn("kit:counter", {2, 0, 0});
    bool cleared = false;
    // Reads clearing() from inside the listener, to tell that the flag is already down when it is
    // called.
    game->objects.on_cleared.add([&] { cleared = !game->objects.clearing(); });
    game->objects.clear();
    // The first Counter was removed on its own, the other two by the clear.
    EXPECT_THAT(counter_removals_in_clear, testing::ElementsAre(false, true, true));
    EXPECT_TRUE(cleared) << "the clear is over when it tells of itself";
    EXPECT_TRUE(game.entities().empty());
}

TEST_F(ObjectsTest, TheCrowdOfOnePlaceStepsTogetherTheOldestFirst) {
    // Made in turn on either side of x = 0, which parts two of the regions that order the steps.
    std::vector<ObjectRef> west, east;
    for (int pair = 0; pair < 3; ++pair) {
        west.push_back(game.spawn("kit:counter", {-10.0 - pair, 0, 0}));
        east.push_back(game.spawn("kit:counter", {10.0 + pair, 0, 0}));
    }
    const auto turn = [](const ObjectRef& counter) { return counter.as<Counter>()->state["turn"].int_or(0); };
    game.step();
    // In the first step the turns still follow the spawning, which alternates between the sides.
    EXPECT_LT(turn(west[0]), turn(east[0]));
    EXPECT_LT(turn(east[0]), turn(west[1]));
    // Once the order is made, each side takes its turns together, the oldest first; and the side that went
    // last goes first in the next step.
    game.step(1);
    std::vector<bool> west_first;
    for (int step = 0; step < 3; ++step) {
        game.step();
        for (const auto* side : {&west, &east}) {
            std::vector<int> turns;
            for (const ObjectRef& counter : *side) {
                turns.push_back(turn(counter));
            }
            EXPECT_TRUE(std::ranges::is_sorted(turns)) << testing::PrintToString(turns);
            // Three turns in a row differ by 2 from first to last, as in 7, 8, 9; a larger gap
            // means that the other side stepped in between.
            EXPECT_EQ(turns.back() - turns.front(), 2) << testing::PrintToString(turns);
        }
        west_first.push_back(turn(west[0]) < turn(east[0]));
    }
    EXPECT_NE(west_first[0], west_first[1]);
    EXPECT_NE(west_first[1], west_first[2]);
    // A newcomer has no place in the order until it is made again: it steps after all the others, or before.
    const ObjectRef late = game.spawn("kit:counter", {-20, 0, 0});
    // Two steps, because the order of the sides turns round with each one: the newcomer has to
    // stay at an end both times.
    for (int step = 0; step < 2; ++step) {
        game.step();
        const bool last = turn(late) > turn(west.back()) && turn(late) > turn(east.back());
        const bool first = turn(late) < turn(west.front()) && turn(late) < turn(east.front());
        // Exactly one of the two must hold. Comparing with the front and back of each side is
        // enough, since each side steps in order of age.
        EXPECT_TRUE(last != first) << step;
    }
}

TEST_F(ObjectsTest, ARiderFollowsAndComesFreeWhenTheMountDies) {
    const ObjectRef mount = game.spawn("kit:counter", {});
    ann->attach_to(*mount);
    // Ann already rides the mount, so this would close a circle; it is refused and the mount stays
    // without a parent.
    mount->attach_to(ann.player());
    EXPECT_FALSE(mount->parent());

    mount->set_velocity({20, 0, 0});
    game.step(1);
    // An attached player cannot walk off: her position stays that of the mount, which went 20
    // nodes in one second.
    ann.move_to({});
    EXPECT_NEAR(ann->position().x, 20, 1e-6);
    // Ann is listed first because she joined before the mount was spawned.
    EXPECT_EQ(game->objects.in_radius({20, 0, 0}, 1), (std::vector{ann->ref(), mount}));

    for (int punch = 0; punch < 5; ++punch) {
        // Stopped before each wait, or at 20 nodes a second it would travel 40 nodes in the first
        // one.
        mount->set_velocity({});
        game.step(2);
        ann.punch(mount);
    }
    EXPECT_FALSE(mount);
    EXPECT_FALSE(ann->parent());
}

TEST_F(ObjectsTest, ARayMeetsPointableObjectsAndNodesNearestFirst) {
    const ObjectRef near = game.spawn("kit:counter", {3, -0.5, 0});
    const ObjectRef unpointable = game.spawn("kit:counter", {5, -0.5, 0});
    unpointable->properties.edit().pointable = false;
    const ObjectRef beyond = game.spawn("kit:counter", {9, -0.5, 0});
    game.set_node({7, 0, 0}, "kit:rock");

    const std::vector<PointedThing> hits = game->objects.raycast({0, 0, 0}, {12, 0, 0});
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].object, near);
    // The Counter's box reaches 0.4 to each side, so the ray enters it at 3 - 0.4 = 2.6.
    EXPECT_NEAR(hits[0].point.x, 2.6, 1e-9);
    EXPECT_TRUE(hits[1].is_node());
    EXPECT_EQ(hits[1].under, (Pos{7, 0, 0}));
    // The ray comes from lower x, so the node in front of the face it hits is the one at x = 6.
    EXPECT_EQ(hits[1].above, (Pos{6, 0, 0}));
    EXPECT_EQ(hits[2].object, beyond) << "a node does not hide what lies behind it";

    const std::vector<PointedThing> nodes = game->objects.raycast({0, 0, 0}, {12, 0, 0}, {.objects = false});
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_TRUE(nodes[0].is_node());

    // Starts inside the box of the near Counter, which still counts as a hit. The ray ends at 6,
    // short of the rock, whose face is at 6.5.
    const std::vector<PointedThing> from_inside = game->objects.raycast({3, 0, 0}, {6, 0, 0});
    ASSERT_EQ(from_inside.size(), 1);
    EXPECT_EQ(from_inside[0].object, near);
}

TEST_F(ObjectsTest, ARayMeetsABoxThatGrewOnceTheObjectHasStepped) {
    // Its box reaches 0.5 out at first; then the selection box 6 out along z. The ray passes 4 away.
    const ObjectRef grown = game.spawn("kit:counter", {3, -0.5, 0});
    game.step();
    const auto ray_passes = [&] { return !game->objects.raycast({0, -0.5, 4}, {6, -0.5, 4}).empty(); };
    EXPECT_FALSE(ray_passes());
    grown->properties.edit().selection_box = Box{-0.5, -0.5, -6, 0.5, 0.5, 6};
    // The larger box counts for rays only after the object has stepped, so without this step the
    // ray could still miss it.
    game.step();
    EXPECT_TRUE(ray_passes());
}

TEST_F(ObjectsTest, TheSearchForItemsFindsThemAloneWhereverTheyGo) {
    game.spawn("kit:counter", {1, 0, 0});
    const ObjectRef near = game->objects.add_item({0, 0, 1}, "kit:clay");
    const ObjectRef far = game->objects.add_item({30, 0, 0}, "kit:rock");
    // The Counter at distance 1 lies in the radius too, but it is no item.
    EXPECT_EQ(game->objects.items_in_radius({}, 4), std::vector{near});

    // The two trade places without a step in between, so the search must follow set_position at
    // once.
    far->set_position({0, 0, -2});
    near->set_position({0, 0, 40});
    EXPECT_EQ(game->objects.items_in_radius({}, 4), std::vector{far});
    far.as<Entity>()->remove();
    EXPECT_TRUE(game->objects.items_in_radius({}, 4).empty());
    EXPECT_EQ(game->objects.items_in_radius({0, 0, 40}, 1), std::vector{near});
}

TEST_F(ObjectsTest, TheSearchByBlockRoundsAsBlocksDoAndListsTheOldestFirst) {
    // Halves round up to the next node, and negative nodes lie in negative blocks.
    const ObjectRef a = game.spawn("kit:counter", {-0.6, 0, 0});
    const ObjectRef c = game.spawn("kit:counter", {-16.6, 0, 0});
    const ObjectRef b = game.spawn("kit:counter", {-16.4, 0, 0});
    game.spawn("kit:counter", {15.6, 0, 0});
    game.spawn("kit:counter", {0.4, 0, 0});
    const auto in_block = [&] { return game->objects.in_blocks([](Pos block) { return block.x == -1; }); };
    EXPECT_EQ(in_block(), (std::vector{a, b}));

    c->set_position({-15, 0, 0});
    // The object that moved in is listed by its age, between the other two, and not by when it
    // arrived.
    EXPECT_EQ(in_block(), (std::vector{a, c, b}));
    a.as<Entity>()->remove();
    EXPECT_EQ(in_block(), (std::vector{c, b}));
}

TEST_F(ObjectsTest, TheSearchInABoxFindsWhatALookAtEveryObjectFinds) {
    // Scattered over several of the index's regions on every axis, on both sides of zero, with some moved
    // away and some removed, and searched with boxes from a node to the whole scatter.
    Random random(3);
    const auto anywhere = [&](int reach) {
        // Whole numbers for y and z let objects lie exactly on the faces of a box, where the index
        // and Box::contains must agree.
        return Vec3{random.integer(-reach, reach) + random.real(), double(random.integer(-reach, reach)),
                    double(random.integer(-reach, reach))};
    };
    std::vector<ObjectRef> scattered;
    scattered.reserve(300);
    for (int index = 0; index < 300; ++index) {
        scattered.push_back(game.spawn("kit:counter", anywhere(150)));
    }
    for (int index = 0; index < 300; index += 3) {
        scattered[index]->set_position(anywhere(150));
    }
    for (int index = 1; index < 300; index += 7) {
        scattered[index].as<Entity>()->remove();
    }
    for (const int reach : {0, 2, 20, 70, 200}) {
        for (int search = 0; search < 20; ++search) {
            const Vec3 corner = anywhere(150);
            // One length for all three axes gives cubes, at reach 0 a single point and at 200 up
            // to 400 nodes a side.
            const Box box = Box::between(corner, corner + Vec3{1, 1, 1} * random.integer(0, 2 * reach));
            std::vector<ObjectRef> expected;
            for (const ObjectRef& object : game->objects.all()) {
                if (box.contains(object->position())) {
                    expected.push_back(object);
                }
            }
            // Compares the order as well: in_box has to list the objects as all() does.
            ASSERT_EQ(game->objects.in_box(box), expected) << "reach " << reach << ", search " << search;
        }
    }
}

TEST_F(ObjectsTest, PlayersDrownBurnAndFall) {
    // Ann's feet are at y = -0.5, so the node at y = 1 is at the height of her head.
    game.set_node({0, 1, 3}, "kit:brine");
    game.step(22);
    // 22 s without air cost two rounds of the brine's 3 points, leaving 14.
    EXPECT_EQ(ann->hp(), 20 - 2 * 3);

    game.set_node({0, 1, 3}, "kit:embers");
    game.step(2);
    // Two seconds at the embers' 4 points each take 14 down to 6. They have no drowning value, so
    // her breath comes back.
    EXPECT_EQ(ann->hp(), 14 - 2 * 4);
    EXPECT_GT(ann->breath(), 0);

    // Both rounds slow from 18 to nothing at the same height, but the floor ends at x = 8, so only
    // the second one lands. The harmless round has to come first for the 6 points to be still
    // there.
    for (const double x : {30, 0}) {
        game->input.move(ann.player(), {.position = {x, 0.5, 0}, .velocity = {0, -18, 0}});
        game->input.move(ann.player(), {.position = {x, -0.5, 0}});
        EXPECT_EQ(ann->hp(), x == 0 ? 2 : 6) << "only a landing hurts, not being slowed in the air";
    }
}

}  // namespace
}  // namespace tessalune
