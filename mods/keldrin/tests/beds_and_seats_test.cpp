/*
 * Runs the bed and seat programs on villagers in a small world and checks where they end up, which
 * way they look, their movement flags and the used mark on the node. A test queues a program on
 * the villager's record, steps the game so that the engine works the queue off, then reads the
 * result. Some tests switch gravity off to compare exact positions; others leave it on and allow a
 * small tolerance or a range of heights. Yaw 0 looks north along +z, pi/2 west, pi south and 3 *
 * pi / 2 east. A node reaches half a node to each side of its whole coordinates, so feet on the
 * floor of level 0 are at y = -0.5.
 */
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::DoubleNear;

class BedsAndSeats : public HouseTest {
protected:
    /// Hovering where the programs put it, so that their positions can be read.
    Walker& hovering(Vec3 at) {
        Walker& walker = villager(at);
        // Has to follow the spawn, because activation sets the downward pull of 10 that this takes
        // away.
        walker.set_acceleration({});
        return walker;
    }
    /// Starts the program as a process and runs its queue out.
    void use(Walker& walker, std::string_view program, Value args) {
        keldrin.engine.enqueue_program(walker.record, std::string(program), make_args(std::move(args)), {});
        game.step(3);
    }
    static Value at(Pos pos, int action) { return Value::map({{"pos", pos}, {"action", action}}); }
    // Gives "true" or "false" once a program has written the mark, and an empty text while none
    // has.
    std::string used(Pos pos) { return game.meta(pos).get_string(used_mark); }
};

TEST_F(BedsAndSeats, LiesDownTurnedAwayFromTheHeadAndGetsUpBeside) {
    const Pos bed{10, 5, 20};
    // The fill comes first, as it would overwrite the bed. In this layer of stone the air at x =
    // 11 is the bed's one free side, which settles where getting up must lead.
    game.fill({{8, 5, 18}, {12, 5, 22}}, "default:stone");
    game.set_node(bed, "beds:bed_bottom", 0);
    game.set_node({11, 5, 20}, "air");
    Walker& mira = hovering({10, 7, 18});

    // Queued directly instead of through use(), whose 3 seconds would run past the sitting stage
    // that is checked after 1.1 seconds.
    keldrin.engine.enqueue_program(mira.record, "keldrin:use_bed", make_args(at(bed, node_ops::beds::LAY)),
                                   {});
    game.step(1.1);
    // The bed at turn 0 has its head toward +z, so the place is half a node that way: 20 + 0.5.
    // Looking south is looking away from the head.
    EXPECT_EQ(mira.position(), (Vec3{10, 6, 20.5}));
    EXPECT_DOUBLE_EQ(mira.yaw(), pi) << "south";
    EXPECT_TRUE(mira.record.npc_state.movement.is_sitting);
    game.step(2);
    EXPECT_TRUE(mira.record.npc_state.movement.is_laying);
    EXPECT_EQ(used(bed), "true");

    keldrin.engine.enqueue_program(mira.record, "keldrin:use_bed", make_args(at(bed, node_ops::beds::GET_UP)),
                                   {});
    game.step(1.1);
    // Getting up passes through a seat at the middle of the bed, z = 20 instead of 20.5, before
    // the step to the side.
    EXPECT_EQ(mira.position(), (Vec3{10, 6, 20}));
    game.step(2);
    // The free node is at y = 5, and its floor is half a node lower, at 4.5.
    EXPECT_EQ(mira.position(), (Vec3{11, 4.5, 20})) << "feet on the floor beside the bed";
    EXPECT_DOUBLE_EQ(mira.yaw(), 3 * pi / 2) << "east";
    EXPECT_TRUE(mira.record.npc_state.movement.is_idle);
    EXPECT_EQ(used(bed), "false");
}

