/*
 * Checks a furnace's smelting, fuel use, output and protection. Ann loads it through `put`, the
 * same inventory transfer a player makes, and the tests then let time pass by stepping the world
 * or by calling the node's timer with a long interval. Results are read back from the first slot
 * of each list and from the infotext, which gives progress in percent.
 */
#include "mods/default/default.h"
#include "tools/testing/test_world.h"

namespace tessalune::default_ {
namespace {

constexpr Pos furnace{0, 0, 0};

struct FurnaceTest : testing::Test {
    // Runs after the members below are initialized, so `game` already exists here.
    FurnaceTest() { game.set_node(furnace, "default:furnace"); }

    // Returns how many items the furnace accepted, 0 if it refused them. The wielded stack lies in
    // slot 0 of "main", from where it is moved.
    int put(ItemStack stack, const char* list) {
        ann.wield(std::move(stack));
        return ann.transfer(own_slot("main", 0), node_slot(furnace, list, 0));
    }
    ItemStack in(const char* list) { return game.meta(furnace).inventory.stack(list, 0); }
    std::string info() { return plain_text(game.meta(furnace).get_string("infotext")); }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 2});
};

TEST_F(FurnaceTest, SmeltsAndThenBurnsDownWithoutTakingMoreFuel) {
    EXPECT_EQ(info(), "Furnace inactive\n(Item: Empty; Fuel: Empty)");
    EXPECT_EQ(put("default:dirt", "fuel"), 0);
    EXPECT_EQ(put("default:dirt", "dst"), 0);
    EXPECT_EQ(put("default:chest 3", "fuel"), 3);
    EXPECT_EQ(info(), "Furnace is empty");
    put("default:cobble 2", "src");

    // Enough for one second of work: a third of a three-second smelt, hence 33%.
    game.step(1.2);
    EXPECT_EQ(game.node(furnace).name(), "default:furnace_active");
    EXPECT_EQ(info(), "Furnace active\n(Item: 33%; Fuel: 97%)");
    EXPECT_THAT(ann.form(), testing::HasSubstr("lowpart:97"));

    // Outlasts the first chest. Both cobbles are done well before that, so no second chest is lit
    // and two of the three remain.
    game.step(35);
    EXPECT_EQ(in("dst"), "default:stone 2");
    EXPECT_EQ(in("fuel"), "default:chest 2");
    EXPECT_EQ(info(), "Furnace inactive\n(Item: Empty; Fuel: 0%)");
    // With nothing left to do, the timer stops too.
    EXPECT_FALSE(game->world.is_timer_started(furnace));
}

TEST_F(FurnaceTest, CatchesUpAndHoldsItsFireWhileTheOutputIsFull) {
    // Only the first slot can take stone, and only ten more: 89 + 10 = 99. Ten of the 20 cobbles
    // therefore stay behind.
    game.meta(furnace).inventory.set_list(
        "dst", {"default:stone 89", "default:dirt", "default:dirt", "default:dirt"});
    put("default:cobble 20", "src");
    put("default:torch 99", "fuel");
    // Called directly to stand for an hour that passed in one go.
    game.node(furnace).def().on_timer(furnace, 3600.05);
    EXPECT_EQ(in("dst"), "default:stone 99");
    EXPECT_EQ(in("src"), "default:cobble 10");

    game.step(20);
    // Nine torches are gone after the hour and these 20 seconds; the blocked smelt takes no more.
    EXPECT_EQ(in("fuel"), "default:torch 90");
    EXPECT_THAT(info(), testing::HasSubstr("100% (output full)"));

    const std::vector<ItemStack> drops = (*game.node(furnace).def().find<OnBlast>())(furnace, 1);
    // One stack of cobble, one of torches, four output slots and the furnace make 7. The assertion
    // also guards `front` and `back` against an empty list.
    ASSERT_EQ(drops.size(), 7);
    EXPECT_EQ(drops.front(), "default:cobble 10");
    EXPECT_EQ(drops.back(), "default:furnace");
}

TEST_F(FurnaceTest, AnEmptiedBucketGoesToTheOutputOrElseAboveTheFurnace) {
    for (const bool is_output_full : {false, true}) {
        SCOPED_TRACE(is_output_full);
        // A new furnace for each pass, as both expect progress to start from nothing.
        game.set_node(furnace, "default:furnace");
        if (is_output_full) {
            game.meta(furnace).inventory.set_list("dst", std::vector<ItemStack>(4, "default:dirt 99"));
        }
        put("default:cobble", "src");
        put("bucket:bucket_lava", "fuel");
        game.step(1.2);
        EXPECT_TRUE(in("fuel").empty());
        EXPECT_EQ(info(), "Furnace active\n(Item: 33%; Fuel: 99%)");
        // With all four output slots full of dirt, the empty bucket has to drop into the world.
        EXPECT_EQ(game.dropped("bucket:bucket_empty"), is_output_full ? 1 : 0);
        EXPECT_EQ(in("dst"), is_output_full ? "default:dirt 99" : "bucket:bucket_empty");
    }
}

TEST_F(FurnaceTest, ProtectionKeepsOthersOut) {
    // Loaded before the protection, which would refuse it, so that there is something to try to
    // take out.
    put("default:cobble", "src");
    game.protect(Area::around(furnace, 1), "bob");
    EXPECT_EQ(put("default:torch", "fuel"), 0);
    EXPECT_EQ(ann.transfer(node_slot(furnace, "src", 0), own_slot("main", 5)), 0);
}

}  // namespace
}  // namespace tessalune::default_
