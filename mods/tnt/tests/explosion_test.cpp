/*
 * Sets off explosions in a test world and checks the hole, fire, drops, harm and log lines they
 * leave. The tests lay out nodes or entities, call `boom` directly and then read the world; time
 * is stepped only where another TNT has a turn to wait for. What crumbles and how ragged the hole
 * is are left to chance, so those tests check bounds instead of exact figures.
 */
#include "engine/objects/dropped_item.h"
#include "mods/fire/fire.h"
#include "mods/tnt/tnt.h"
#include "tools/testing/test_world.h"

namespace tessalune::tnt {
namespace {

using testing::Contains;
using testing::UnorderedElementsAreArray;

constexpr Pos origin = {0, 0, 0};

// `ann` and `tnt` are both drawn from `game`, and fields are built in the order they stand, so
// `game` must stay above them.
struct Explosions : testing::Test {
    /// Everything that lies about, a stack an entity.
    std::vector<ItemStack> thrown() const {
        std::vector<ItemStack> stacks;
        for (const ObjectRef& object : game.entities(DroppedItem::name)) {
            stacks.push_back(object.as<DroppedItem>()->item());
        }
        return stacks;
    }

    TestWorld game;
    /// Out of reach of the blasts, and near enough to keep the land awake.
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 24});
    Tnt& tnt = game.package<Tnt>();
};

TEST(BlastRadius, GrowsWithTheCubeRootOfTheExplosivesThatJoinIn) {
    // The radius is 3 times the cube root of the count, cut to a whole number: 2 explosives give
    // 3.78, so 3, and 5 give 5.13, so 5. At 64 and 125 the exact products are 12 and 15, but the
    // table holds the result to 11 and 14.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 3}, {2, 3},  {3, 4},   {4, 4},
                                         {5, 5}, {8, 6}, {27, 9}, {64, 11}, {125, 14}};
    for (const auto& [explosives, radius] : cases) {
        EXPECT_EQ(blast_radius(3, explosives), radius) << explosives;
    }
}

TEST_F(Explosions, MakeARaggedRoundHoleAndThrowOutSomeOfTheRubble) {
    const Area rock = Area::around(origin, 6);
    game.fill(rock, "default:stone");
    game.set_node(origin, "tnt:tnt");
    tnt.boom(origin, {.radius = 3});

    int holes = 0;
    for (const Pos pos : rock) {
        const double from_center = distance(pos, origin);
        const bool is_air = game.node(pos).is_air();
        holes += is_air;
        // Up to 2.69 every node must go, and from 3.35 on none may; in between chance decides. So
        // (2,1,1) at 2.45 is gone, (2,2,0) at 2.83 may go or stay, and (2,2,2) at 3.46 stays.
        EXPECT_TRUE(from_center > 2.69 || is_air) << fmt::format("{}", pos);
        EXPECT_TRUE(from_center < 3.35 || !is_air) << fmt::format("{}", pos);
    }
    // Of about 120 stones, two in three come out as cobble.
    const int cobble = game.dropped("default:cobble");
    // Losing one in three, 120 stones leave about 80 cobble, and the bounds are then 60 and 100,
    // which leaves room for chance.
    EXPECT_GT(cobble, holes / 2);
    EXPECT_LT(cobble, holes * 5 / 6);
    EXPECT_TRUE(game.logged("A TNT explosion occurred at (0,0,0) with radius 3"));
}

TEST_F(Explosions, ThrowOutAtMostOneFullStackOfRubbleOfAKind) {
    game.fill(Area::around(origin, 8), "default:stone");
    // A hole of this radius takes some 900 stones, so about 600 cobble remain after losses, and
    // still only one stack lands. The centre is stone, hence `explode_center`.
    tnt.boom(origin, {.radius = 6, .explode_center = true});
    EXPECT_EQ(game.dropped("default:cobble"), 99);
}