TEST_F(BedsAndSeats, WhereEachKindOfBedAndSeatPutsTheVillager) {
    // One kind of node with its turn, the program to run on it, and the place and yaw expected for
    // action 1. As the node stands at the origin, pos is also the offset from the node.
    struct Case {
        std::string node;
        int param2;
        std::string program;
        Vec3 pos;
        double yaw;
    };
    for (const Case& c : std::vector<Case>{
             {"cottages:bed_foot", 1, "keldrin:use_bed", {0.5, 1.4, 0}, pi / 2},
             {"cottages:bench", 3, "keldrin:use_sittable", {-0.3, 1, 0}, 3 * pi / 2},
             {"stairs:stair_wood", 0, "keldrin:use_sittable", {0, 1, -0.2}, pi},
         }) {
        game.set_node({0, 0, 0}, c.node, c.param2);
        Walker& walker = hovering({0, 3, 0});
        use(walker, c.program, at({0, 0, 0}, 1));
        EXPECT_EQ(walker.position(), c.pos) << c.node;
        EXPECT_DOUBLE_EQ(walker.yaw(), c.yaw) << c.node;
        // Clears the spot, as the next round spawns its own villager at the same place.
        walker.remove();
    }
}

TEST_F(BedsAndSeats, GettingUpFromAMatLooksAboveItAndFromABedOntoABenchSteppingOffIt) {
    // Two layers of stone close off the mat on its own level. The only openings are the node above
    // it and, beside that, the one at z = 1, whose floor is at 1 - 0.5 = 0.5.
    game.fill({{-1, 0, -1}, {1, 1, 1}}, "default:stone");
    game.set_node({0, 0, 0}, "cottages:straw_mat");
    game.set_node({0, 1, 0}, "air");
    game.set_node({0, 1, 1}, "air");
    Walker& mira = hovering({0, 3, 0});
    // A bed can be left without lying down first, unlike a seat, where the same action does
    // nothing until the villager sits.
    use(mira, "keldrin:use_bed", at({0, 0, 0}, node_ops::beds::GET_UP));
    EXPECT_EQ(mira.position(), (Vec3{0, 0.5, 1})) << "in the mat's free neighbour one level up";

    game.fill({{4, 0, 4}, {6, 0, 6}}, "default:stone");
    game.set_node({5, 0, 5}, "beds:bed_bottom", 0);
    // Stone surrounds the bed on its other sides, so the bench is the only neighbour to step onto.
    // The expected z of 4.3 is 0.3 from the bench's middle, on the side of the bed.
    game.set_node({5, 0, 4}, "cottages:bench", 2);
    use(mira, "keldrin:use_bed", at({5, 0, 5}, node_ops::beds::GET_UP));
    EXPECT_EQ(mira.position(), (Vec3{5, -0.5, 4.3})) << "on the floor, off the bench's seat";
    EXPECT_DOUBLE_EQ(mira.yaw(), pi) << "south, toward the bench";
}

TEST_F(BedsAndSeats, GettingUpFromASeat) {
    game.fill({{-1, 0, -1}, {1, 0, 1}}, "default:stone");
    game.set_node({0, 0, 0}, "cottages:bench", 2);
    Walker& mira = hovering({0, 3, 0});
    use(mira, "keldrin:use_sittable", at({0, 0, 0}, node_ops::sittable::GET_UP));
    EXPECT_EQ(mira.position(), (Vec3{0, 3, 0})) << "not sitting: nothing happens";
    // Empty rather than "false": the refused action did not touch the mark at all.
    EXPECT_EQ(used({0, 0, 0}), "");

    // Sits down with marking turned off, so the mark stays unwritten. That the villager did sit
    // shows in the next call, where getting up now moves it.
    use(mira, "keldrin:use_sittable",
        Value::map({{"pos", Pos{0, 0, 0}}, {"action", 1}, {"enable_usage_marking", false}}));
    EXPECT_EQ(used({0, 0, 0}), "");
    use(mira, "keldrin:use_sittable", at({0, 0, 0}, node_ops::sittable::GET_UP));
    EXPECT_EQ(mira.position(), (Vec3{0, 0, 0})) << "no free neighbour: on the seat's own node";
    EXPECT_DOUBLE_EQ(mira.yaw(), 0) << "north, away from its facing";
}

