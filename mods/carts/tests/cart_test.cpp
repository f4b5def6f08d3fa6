/*
 * Runs carts in a simulated world and checks how they move, carry riders and items, and are
 * placed, saved and crafted. CartTest lays a straight track and offers short helpers: put spawns a
 * cart and remembers it, push punches it along the track, and moving and speed look at the
 * remembered one. A punch shows only after a step, so the tests push, step the game and then
 * compare. Expected speeds come from the constants in cart.h and the rails' accelerations, with a
 * tolerance where the moment of entering a node matters.
 */
#include "mods/carts/cart.h"

#include "tools/testing/test_world.h"

namespace tessalune::carts {
namespace {

/// A straight track up the z axis on a stone floor, from z 0 to z 60, with a player beside its start.
struct CartTest : testing::Test {
    // The settings go in through the constructor because the world is built with them. The floor
    // reaches two nodes past each end of the track.
    explicit CartTest(std::vector<std::string> settings = {}) : game{{.settings = std::move(settings)}} {
        game.fill({{-4, -1, -2}, {4, -1, 62}}, "default:stone");
        track({0, 0, 0}, {0, 0, 60});
    }

    // Fills the flat rectangle between the two corners, at the lower one's height, replacing what
    // is there. Only the two end nodes get stone beneath them; what lies under the rest is left as
    // it was.
    void track(Pos from, Pos to, std::string_view kind = "carts:rail") {
        for (const Pos pos : {from, to}) {
            game.set_node(pos.below(), "default:stone");
        }
        const Area area = Area::between(from, to);
        for (int z = area.min.z; z <= area.max.z; ++z) {
            for (int x = area.min.x; x <= area.max.x; ++x) {
                game.set_node({x, area.min.y, z}, kind);
            }
        }
    }

    // Replaces the remembered cart without removing the old one, so a test that spawns several
    // must remove each itself.
    Cart& put(Vec3 pos = {0, 0, 0}) {
        cart = game.spawn(Cart::name, pos);
        return *cart.as<Cart>();
    }
    Cart& moving() { return *cart.as<Cart>(); }

    /// A punch along the track, in nodes a second, as a weapon of that full punch interval gives it.
    void push(double since_last_punch = long_ago, double interval = 1, Vec3 look = {0, 0, 1}) {
        ann.look(look);
        const ToolCapabilities tool{.full_punch_interval = interval};
        moving().on_punch({ann.player(), since_last_punch, tool, look, 0});
    }

    // The full length, height included. On a slope this is more than the speed along the axis,
    // which is why the slope test reads velocity().z.
    double speed() const { return cart->velocity().length(); }