TEST_F(Explosions, GiveBackWhatAChestHeldWithItsWearAndMetadata) {
    ItemStack book("default:book_written");
    book.meta.set_string("title", "Ledger");
    ItemStack first_key("keys:key"), second_key("keys:key");
    first_key.meta.set_string("secret", "0123456789abcdef");
    second_key.meta.set_string("secret", "fedcba9876543210");
    // Stacks that merging by item name would spoil: picks of different wear, keys with different
    // secrets, and two full stacks of sand. None is cobble or dirt, the items that can crumble, so
    // the test can expect every one back.
    const std::vector<ItemStack> held = {
        ItemStack("default:pick_steel", 1, 1000),
        ItemStack("default:pick_steel", 1, 30000),
        book,
        first_key,
        second_key,
        ItemStack("default:sand 99"),
        ItemStack("default:sand 99"),
    };
    const Pos chest = origin.offset(1, 0, 0);
    game.set_node(chest, "default:chest");
    for (std::size_t slot = 0; slot < held.size(); ++slot) {
        game.meta(chest).inventory.set_stack("main", static_cast<int>(slot), held[slot]);
    }
    tnt.boom(origin, {.radius = 3, .explode_center = true});

    std::vector<ItemStack> expected = held;
    expected.emplace_back("default:chest");
    EXPECT_THAT(thrown(), UnorderedElementsAreArray(expected));
    EXPECT_TRUE(game.node(chest).is_air());
}

TEST_F(Explosions, CrumbleSomeOfWhatAChestHeldAsTheyDoRubble) {
    const Pos chest = origin.offset(1, 0, 0);
    game.set_node(chest, "default:chest");
    // The stacks must not be merged into one heap of 160. Each is kept or lost by itself, so about
    // 21 of the 32 should remain.
    game.meta(chest).inventory.set_list("main", std::vector<ItemStack>(32, "default:cobble 5"));
    tnt.boom(origin, {.radius = 3, .explode_center = true});

    int kept = 0;
    for (const ItemStack& stack : thrown()) {
        if (stack.name() == "default:cobble") {
            EXPECT_EQ(stack.count(), 5) << "each stack stays as it was, or goes whole";
            ++kept;
        }
    }
    // One stack in three crumbles.
    EXPECT_GT(kept, 12);
    EXPECT_LT(kept, 30);
}

TEST_F(Explosions, SetFireToWhatBurnsAndForgetWhatTheyReplaced) {
    const Pos wood = origin.offset(1, 0, 0), stone = origin.offset(-1, 0, 0);
    game.set_node(wood, "default:wood");
    game.set_node(stone, "default:stone");
    game.meta(wood).set_string("infotext", "a plank");
    game.meta(stone).set_string("infotext", "a stone");
    tnt.boom(origin, {.radius = 3, .explode_center = true});

    EXPECT_EQ(game.node(wood).name(), fire::basic_flame);
    EXPECT_TRUE(game->world.is_timer_started(wood)) << "the flame is lit as any other";
    EXPECT_TRUE(game.node(stone).is_air());
    EXPECT_EQ(game->world.find_meta(wood), nullptr);
    EXPECT_EQ(game->world.find_meta(stone), nullptr);
    EXPECT_EQ(game.dropped("default:wood"), 0);
}

TEST_F(Explosions, SpareWhatIsProtectedAgainstTheirOwnerUnlessToldToIgnoreIt) {
    // Two nodes off is inside the 2.69 that a blast of radius 3 surely clears, so only protection
    // can save this stone.
    const Pos walled = origin.offset(0, 0, 2);
    for (const bool ignores_protection : {false, true}) {
        game.set_node(walled, "default:stone");
        game.protect({walled, walled}, "bob");
        game.set_node(origin, "tnt:tnt");
        game.meta(origin).set_string("owner", "ann");
        tnt.boom(origin, {.radius = 3, .ignore_protection = ignores_protection});
        EXPECT_EQ(game.node(walled).is_air(), ignores_protection);
        EXPECT_TRUE(game.logged("TNT owned by ann detonated at (0,0,0) with radius 3"));
    }
}

TEST_F(Explosions, WithNoExplosiveAtTheCenterDoNothingButBang) {
    game.set_node(origin.offset(1, 0, 0), "default:stone");
    // `ignore_protection` does not stand in for an explosive: with none at the centre the count is
    // 0, and so is the radius.
    tnt.boom(origin, {.radius = 3, .ignore_protection = true});
    EXPECT_EQ(game.node(origin.offset(1, 0, 0)).name(), "default:stone");
    EXPECT_THAT(ann.sounds, Contains("tnt_explode"));
    EXPECT_TRUE(game.logged("with radius 0"));
}