TEST_F(BedsAndSeats, AnUnknownPlaceOrNodeIsReported) {
    Walker& mira = hovering({0, 3, 0});
    // The position may be given as the name of a place. This villager has no such place, so the
    // lookup yields no position and the warning quotes the name.
    use(mira, "keldrin:use_bed", Value::map({{"pos", "bed_primary"}}));

    EXPECT_TRUE(
        game.logged("[keldrin] WARNING: Got nil position in 'use_bed' using args.pos: \"bed_primary\""));
    use(mira, "keldrin:use_sittable", Value::map({{"action", node_ops::sittable::SIT}}));
    EXPECT_TRUE(game.logged("[keldrin] WARNING: Got nil position in 'use_sittable' using args.pos: nil"))
        << "an absent value prints as nil";
    // Nothing was built at the origin, so the position is valid but the node there is air, which
    // is no seat.
    use(mira, "keldrin:use_sittable", at({0, 0, 0}, node_ops::sittable::SIT));
    EXPECT_TRUE(game.logged("[keldrin] WARNING: Couldn't find node def for sittable node for node: \"air\""));
    // Three failed programs in a row must not pile up in the queue.
    EXPECT_TRUE(mira.record.execution.process_queue.size() <= 1);
}

/// Under gravity: a villager that gets up stands on the floor at once, and its morning walk starts there.
TEST_F(BedsAndSeats, GettingUpFromABedOrABenchPutsTheVillagerOnItsFeetOnTheFloor) {
    game.fill({{-3, -1, -3}, {3, -1, 3}}, "default:stone");
    game.set_node({0, 0, 0}, "beds:bed_bottom", 0);
    game.set_node({0, 0, 1}, "beds:bed_top", 0);
    game.set_node({-2, 0, 0}, "cottages:bench", 1);
    // Blocks the +x side, while the bed's other half takes +z. Of the two sides left, -x is
    // expected before -z.
    game.set_node({1, 0, 0}, "default:stone");
    Walker& mira = villager({0, -0.5, -1});
    game.step(1);
    ASSERT_THAT(mira.position().y, DoubleNear(-0.5, 1e-6)) << "standing on the floor to begin with";

    // Uses the node with action 1, then leaves it with action 2. It returns as soon as both flags
    // are clear, so the height checked afterwards is where the program put the villager, with no
    // time for a fall to correct it.
    const auto stands_up = [&](std::string_view program, Pos at_node) {
        keldrin.engine.enqueue_program(mira.record, std::string(program), make_args(at(at_node, 1)), {});
        game.step(3);
        keldrin.engine.enqueue_program(mira.record, std::string(program), make_args(at(at_node, 2)), {});
        const Movement& movement = mira.record.npc_state.movement;
        return game.step_until([&] { return !movement.is_sitting && !movement.is_laying; }, 3);
    };
    ASSERT_TRUE(stands_up("keldrin:use_bed", {0, 0, 0}));
    EXPECT_THAT(mira.position().x, DoubleNear(-1, 1e-6)) << "beside the bed, the first free side";
    EXPECT_THAT(mira.position().y, DoubleNear(-0.5, 1e-6)) << "on its feet, not above the floor";

    ASSERT_TRUE(stands_up("keldrin:use_sittable", {-2, 0, 0}));
    EXPECT_EQ(mira.position(), (Vec3{-1, -0.5, 0})) << "off the bench, on the floor";
}

