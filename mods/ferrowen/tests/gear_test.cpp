/*
 * Checks the lasso, the net and the crate on a fenced meadow. The lasso tests follow one tie
 * through its forms: the animal's field and memory, the package's table of led animals, and the
 * rope and knot entities, which are counted after a short step. The net and crate tests follow an
 * animal into an item's metadata and back out, comparing what it was with what is released.
 * Restarts in between show which parts are stored and which are made anew.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/ferrowen.h"
#include "mods/ferrowen/gear.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

// Stands directly on the turf at y -1. A tied animal holds the centre of this node as its anchor.
constexpr Pos fence = {3, 0, 0};

/// A fenced meadow with a herder.
struct Paddock : testing::Test {
    Paddock() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-24, -1, -24}, {24, -1, 24}}, "default:dirt_with_grass");
        game.set_node(fence, "default:fence_wood");
    }

    static Animal& animal(const ObjectRef& ref) { return *ref.as<Animal>(); }
    void click(SimulatedPlayer& player, const ObjectRef& ref) {
        player.move_to(ref->position().offset(0, 0, 1.5));
        player.click(ref);
    }
    // Knots belong to ties at a fence, while a rope is there for a led animal as well as for a
    // tied one. Counting both tells the two states apart.
    std::vector<ObjectRef> knots() const { return game.entities("ferrowen:tied_lasso_entity"); }
    std::vector<ObjectRef> ropes() const { return game.entities("ferrowen:lasso_entity"); }

    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 6});
    Ferrowen& package = game.package<Ferrowen>();
};

// While an animal is led, its anchor is the holder's name, both in the field and in memory, and
// using_lasso maps that name to the animal. Letting go must clear all three, or a stale entry
// would keep the player from leading another.
TEST_F(Paddock, ALassoLeadsOneAnimalAtATimeUntilItsHolderPutsItAway) {
    const ObjectRef cow = game.spawn("ferrowen:cow", {0, -0.5, 0});
    const ObjectRef pig = game.spawn("ferrowen:pig", {-3, -0.5, 0});
    ann.wield("ferrowen:lasso");
    click(ann, cow);
    EXPECT_EQ(animal(cow).recall("_lassod_to"), Value("ann"));
    EXPECT_EQ(package.using_lasso["ann"], cow);
    click(ann, pig);
    EXPECT_TRUE(animal(pig).lassod_to.is_nothing()) << "one at a time";

    SimulatedPlayer& bob = game.join("bob", Vec3{0, -0.5, -6});
    bob.wield("ferrowen:lasso");
    click(bob, cow);
    EXPECT_EQ(animal(cow).lassod_to, Value("ann")) << "another's animal";
    game.step(0.2);
    ASSERT_EQ(ropes().size(), 1u);
    EXPECT_EQ(ann->wielded_item().count(), 1) << "leading costs nothing";

    // Nobody clicks the cow here: having something else in hand is enough to let it go, once the
    // game has stepped.
    ann.wield("default:dirt");
    game.step(0.2);
    EXPECT_TRUE(animal(cow).lassod_to.is_nothing());
    EXPECT_TRUE(animal(cow).recall("_lassod_to").is_nothing());
    EXPECT_TRUE(ropes().empty());
    EXPECT_FALSE(package.using_lasso.contains("ann"));
}

// The pull equals the distance squared over ten: 8 gives 6.4 and 10 gives 10. On the ground it
// starts only at 8, while in the air 7.9 already gives 6.241. An animal already moving at 8
// towards its holder gets nothing added, and at 1000 the pull stops at 32.
TEST_F(Paddock, TheRopePullsHarderWithDistanceButNeverFlingsTheAnimal) {
    struct Case {
        double away;
        bool on_ground;
        Vec3 speed;
        Vec3 added;
    };
    const Case cases[] = {
        {7.9, true, {}, {}},         {8, true, {}, {6.4, 0, 0}}, {7.9, false, {}, {7.9 * 0.79, 0, 0}},
        {10, false, {}, {10, 0, 0}}, {10, false, {8, 0, 0}, {}}, {1000, false, {}, {32, 0, 0}},
    };
    ann.wield("ferrowen:lasso");
    for (const Case& test : cases) {
        const ObjectRef cow = game.spawn("ferrowen:cow", {0, -0.5, 0});
        ann.move_to({test.away, -0.5, 0});
        // The tie is set directly and the effect called by hand without stepping the game, so no
        // other force gets into the measured change of speed.
        animal(cow).lassod_to = "ann";
        animal(cow).touching_ground = test.on_ground;
        cow->set_velocity(test.speed);
        package.update_lasso_effects(animal(cow));
        const Vec3 added = cow->velocity() - test.speed;
        EXPECT_NEAR(added.x, test.added.x, 1e-9) << test.away;
        EXPECT_NEAR(added.y, 0, 1e-9) << test.away;
        // Each case starts with a new cow, and the old one must not linger as the animal that ann
        // leads.
        animal(cow).remove();
        package.using_lasso.clear();
    }
}

TEST_F(Paddock, AnAnimalTiedToAFenceIsFreedByItsKnotWhichGivesTheLassoBack) {
    const ObjectRef cow = game.spawn("ferrowen:cow", {0, -0.5, 0});
    ann.wield("ferrowen:lasso 3");
    click(ann, cow);
    ann.move_to({3, -0.5, 2});
    // A click on plain turf must neither spend a lasso nor let go of the cow.
    ann.click(Pos{0, -1, 3});
    EXPECT_EQ(ann.count("ferrowen:lasso"), 3) << "no fence there";
    ann.click(fence);
    EXPECT_EQ(ann.count("ferrowen:lasso"), 2);
    // Tying replaces the holder's name by a position, which is how a tied animal differs from a
    // led one in memory.
    EXPECT_EQ(animal(cow).recall("_lassod_to").position(), fence.center());
    EXPECT_FALSE(package.using_lasso.contains("ann"));
    ann.click(fence);
    EXPECT_EQ(ann.count("ferrowen:lasso"), 2) << "nothing led";
    ann.wield("default:dirt");
    game.step(0.5);
    // Changing the item in hand frees only animals anchored to a player, not one anchored to a
    // fence.
    EXPECT_EQ(animal(cow).lassod_to.position(), fence.center()) << "a tied animal stays tied";
    ASSERT_EQ(knots().size(), 1u);
    EXPECT_EQ(ropes().size(), 1u);

    ann.punch(knots().front());
    game.step(0.2);
    EXPECT_TRUE(animal(cow).recall("_lassod_to").is_nothing());
    EXPECT_TRUE(knots().empty());
    EXPECT_TRUE(ropes().empty());
    // The lasso comes back as a dropped item, not straight into the inventory.
    EXPECT_EQ(game.dropped("ferrowen:lasso"), 1);
}

TEST_F(Paddock, AfterARestartTiesAreMadeAgainWhereTheFenceStandsAndLeadsAreLetGo) {
    game.set_node({-3, 0, 0}, "default:fence_wood");
    for (const double x : {3.0, -3.0}) {
        const ObjectRef cow = game.spawn("ferrowen:cow", {x, -0.5, 2});
        // Only the memory is written, not the live field, so after the restart the tie can come
        // from nowhere else. The western fence is taken away again before the world is reloaded.
        animal(cow).memorize("_lassod_to", Pos{int(x), 0, 0});
    }
    const ObjectRef led = game.spawn("ferrowen:pig", {0, -0.5, 3});
    animal(led).memorize("lasso_origin", "ann");
    game.set_node({-3, 0, 0}, "air");
    game.restart();
    game.join("ann", Vec3{0, -0.5, 6});
    game.step(0.5);

    std::map<double, Value> anchors;
    for (const ObjectRef& cow : game.entities("ferrowen:cow")) {
        // The cows are told apart by their rounded x, which works as long as neither strays half a
        // node in the half second.
        anchors[std::round(cow->position().x)] = animal(cow).recall("_lassod_to");
    }
    EXPECT_EQ(anchors[3].position(), fence.center());
    EXPECT_TRUE(anchors[-3].is_nothing()) << "its fence is gone";
    ASSERT_EQ(knots().size(), 1u);
    EXPECT_EQ(knots().front()->position(), fence.center());
    EXPECT_EQ(ropes().size(), 1u);
    ASSERT_EQ(game.entities("ferrowen:pig").size(), 1u);
    const Animal& pig = animal(game.entities("ferrowen:pig").front());
    EXPECT_TRUE(pig.recall("_lassod_to").is_nothing()) << "its holder has no lasso in hand";
    EXPECT_TRUE(pig.recall("lasso_origin").is_nothing()) << "or it would be leashed at every wake";
}

// Capture.

TEST_F(Paddock, ANetCarriesAnAnimalWithItsMemoryAndRefusesASecond) {
    const ObjectRef cow = game.spawn("ferrowen:cow", {0, -0.5, 0});
    animal(cow).gender = "female";
    // The owner is not the player who catches the cow, so the test also shows that being caught
    // leaves the owner unchanged.
    animal(cow).owner = "bob";
    animal(cow).memorize("owner", "bob");
    animal(cow).trust["ann"] = 3;
    animal(cow).hp = 7;
    ann.wield("ferrowen:net");
    click(ann, cow);
    EXPECT_TRUE(game.entities("ferrowen:cow").empty());
    ItemStack net = ann->wielded_item();
    EXPECT_EQ(net.meta.get_string("mob"), "ferrowen:cow");
    // The trust shown is that of the catching player, here the 3 set for ann above.
    EXPECT_EQ(plain_text(net.meta.get_string("description")), "Animal Net \nCow\nFemale\n Trust: 3");

    const ObjectRef other = game.spawn("ferrowen:pig", {0, -0.5, -3});
    click(ann, other);
    EXPECT_EQ(ann.chat_lines.back(), "This Animal Net  already contains a Cow");
    EXPECT_EQ(game.entities("ferrowen:pig").size(), 1u);

    // Covers the spot of the next click but not that of the later release, so only the protection
    // can make this first attempt fail.
    game.protect({{-2, -1, 7}, {2, 2, 11}}, "bob");
    ann.move_to({0, -0.5, 9});
    ann.click(Pos{0, -1, 9});
    EXPECT_EQ(ann->wielded_item().meta.get_string("mob"), "ferrowen:cow") << "protected";

    ann.move_to({0, -0.5, 3});
    // A chest answers clicks itself, and sneaking does not turn this into a release; the cow must
    // stay in the net.
    game.set_node({1, -1, 4}, "default:chest");
    ann.hold({.sneak = true});
    ann.click(Pos{1, -1, 4});
    EXPECT_EQ(ann->wielded_item().meta.get_string("mob"), "ferrowen:cow")
        << "a chest takes even a sneak's click";
    EXPECT_TRUE(game.entities("ferrowen:cow").empty());
    ann.click(Pos{0, -1, 4});
    EXPECT_EQ(ann->wielded_item().meta.get_string("mob"), "");
    // Once empty, the net gets its plain description back, so that it no longer names the cow.
    EXPECT_EQ(ann->wielded_item().meta.get_string("description"), "Animal Net");
    ASSERT_EQ(game.entities("ferrowen:cow").size(), 1u);
    const Animal& out = animal(game.entities("ferrowen:cow").front());
    EXPECT_EQ(out.owner, "bob");
    EXPECT_EQ(out.gender, "female");
    EXPECT_EQ(out.hp, 7);
    EXPECT_FALSE(out.despawn_after) << "a caught animal never despawns";
    EXPECT_EQ(out.recall("_despawn"), Value(false));
}

TEST_F(Paddock, ANettedChickenIsCarriedThroughARestartAndComesOutTheSame) {
    const ObjectRef chicken = game.spawn("ferrowen:chicken", {0, -0.5, 0});
    animal(chicken).hp = 3;
    // Only the memory gets the name; that the released chicken shows it in its field means the
    // field is filled from the carried memory.
    animal(chicken).memorize("nametag", "Henrietta");
    // The sex was not chosen by the test, so it is noted before the catch for comparison.
    const std::string gender = animal(chicken).gender;
    ann.wield("ferrowen:net");
    click(ann, chicken);
    ASSERT_TRUE(game.entities("ferrowen:chicken").empty());
    const std::string description = ann->wielded_item().meta.get_string("description");

    game.restart();
    SimulatedPlayer& back = game.join("ann", Vec3{0, -0.5, 3});
    EXPECT_EQ(back->wielded_item().meta.get_string("mob"), "ferrowen:chicken");
    EXPECT_EQ(back->wielded_item().meta.get_string("description"), description);
    back.click(Pos{0, -1, 5});
    ASSERT_EQ(game.entities("ferrowen:chicken").size(), 1u);
    const Animal& out = animal(game.entities("ferrowen:chicken").front());
    EXPECT_EQ(out.hp, 3);
    EXPECT_EQ(out.gender, gender);
    EXPECT_EQ(out.nametag, "Henrietta");
}

TEST_F(Paddock, ACrateHoldsItsAnimalThroughDiggingAndLetsItOutWhereThereIsRoom) {
    const ObjectRef sheep = game.spawn("ferrowen:sheep", {0, -0.5, 0});
    ann.wield("ferrowen:crate");
    click(ann, sheep);
    ann.move_to({0, -0.5, 6});
    ann.click(Pos{0, -1, 4});
    EXPECT_EQ(game.node({0, 0, 4}).name(), "ferrowen:crate");
    EXPECT_EQ(game.meta({0, 0, 4}).get_string("infotext"), "Contains a Sheep");

    ann.wield("default:axe_steel");
    ASSERT_TRUE(ann.dig({0, 0, 4}));
    // Index 1 is the second slot, as the first holds the axe that ann wields.
    ItemStack crate = ann->inventory.list("main").at(1);
    ASSERT_EQ(crate.name(), "ferrowen:crate");
    EXPECT_EQ(crate.meta.get_string("mob"), "ferrowen:sheep");
    // Creative players commonly keep what they place, but a filled crate that stayed in hand would
    // give a second sheep with every placing.
    ann.grant("creative");
    ann.place(crate, {0, 0, 3});
    EXPECT_EQ(ann->wielded_item().count(), 0) << "used up in creative mode too";
    ann.wield("ferrowen:net");
    // Stone directly above the crate blocks the way out. The same click works once it is air
    // again, and then the crate's text is cleared too.
    game.set_node({0, 1, 3}, "default:stone");
    ann.click(Pos{0, 0, 3});
    EXPECT_TRUE(game.entities("ferrowen:sheep").empty()) << "no room above";
    game.set_node({0, 1, 3}, "air");
    ann.click(Pos{0, 0, 3});
    EXPECT_EQ(game.entities("ferrowen:sheep").size(), 1u);
    EXPECT_EQ(game.meta({0, 0, 3}).get_string("infotext"), "");
}

}  // namespace
}  // namespace tessalune::ferrowen
