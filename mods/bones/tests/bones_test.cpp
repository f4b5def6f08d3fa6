/*
 * Plays out deaths in a small simulated world and checks where the belongings end up, who may take
 * them and when they become common property. The fixture gives ann three stacks on a stone floor
 * and keeps bob as the stranger; most tests start with die() and then look at the node, its
 * metadata, the ground or the log. Tests that let her die again respawn her, put her back at the
 * spot and hand her new items first, because death has emptied her lists.
 */
#include "mods/bones/bones.h"

#include "mods/common/callbacks.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

constexpr Pos spot{0, 0, 0};

struct Bones : testing::Test {
    // The body runs after the members below are initialised, so ann has already joined when she is
    // given her items. They come to 10 + 3 + 2 = 15, spread over both lists that death empties.
    explicit Bones(std::vector<std::string> settings = {})
        : game({.settings = std::move(settings), .multiplayer = true}) {
        game.fill({{-3, -1, -3}, {3, -1, 3}}, "default:stone");
        ann->inventory.set_stack("main", 0, "default:dirt 10");
        ann->inventory.set_stack("main", 5, "default:torch 3");
        ann->inventory.set_stack("craft", 4, "default:stick 2");
    }

    void die() { ann->set_hp(0); }
    std::vector<ItemStack> in_bones(Pos pos = spot) { return game.meta(pos).inventory.list("main"); }
    int items_in_bones(Pos pos = spot) {
        int count = 0;
        for (const ItemStack& stack : in_bones(pos)) {
            count += stack.count();
        }
        return count;
    }
    /// The seconds until the bones at the spot have no owner any more, counted in whole ticks.
    double time_until_shared() {
        double waited = 0;
        // The limit of 3000 seconds keeps the loop finite if the owner is never erased. Each step
        // is as long as one tick of the bones' timer.
        while (!game.meta(spot).get_string("owner").empty() && waited < 3000) {
            game.step(10);
            waited += 10;
        }
        return waited;
    }

    // Has to stay above ann and bob, whose initialisers call join on it.
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0.2, 0});
    SimulatedPlayer& bob = game.join("bob", Vec3{2, 0, 0});
};

TEST_F(Bones, ADeadPlayersBelongingsLieInTheirBones) {
    game->settings.set("bones_position_message", "true");
    ann.look({1, 0, 0});
    die();
    EXPECT_EQ(game.node(spot).name(), "bones:bones");
    // Looking along positive x gives facedir 1, so the bones face the way the player looked.
    EXPECT_EQ(game.node(spot).param2, 1);
    EXPECT_EQ(items_in_bones(), 15);
    // The list is returned with its empty slots, hence 32 entries for three stacks.
    EXPECT_EQ(in_bones().size(), 32);
    EXPECT_TRUE(ann->inventory.is_empty("main"));
    EXPECT_TRUE(ann->inventory.is_empty("craft"));
    EXPECT_EQ(game.meta(spot).get_string("owner"), "ann");
    EXPECT_EQ(plain_text(game.meta(spot).get_string("infotext")), "ann's fresh bones");
    EXPECT_TRUE(game->world.is_timer_started(spot));
    EXPECT_TRUE(game.logged("ann dies at (0,0,0). Bones placed"));
    EXPECT_EQ(ann.chat_lines.back(), "ann died at (0,0,0), and bones were placed.");
}

TEST_F(Bones, KeptDroppedOrNotThereAtAll) {
    struct Case {
        std::string mode;
        bool is_creative;
        std::string log;
        int left_with_player, dropped;
    };
    const Case cases[] = {
        {"keep", false, "No bones placed", 15, 0},
        {"bones", true, "No bones placed", 15, 0},
        {"drop", false, "Inventory dropped", 0, 15},
    };
    for (const auto& [mode, is_creative, log, left_with_player, dropped] : cases) {
        // Settings go in when a world is made, so each case builds its own and leaves the
        // fixture's alone. The pair "x=y" merely fills the place where creative mode is not
        // wanted.
        TestWorld world({.settings = {"bones_mode=" + mode, is_creative ? "creative_mode=true" : "x=y"}});
        auto& cat = world.join("cat", Vec3{0, 0, 0});
        cat->inventory.set_list("main", {"default:dirt 10", "default:torch 5"});
        cat->set_hp(0);
        EXPECT_EQ(cat.count("default:dirt") + cat.count("default:torch"), left_with_player) << mode;
        EXPECT_EQ(world.dropped("default:dirt") + world.dropped("default:torch"), dropped) << mode;
        // Dropped belongings come with one bones item; keeping them yields none.
        EXPECT_EQ(world.dropped("bones:bones"), dropped > 0 ? 1 : 0) << mode;
        EXPECT_FALSE(world.node(spot).is("bones:bones")) << mode;
        EXPECT_TRUE(world.logged("cat dies at (0,0,0). " + log)) << mode;
    }
}

// Both lists must be cleared, as a single stack in either would be enough for bones.
TEST_F(Bones, NothingToLeaveLeavesNoBones) {
    ann->inventory.set_list("main", {});
    ann->inventory.set_list("craft", {});
    die();
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_TRUE(game.logged("ann dies at (0,0,0). No bones placed"));
}