/// A room with a wooden door to the south, a bed and a bench; the villager walks in from outside.
TEST_F(BedsAndSeats, AVillagerWalksInThroughTheDoorClosesItLiesDownAndSits) {
    const std::map<char, std::pair<std::string, int>> room = {
        {'#', {"default:stone", 0}},   {'D', {"doors:door_wood_a", 0}}, {'h', {"doors:hidden", 0}},
        {'b', {"beds:bed_bottom", 2}}, {'t', {"beds:bed_top", 2}},      {'=', {"cottages:bench", 1}},
    };
    // Rows start at z = -1 and characters at x = -3. So the D in the fifth row, fourth character,
    // is the door at {0, 0, 3}, the b is at {-2, 0, 1} and the = at {2, 0, 1}. The second layer
    // holds the door's upper half.
    build({-3, 0, -1},
          {{"#######", "#t    #", "#b   =#", "#     #", "###D###"},
           {"#######", "#     #", "#     #", "#     #", "###h###"}},
          room);
    const Pos door{0, 0, 3};
    const Pos bed{-2, 0, 1};
    const Pos bench{2, 0, 1};
    Walker& mira = villager({0, -0.5, 5});
    game.step(1);

    const auto path = keldrin.path_finder.find_decorated_path(
        {0, 0, 5}, {0, 0, 1}, WalkingBody::villager(mira.properties->collision_box, 3));
    ASSERT_TRUE(path);
    // Captures the path and the door by copy, since the engine keeps the program and runs it
    // later. The program itself only queues instructions, one after the other.
    keldrin.engine.register_program("t:walk_in", [path, door](Engine& e, VillagerRecord& v, const Args&) {
        Vec3 from{0, -0.5, 5};
        for (const PathEntry& step : *path) {
            const Value dir = get_direction(from, step.pos);
            // The opening is queued ahead of the step into the door's node, so the way is free
            // when the villager walks.
            if (step.type == NodeType::openable)
                e.enqueue(v, std::string(instr::USE_OPENABLE),
                          make_args(Value::map(
                              {{"pos", door}, {"command", node_ops::doors::command::OPEN}, {"dir", dir}})));
            e.enqueue(v, std::string(instr::WALK_STEP),
                      make_args(Value::map({{"dir", dir}, {"target_pos", step.pos}})));
            from = step.pos;
        }
        // Queued after the whole path, so the door shuts only once the villager is through.
        e.enqueue(
            v, std::string(instr::USE_OPENABLE),
            make_args(Value::map({{"pos", door}, {"command", node_ops::doors::command::CLOSE}, {"dir", 2}})));
        e.enqueue(v, std::string(instr::STAND), make_args());
    });
    keldrin.engine.enqueue_program(mira.record, "t:walk_in", make_args(), {});
    ASSERT_TRUE(game.step_until([&] { return game.node(door).is("doors:door_wood_c"); }, 5)) << "it opens";
    // The door's node spans z from 2.5 to 3.5, so below 2.5 the villager's middle has left it.
    ASSERT_TRUE(game.step_until([&] { return mira.position().z < 2.5; }, 5)) << "it walks in";
    ASSERT_TRUE(game.step_until([&] { return game.node(door).is("doors:door_wood_a"); }, 5)) << "it shuts it";
    EXPECT_THAT(mira.position().z, DoubleNear(1, 0.3));

    keldrin.engine.enqueue_program(mira.record, "keldrin:use_bed", make_args(at(bed, node_ops::beds::LAY)),
                                   {});
    game.step(4);
    EXPECT_TRUE(mira.record.npc_state.movement.is_laying);
    EXPECT_THAT(mira.position().x, DoubleNear(-2, 1e-6));
    EXPECT_THAT(mira.position().z, DoubleNear(0.5, 1e-6)) << "half a node toward the head";
    // With gravity on, the height is held between bounds instead of to one value: above the floor
    // at -0.5 and below 0.2, which is still inside the bed's node.
    EXPECT_GT(mira.position().y, -0.5);
    EXPECT_LT(mira.position().y, 0.2) << "on the bed, not in the air";

    keldrin.engine.enqueue_program(mira.record, "keldrin:use_bed", make_args(at(bed, node_ops::beds::GET_UP)),
                                   {});
    game.step(4);
    keldrin.engine.enqueue_program(mira.record, "keldrin:use_sittable",
                                   make_args(at(bench, node_ops::sittable::SIT)), {});
    game.step(3);
    EXPECT_TRUE(mira.record.npc_state.movement.is_sitting);
    EXPECT_THAT(mira.position().x, DoubleNear(2.3, 1e-6));
    EXPECT_LT(mira.position().y, 0.2) << "on the bench";
    EXPECT_GT(mira.position().y, -0.5);
    EXPECT_EQ(used(bench), "true");
}