    // Must stay ahead of carts and ann, whose initialisers use it; members are built in the order
    // they are declared.
    TestWorld game;
    Carts& carts = game.package<Carts>();
    SimulatedPlayer& ann = game.join("ann", Vec3{2, 0, 0});
    ObjectRef cart;
};

struct CreativeCartTest : CartTest {
    CreativeCartTest() : CartTest({"creative_mode=true"}) {}
};

TEST_F(CartTest, AStandingCartDoesNothingUntilPunched) {
    int rail_steps = 0;
    // The entry exists because the rail was registered with parameters. Its handler counts the
    // steps in which the cart worked on a rail.
    carts.railparams.at("carts:rail").on_step = [&](Cart&, double) { ++rail_steps; };
    put();
    game.step(1);
    EXPECT_EQ(rail_steps, 0);
    EXPECT_EQ(cart->position(), (Vec3{0, 0, 0}));

    push();
    game.step();
    EXPECT_EQ(cart->velocity(), (Vec3{0, 0, 2}));
    EXPECT_EQ(rail_steps, 1);
    EXPECT_EQ(moving().railtype(), carts.rail_type());
}

TEST_F(CartTest, APunchGivesUpToTwoNodesASecondByItsStrength) {
    // The strength is the time since the last punch over the interval, at most 1, times 2. So 0.5
    // / 1 and 0.7 / 1.4 both give 1, and an interval of 0 counts as 1.
    const struct {
        double since, interval, speed;
    } cases[] = {{long_ago, 1, 2}, {0.5, 1, 1}, {0.5, 0, 1}, {0.7, 1.4, 1}};
    for (const auto& [since, interval, expected] : cases) {
        put();
        push(since, interval);
        game.step();
        EXPECT_DOUBLE_EQ(speed(), expected) << since << " " << interval;
        // The next case spawns at the same place, so this cart has to go first.
        moving().remove();
    }
    // Off the rails there is no push.
    put({3, 0, 0});
    push();
    game.step();
    EXPECT_EQ(speed(), 0);
}

TEST_F(CartTest, ARiderPushesOnlyWhileSlowAndBrakesWithTheBackwardKey) {
    put();
    ann.click(cart);
    EXPECT_EQ(moving().driver(), "ann");
    // Above punch_speed_max of 5, so the push from inside must add nothing.
    cart->set_velocity({0, 0, 6});
    push();
    game.step();
    EXPECT_EQ(speed(), 6);

    game.step(1);
    // Coasting takes 0.4 a second, which leaves about 5.58.
    EXPECT_NEAR(speed(), 6 - 1.05 * coasting, 0.05);
    ann.hold({.down = true});
    const double before = speed();
    game.step(1);
    // The cart notices the key as it enters the next node.
    EXPECT_NEAR(speed(), before - braking, 0.35);

    ann.hold({});
    push();
    game.step();
    // By now the speed is near 2.6, below the limit for pushing, so the rider's full 2 is added.
    EXPECT_NEAR(speed(), before - braking + 2, 0.35);
}

TEST_F(CartTest, PoweredRailsSpeedItUpToTheLimitAndBrakeRailsSlowIt) {
    track({0, 0, 0}, {0, 0, 30}, "carts:powerrail");
    put();
    push();
    game.step(0.6);
    // Powered rails add 5 a second: 2 + 2.75 makes 4.75.
    EXPECT_NEAR(speed(), 2 + 5 * 0.55, 0.3);
    double fastest = 0;
    // Stops short of z 31, so that the brake rails can be laid before the cart reaches them.
    while (cart->position().z < 29) {
        game.step();
        fastest = std::max(fastest, speed());
    }
    EXPECT_LE(fastest, carts.speed_max + 1e-9);
    EXPECT_GT(fastest, carts.speed_max - 0.3);

    track({0, 0, 31}, {0, 0, 60}, "carts:brakerail");
    game.step_until([&] { return cart->position().z > 32; }, 2);
    const double braked_from = speed();
    game.step(0.5);
    // Half a second at -3 takes away 1.5.
    EXPECT_NEAR(speed(), braked_from - 1.5, 0.3);
}

TEST_F(CartTest, UpASlopeAPoweredRailGainsOnlyWhatTheSlopeLeaves) {
    track({0, 0, -10}, {0, 0, -1});
    game.set_node({0, 0, 0}, "carts:powerrail");
    for (int z = 1; z <= 12; ++z) {
        // The stone also buries the flat track at y 0. If that stayed, the cart would run on
        // level, since a level rail is preferred to a rising one.
        game.fill({{-1, -1, z}, {1, z - 1, z}}, "default:stone");
        game.set_node({0, z, z}, "carts:powerrail");
    }
    game.fill({{-1, 0, 13}, {1, 20, 60}}, "air");
    put({0, 0, -5});
    push();
    ASSERT_TRUE(game.step_until([&] { return moving().old_dir() == RailDirection{0, 1, 1}; }, 4));
    // Along a slope a cart goes one node up for each node on.
    const double climbing = cart->velocity().z;
    game.step(1);
    // The rail gives 5 and the slope takes 4, so one second adds 1.
    EXPECT_NEAR(cart->velocity().z, climbing + 1, 0.1);
    EXPECT_EQ(cart->animation->frames, (FrameRange{2, 2}));
}

TEST_F(CartTest, AtTheEndOfTheTrackItComesBackAtTheSameSpeed) {
    game.fill({{0, 0, 11}, {0, 0, 60}}, "air");
    // The last rail is at z 10. On straight track get_rail_direction returns an empty key, which
    // leaves the way back open there.
    put({0, 0, 8});
    push();
    game.step(3);
    EXPECT_LT(cart->velocity().z, 0);
    // Turning round costs nothing in itself: three seconds of coasting take 1.2 from 2 and leave
    // 0.8.
    EXPECT_NEAR(speed(), 2 - 3 * coasting, 0.2);
}

TEST_F(CartTest, ACartThatSlowsToAStopStaysStopped) {
    put();
    // A tenth of full strength gives 0.2, which coasting uses up in half a second.
    push(0.1);
    game.step(2);
    EXPECT_EQ(speed(), 0);
    const Vec3 rest = cart->position();
    // Deceleration left on a standing cart would push it backwards, so it must neither move nor
    // keep any acceleration.
    game.step(2);
    EXPECT_EQ(cart->position(), rest);
    EXPECT_EQ(cart->acceleration(), Vec3{});
}

TEST_F(CartTest, ACartThatRollsBackOffTheFootOfASlopeComesToRestOnItsLastRail) {
    // A slope that starts from nothing: nothing lies behind its foot at (0, 0, 40).
    game.fill({{-1, 0, 30}, {1, 5, 60}}, "air");
    game.fill({{-1, -3, 30}, {1, -1, 60}}, "default:stone");
    game.set_node({0, 0, 40}, "carts:rail");
    for (int z = 41; z <= 43; ++z) {
        game.fill({{-1, 0, z}, {1, z - 41, z}}, "default:stone");
        game.set_node({0, z - 40, z}, "carts:rail");
    }
    put({0, 0, 40});
    push();
    // Against a slope of 4 the push of 2 lasts about half a second, which leaves ample time to
    // roll back to the foot.
    game.step(3);
    EXPECT_EQ(speed(), 0);
    EXPECT_EQ(cart->position(), (Vec3{0, 0, 40}));
}

TEST_F(CartTest, AtAJunctionTheDriverChoosesTheBranchAndStopsAtItsEnd) {
    // A branch of one node to the left at z 5. Having switched on the node before, the cart does not come
    // back from its end.
    track({-1, 0, 5}, {-1, 0, 5});
    put({0, 0, 2});
    ann.click(cart);
    // The key is held from the start. At the nodes before z 5 there is no rail to the left, so the
    // cart goes straight on until the branch appears.
    ann.hold({.left = true});
    push();
    game.step_until([&] { return cart->position().x < -0.5; }, 3);
    EXPECT_EQ(moving().old_dir(), (RailDirection{-1, 0, 0}));
    ann.hold({});
    game.step(3);
    EXPECT_EQ(speed(), 0);
    // The key taken at the junction is still in force on the branch's only node and bars turning
    // back, so the cart rests there.
    EXPECT_EQ(cart->position(), (Vec3{-1, 0, 5}));
}

TEST_F(CartTest, ARiderSitsLowAndGetsOutByClickingOrLeaving) {
    put();
    ann.click(cart);
    EXPECT_EQ(ann->parent(), cart);
    EXPECT_EQ(ann->attachment().pose.position, (Vec3{0, -4.5, 0}));
    EXPECT_EQ(ann->eye_offset->first_person, (Vec3{0, -4, 0}));
    EXPECT_TRUE(carts.player_api.is_attached("ann"));

    auto& bob = game.join("bob", Vec3{-2, 0, 0});
    bob.click(cart);
    // A second player's click must not displace the driver.
    EXPECT_EQ(moving().driver(), "ann");

    ann.click(cart);
    EXPECT_FALSE(ann->parent());
    EXPECT_EQ(*ann->eye_offset, EyeOffset{});
    EXPECT_EQ(moving().driver(), "");

    bob.click(cart);
    // Leaving the game has to clear both records of the ride: the cart's driver and the entry in
    // player_api.
    game.leave(bob);
    EXPECT_EQ(moving().driver(), "");
    EXPECT_FALSE(carts.player_api.is_attached("bob"));
}

TEST_F(CartTest, APunchGathersLooseItemsAndTakingTheCartLetsThemFall) {
    put();
    game->objects.add_item({0, 0, 0.5}, "default:dirt 3");
    push();
    game.step();
    ASSERT_EQ(moving().attached_items().size(), 1u);
    const ObjectRef dirt = moving().attached_items()[0];
    game.step(1);
    // The item rides with the cart, so after a second of travel both are at the same place.
    EXPECT_EQ(dirt->position(), cart->position());

    // Punching while sneaking takes the cart instead of pushing it. The reference then turns
    // false, the item is freed and physical again, and the cart lands in the inventory.
    ann.hold({.sneak = true});
    ann.punch(cart);
    EXPECT_FALSE(cart);
    EXPECT_FALSE(dirt->parent());
    EXPECT_TRUE(dirt->properties->physical);
    EXPECT_EQ(ann.count("carts:cart"), 1);
}

TEST_F(CreativeCartTest, ACreativePlayerHoldingACartGetsNoSecond) {
    ann.wield("carts:cart");
    put();
    ann.hold({.sneak = true});
    ann.punch(cart);
    EXPECT_FALSE(cart);
    // Outside creative mode the taken cart would be added to the one in hand and make two.
    EXPECT_EQ(ann.count("carts:cart"), 1);
}

TEST_F(CartTest, TheItemPutsACartOnARailOnly) {
    ann.wield("carts:cart 3");
    // Three cases in turn: the floor under a rail, a rail itself, and floor with no rail above it.
    // Only the first two place a cart, so of three items one is left, and the third click makes no
    // sound.
    ann.click({0, -1, 1});
    ann.click({0, 0, 2});
    ann.click({2, -1, 0});
    const auto placed = game.entities(Cart::name);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->position(), (Vec3{0, 0, 1}));
    EXPECT_EQ(placed[1]->position(), (Vec3{0, 0, 2}));
    EXPECT_EQ(ann->wielded_item(), "carts:cart");
    EXPECT_EQ(ann.sounds, (std::vector<std::string>{"default_place_node_metal", "default_place_node_metal"}));
}

TEST_F(CartTest, AMovingCartIsHeardOnceASecondAndRemembersItsRails) {
    put();
    push();
    game.step(1.2);
    EXPECT_EQ(std::count(ann.sounds.begin(), ann.sounds.end(), "carts_cart_moving"), 1);

    const Value saved = moving().save();
    EXPECT_EQ(saved["railtype"].number(), carts.rail_type());
    const auto restored = game.spawn(Cart::name, {0, 0, 40}, saved);
    EXPECT_EQ(restored.as<Cart>()->old_dir(), (RailDirection{0, 0, 1}));
    EXPECT_EQ(restored.as<Cart>()->railtype(), carts.rail_type());
    // Unreadable saved state must still give a working cart, one that knows no rail type yet.
    EXPECT_FALSE(game.spawn(Cart::name, {0, 0, 41}, "return nonsense").as<Cart>()->railtype());
    Value climbing = saved;
    climbing.set("old_dir", Vec3{1, 1, 0});
    const auto woken = game.spawn(Cart::name, {0, 0, 43}, climbing);
    // No step has run since it was spawned, so the tilt and the turn must come from activation
    // itself.
    EXPECT_EQ(woken->animation->frames, (FrameRange{2, 2}));
    EXPECT_EQ(woken->yaw(), 0);
    Value skewed = saved;
    // This is no axis step, yet the cart must wake with a direction that is one.
    skewed.set("old_dir", Vec3{3, 0, 1});
    EXPECT_EQ(game.spawn(Cart::name, {0, 0, 42}, skewed).as<Cart>()->old_dir(), (RailDirection{1, 0, 0}));
}

TEST_F(CartTest, ACartIsMadeOfFiveIngots) {
    const std::string steel = "default:steel_ingot";
    // Only the shape is matched here: five ingots with the gap in the middle of the top row.
    EXPECT_EQ(game.craft({{steel, "", steel}, {steel, steel, steel}}), "carts:cart");
}

}  // namespace
}  // namespace tessalune::carts