TEST_F(Bones, BonesFindRoomInWaterOrBesideAWallElseEverythingIsDropped) {
    // Water is replaced directly, so these bones stand at the spot itself.
    game.set_node(spot, "default:water_source");
    die();
    EXPECT_EQ(game.node(spot).name(), "bones:bones");

    ann.respawn();
    ann->set_position({0, 0.2, 0});
    // Stone is not replaceable, but there is air next to it, so the bones move aside by one node.
    game.set_node(spot, "default:stone");
    ann->inventory.set_stack("main", 0, "default:dirt 10");
    die();
    const std::optional<Pos> beside = game->world.find_node_near(spot, 1, "bones:bones");
    ASSERT_TRUE(beside);
    EXPECT_EQ(items_in_bones(*beside), 10);

    ann.respawn();
    ann->set_position({0, 0.2, 0});
    // Fills every place within a distance of 1, including the bones from the death before, so no
    // air is left to fall back on.
    game.fill({{-1, -1, -1}, {1, 1, 1}}, "default:stone");
    ann->inventory.set_stack("main", 0, "default:dirt 10");
    die();
    EXPECT_EQ(game.dropped("default:dirt"), 10);
    EXPECT_EQ(game.dropped("bones:bones"), 1);
}

TEST_F(Bones, OnlyTheOwnerTakesAndTheLastTakeLeavesTheBonesItem) {
    die();
    EXPECT_EQ(bob.transfer(node_slot(spot, "main", 0), own_slot("main", 0)), 0);
    EXPECT_EQ(bob.dig(spot), std::nullopt);

    ann.respawn();
    ann->set_position({1, 0, 0});
    ann->inventory.set_stack("main", 0, "default:cobble");
    EXPECT_EQ(ann.transfer(own_slot("main", 0), node_slot(spot, "main", 5)), 0);
    // The three stacks lie in slots 0 to 2 in the order they were added. Taking the third empties
    // the bones, which removes the node and hands ann its item.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_GT(ann.transfer(node_slot(spot, "main", slot), own_slot("main", 10 + slot)), 0);
    }
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_EQ(ann.count("bones:bones"), 1);
    EXPECT_EQ(ann.count("default:dirt"), 10);

    // Bones that anybody placed are nobody's, and hold nothing to take.
    bob.place("bones:bones", spot);
    EXPECT_NE(bob.dig(spot), std::nullopt);
}

TEST_F(Bones, APunchTakesWhatFitsUpToTheFirstStackThatDoesNot) {
    die();
    ann.respawn();
    ann->set_position({1, 0, 0});
    // Room for the dirt alone.
    std::vector<ItemStack> full(32, ItemStack("default:cobble 99"));
    // The dirt takes the only free slot, so the torches stop the punch and 3 + 2 = 5 items stay
    // behind. The sticks are not tried.
    full[31] = {};
    ann->inventory.set_list("main", full);
    ann.punch(spot);
    EXPECT_EQ(ann.count("default:dirt"), 10);
    EXPECT_EQ(items_in_bones(), 5);
    EXPECT_EQ(game.node(spot).name(), "bones:bones");

    ann->inventory.set_list("main", {});
    ann.punch(spot);
    EXPECT_TRUE(game.node(spot).is_air());
    EXPECT_EQ(ann.count("default:torch"), 3);
    EXPECT_EQ(ann.count("bones:bones"), 1);
}

TEST_F(Bones, ExplosionsLeaveThemAlone) {
    die();
    // Calls the blast handler directly; an empty result means that the blast yields no drops.
    EXPECT_TRUE((*game.node(spot).def().find<OnBlast>())(spot, 1).empty());
    EXPECT_EQ(items_in_bones(), 15);
}

TEST_F(Bones, FreshBonesBecomeAnybodysAfterTwentyMinutesOrFiveWhereProtected) {
    die();
    EXPECT_EQ(time_until_shared(), 1200);
    EXPECT_EQ(plain_text(game.meta(spot).get_string("infotext")), "ann's old bones");
    EXPECT_FALSE(game->world.is_timer_started(spot));
    // With the owner erased, the same take that bob is refused on fresh bones goes through.
    EXPECT_GT(bob.transfer(node_slot(spot, "main", 0), own_slot("main", 0)), 0);

    // The spot must be air again: protected against ann, anything else there would be refused,
    // while air is accepted before protection is asked about.
    game.set_node(spot, "air");
    game.protect({spot, spot}, "bob");
    ann.respawn();
    ann->set_position({0, 0.2, 0});
    ann->inventory.set_stack("main", 0, "default:dirt");
    die();
    // The clock starts at 1200 - 300 = 900, so 30 ticks of 10 seconds remain.
    EXPECT_EQ(game.meta(spot).get_int("time"), 900);
    EXPECT_EQ(time_until_shared(), 300);
}

struct BonesNeverShared : Bones {
    BonesNeverShared() : Bones({"share_bones_time=0"}) {}
};

// Without a timer nothing can erase the owner, so its absence stands in for waiting.
TEST_F(BonesNeverShared, StayTheOwnersForEver) {
    die();
    EXPECT_EQ(plain_text(game.meta(spot).get_string("infotext")), "ann's bones");
    EXPECT_FALSE(game->world.is_timer_started(spot));
}

}  // namespace
}  // namespace tessalune