TEST_F(BedsAndSeats, TheFrameworksVillagerLiesOnItsBedAndSitsOnItsBench) {
    game.set_node({-2, 0, 1}, "beds:bed_bottom", 2);
    game.set_node({-2, 0, 0}, "beds:bed_top", 2);
    game.set_node({2, 0, 1}, "cottages:bench", 1);
    // The same scene with the framework's own Villager instead of the bare Walker, which also lets
    // the animation frames be checked.
    Villager& oren = *game.spawn("household:npc", {0, -0.5, 1}).as<Villager>();
    oren.initialize({0, -0.5, 1});
    game.step(1);

    keldrin.engine.enqueue_program(oren.record, "keldrin:use_bed",
                                   make_args(at({-2, 0, 1}, node_ops::beds::LAY)), {});
    game.step(4);
    EXPECT_TRUE(oren.record.npc_state.movement.is_laying);
    EXPECT_EQ(oren.animation->frames, (FrameRange{ANIMATION_LAY_START, ANIMATION_LAY_END}));
    EXPECT_DOUBLE_EQ(oren.yaw(), 0) << "its feet to the foot of the bed, away from the head at -z";
    EXPECT_THAT(oren.position().z, DoubleNear(0.5, 1e-6));
    EXPECT_LT(oren.position().y, 0.2) << "on the bed, not in the air";

    keldrin.engine.enqueue_program(oren.record, "keldrin:use_bed",
                                   make_args(at({-2, 0, 1}, node_ops::beds::GET_UP)), {});
    game.step(4);
    keldrin.engine.enqueue_program(oren.record, "keldrin:use_sittable",
                                   make_args(at({2, 0, 1}, node_ops::sittable::SIT)), {});
    game.step(3);
    EXPECT_TRUE(oren.record.npc_state.movement.is_sitting);
    EXPECT_EQ(oren.animation->frames, (FrameRange{ANIMATION_SIT_START, ANIMATION_SIT_END}));
    EXPECT_THAT(oren.position().x, DoubleNear(2.3, 1e-6));
    EXPECT_LT(oren.position().y, 0.2) << "on the bench";
}

// Asleep, it heeds nobody, but the bed under it still answers: by day it tells the player to come back at
// night.
TEST_F(BedsAndSeats, AVillagerAsleepInABedLeavesARightClickToTheBed) {
    game.set_node({-2, 0, 1}, "beds:bed_bottom", 2);
    game.set_node({-2, 0, 0}, "beds:bed_top", 2);
    Villager& oren = *game.spawn("household:npc", {0, -0.5, 1}).as<Villager>();
    oren.initialize({0, -0.5, 1});
    game.step(1);
    const Value refuse = Value::map({{"allow_rightclick", false}});
    keldrin.engine.enqueue_program(oren.record, "keldrin:use_bed",
                                   make_args(at({-2, 0, 1}, node_ops::beds::LAY)), refuse);
    // Queued behind the bed program with the same setting, so right-clicks stay refused after the
    // villager has lain down.
    keldrin.engine.enqueue_program(
        oren.record, "keldrin:idle",
        make_args(Value::map({{"acknowledge_nearby_objs", false}, {"wander_chance", 0}})), refuse);
    game.step(4);
    ASSERT_TRUE(oren.record.npc_state.movement.is_laying);

    ann.move_to({-2, 0, 3});
    // The click is aimed at the villager, yet the answer is the bed's. The fixture sets the clock
    // to noon and stops it, so the bed refuses sleep.
    ann.click(oren.ref());
    EXPECT_THAT(ann.chat_lines, testing::Contains("You can only sleep at night."));
    EXPECT_TRUE(oren.record.npc_state.movement.is_laying);
    EXPECT_EQ(ann.form(), "") << "no talk";
}

}  // namespace
}  // namespace tessalune::keldrin
