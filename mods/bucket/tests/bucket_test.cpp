/*
 * Drives the bucket package through a simulated player who punches and places with buckets at one
 * fixed node, the pool, and then checks the node, the wielded item, the inventory and the log. A
 * small well package is loaded beside it to cover nodes that react to clicks themselves. Each test
 * starts with a fresh world and player from the Buckets fixture.
 */
#include "mods/bucket/bucket.h"

#include "tools/testing/test_world.h"

namespace tessalune::bucket {
namespace {

constexpr Pos pool = {0, 0, 0};

/// Keeps the bucket that it is punched with, and swallows right clicks.
struct Well : Package {
    explicit Well(const Services& services) : Package(services) {
        // The punch handler empties the user's hand. The empty right click handler has its own
        // purpose: its mere presence makes the node take the click, so pour stops before placing.
        content.register_node(
            "well:well", {},
            {
                .on_punch = [](Pos, Node, Actor& user, const PointedThing&) { user.set_wielded_item({}); },
                .on_rightclick = [](Pos, Node, Actor&, ItemStack&, const PointedThing&) {},
            });
    }
};

struct Buckets : testing::Test {
    // A punch with a wielded bucket runs its on_use, so this covers the path through use_empty.
    void scoop(ItemStack buckets, std::string_view node) {
        game.set_node(pool, node);
        ann.wield(std::move(buckets));
        ann.punch(pool);
    }

    TestWorld game{{}, game_with(package_entry<Well>("well"))};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 1, 2});
};

TEST_F(Buckets, TakeOnlySourcesAndLeaveRiversFull) {
    const struct {
        std::string node, neighbor, held, left;
    } cases[] = {
        {"default:water_source", "default:water_source", "bucket:bucket_water", "air"},
        {"default:lava_source", "air", "bucket:bucket_lava", "air"},
        {"default:river_water_source", "air", "bucket:bucket_river_water", "air"},
        {"default:river_water_source", "default:river_water_source", "bucket:bucket_river_water",
         "default:river_water_source"},
        {"default:water_flowing", "air", "bucket:bucket_empty", "default:water_flowing"},
        {"well:well", "air", "", "well:well"},
    };
    for (const auto& [node, neighbor, held, left] : cases) {
        // The neighbour touches the pool only at a corner, which still lies within the distance of
        // 1 that take_liquid searches. It keeps the river source in place but not the ordinary
        // water source.
        game.set_node(pool.offset(1, -1, 1), neighbor);
        scoop("bucket:bucket_empty", node);
        EXPECT_EQ(ann->wielded_item(), held) << node;
        EXPECT_EQ(game.node(pool).name(), left) << node;
    }
}

TEST_F(Buckets, OneOfAStackIsFilledAndStowedOrDropped) {
    scoop("bucket:bucket_empty 5", "default:water_source");
    EXPECT_EQ(ann->wielded_item(), "bucket:bucket_empty 4");
    EXPECT_EQ(ann.count("bucket:bucket_water"), 1);

    // With all 32 slots taken, the filled bucket finds no room and must appear as a dropped item.
    // Five buckets are used because a single one would be filled in place and never need a slot.
    ann->inventory.set_list("main", std::vector<ItemStack>(32, "default:dirt"));
    scoop("bucket:bucket_empty 5", "default:water_source");
    EXPECT_EQ(game.dropped("bucket:bucket_water"), 1);
}

TEST_F(Buckets, PourIntoWhatCanBeBuiltOver) {
    game.set_node(pool, "default:grass_1");
    // The click points above the pool, yet the water replaces the grass itself, because grass can
    // be built over.
    ann.place("bucket:bucket_water", pool.above());
    EXPECT_EQ(game.node(pool).name(), "default:water_source");
    EXPECT_EQ(ann->wielded_item(), "bucket:bucket_empty");

    game.set_node(pool, "well:well");
    ann.place("bucket:bucket_lava", pool.above());
    EXPECT_EQ(ann->wielded_item(), "bucket:bucket_lava");
    // Sneaking bypasses the well's right click, so the same bucket is now poured into the node
    // above it.
    ann.hold({.sneak = true});
    ann.click(pool);
    EXPECT_EQ(game.node(pool.above()).name(), "default:lava_source");
}

TEST_F(Buckets, ProtectionRefusesAndLogs) {
    game.protect(Area::around(pool, 1), "bob");
    scoop("bucket:bucket_empty", "default:water_source");
    EXPECT_EQ(ann->wielded_item(), "bucket:bucket_empty");
    EXPECT_TRUE(
        game.logged("ann tried to take default:water_source at protected position (0,0,0) with a bucket"));

    ItemStack lava = "bucket:bucket_lava";
    // The handler is called directly with a nameless actor, which is logged as a mod. The pointed
    // water can be built over, so the refused position is the pool and not the node above.
    game->content.item(lava.name())
        .on_place(lava, Actor::nobody(), PointedThing::at_node(pool, pool.above()));
    EXPECT_EQ(game.node(pool).name(), "default:water_source");
    EXPECT_TRUE(game.logged("A mod tried to place default:lava_source at protected position (0,0,0)"));
}

TEST_F(Buckets, BurntLavaLeavesItsBucket) {
    // The bucket comes back as a leftover of the burning, after the 60 seconds set with the fuel.
    const CraftResult burnt = game->recipes.burn("bucket:bucket_lava");
    EXPECT_EQ(burnt.time, 60);
    EXPECT_THAT(burnt.left, testing::ElementsAre("bucket:bucket_empty"));
}

}  // namespace
}  // namespace tessalune::bucket