TEST_F(Explosions, TakeInNearbyTntAndSetOffWhatLiesFurther) {
    // Each corner is 3.46 nodes off in a straight line and still joins in, so the reach of two
    // nodes holds along each axis. With the centre that makes 5 explosives, and radius 3 becomes
    // 5.
    for (const Pos corner : {Pos{2, 2, 2}, Pos{-2, 2, -2}, Pos{2, -2, -2}, Pos{-2, -2, 2}}) {
        game.set_node(corner, "tnt:tnt");
    }
    // Too far to join in, but inside the widened radius of 5, so it goes off as a blast of its own
    // a moment later.
    const Pos further = {4, 0, 0};
    game.set_node(further, "tnt:tnt");
    game.set_node(origin, "tnt:tnt_burning");
    tnt.boom(origin, {.radius = 3});
    EXPECT_TRUE(game.logged("detonated at (0,0,0) with radius 5"));
    EXPECT_EQ(game.node(further).name(), "tnt:tnt") << "not before a tenth of a second";
    game.step(0.15);
    EXPECT_TRUE(game.logged("detonated at (4,0,0) with radius 3"));
}

TEST_F(Explosions, LetTntThatIsGoneBeforeItsTurnRest) {
    const Pos further = {4, 0, 0};
    game.set_node(further, "tnt:tnt");
    game.set_node(origin, "tnt:tnt");
    tnt.boom(origin, {.radius = 3});
    game->world.remove_node(further);
    game.step(0.5);
    EXPECT_FALSE(game.logged("detonated at (4,0,0)"));
}

TEST_F(Explosions, HurtAndPushPlayersByTheirDistance) {
    auto& bob = game.join("bob", Vec3{2, 0, 0});
    tnt.boom(origin, {.radius = 3, .damage_radius = 6, .explode_center = true});
    // The losses in these tests fit four times the damage radius over the distance: 4 * 6 / 2 is
    // 12. Ann, 24 nodes off, is beyond the damage radius.
    EXPECT_EQ(bob->hp(), player_hp_max - 12);
    EXPECT_GT(bob.push.x, 0);
    EXPECT_EQ(ann->hp(), player_hp_max);
}

/// Takes no harm, stays where it is, and leaves a keepsake.
struct Golem : Entity, BlastAware {
    Golem() { properties.edit().hp_max = 10; }
    void on_activate(const Value&, double) override { set_hp(10); }
    // The sheep at the same spot loses 12, more than the 10 the golem has, so the golem lives only
    // through this answer.
    Response on_blast(double) override {
        ItemStack keepsake("default:pick_steel", 1, 777);
        keepsake.meta.set_string("description", "Golem's pick");
        return {.takes_damage = false, .is_pushed = false, .drops = {keepsake}};
    }
};

struct Sheep : Entity {
    Sheep() { properties.edit().hp_max = 30; }
    void on_activate(const Value&, double) override { set_hp(30); }
};

struct Herd : Package {
    explicit Herd(const Services& services) : Package(services) {
        objects.register_entity<Golem>("herd:golem");
        objects.register_entity<Sheep>("herd:sheep");
    }
};

TEST(EntitiesInABlast, AnswerForThemselvesOrAreHurtAndPushed) {
    TestWorld game{{}, game_with(package_entry<Herd>("herd"))};
    game.join("ann", Vec3{0, 0, 24});
    const ObjectRef golem = game.spawn("herd:golem", {2, 0, 0});
    const ObjectRef sheep = game.spawn("herd:sheep", {2, 0, 0});
    const ObjectRef centered = game.spawn("herd:sheep", {0, 0, 0});
    game.package<Tnt>().boom(origin, {.radius = 3, .damage_radius = 6, .explode_center = true});

    EXPECT_EQ(golem->hp(), 10);
    EXPECT_EQ(golem->velocity(), Vec3{});
    EXPECT_EQ(sheep->hp(), 30 - 12);
    EXPECT_GT(sheep->velocity().x, 10);
    // At distance 0 the loss is that of distance 1: 4 * 6 / 1 is 24. The sheep's 30 let it survive
    // this.
    EXPECT_EQ(centered->hp(), 30 - 24);
    EXPECT_EQ(centered->velocity(), Vec3{}) << "no push, not even a random one, from where it stands";
    bool has_keepsake = false;
    for (const ObjectRef& object : game.entities(DroppedItem::name)) {
        const ItemStack& item = object.as<DroppedItem>()->item();
        has_keepsake |= item.wear() == 777 && item.meta.get_string("description") == "Golem's pick";
    }
    EXPECT_TRUE(has_keepsake);
}

}  // namespace
}  // namespace tessalune::tnt
