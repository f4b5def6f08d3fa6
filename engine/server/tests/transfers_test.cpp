/*
 * Plays a client against a small world: Ann joins three nodes from where the box is set, and the
 * tests hold what each move or submit returns against the stacks, metadata and forms it leaves. A
 * transfer gives the number of items moved, so a refusal shows as 0. Each test starts from a new
 * fixture.
 */
#include "engine/server/tests/small_world.h"

namespace tessalune {
namespace {

constexpr Pos box{};

struct TransfersTest : testing::Test {
    TransfersTest() { game.set_node(box, "kit:box"); }

    SmallWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 3});
    Inventory& pockets = ann->inventory;
};

TEST_F(TransfersTest, HooksLimitWhatPassesAndASwapNeedsLeaveBothWays) {
    pockets.set_list("main", {"kit:clay 30", "kit:sand 5", "kit:rock 5"});
    // Of 30 clay the box takes 10, and 20 stay behind. Moving those 10 onto the sand would be a
    // swap and gives 0; onto the rock it passes, so the box holds the rock and the clay is 20 + 10
    // = 30 again.
    EXPECT_EQ(ann.transfer(own_slot("main", 0), node_slot(box, "shown", 0)), 10);
    EXPECT_EQ(ann.transfer(node_slot(box, "shown", 0), own_slot("main", 1)), 0);
    EXPECT_EQ(ann.transfer(node_slot(box, "shown", 0), own_slot("main", 2)), 10);
    EXPECT_EQ(game.meta(box).inventory.stack("shown", 0), "kit:rock 5");
    EXPECT_EQ(ann.count("kit:clay"), 30);
}

TEST_F(TransfersTest, OnlyWhatAnOpenFormShowsWithinReachCanBeTouched) {
    ann.wield("kit:clay 5");
    pockets.set_size("hand", 1);
    game->detached.create("bobs", {}, "bob").set_size("main", 1);
    EXPECT_EQ(game->input.transfer(ann.player(), own_slot("main", 0), node_slot(box, "shown", 0), 0), 0);
    for (const SlotAddress& target :
         {node_slot(box, "hidden", 0), node_slot(box, "shown", 2), own_slot("main", -1), own_slot("hand", 0),
          own_slot("craftpreview", 0), own_slot("craftresult", 0), detached_slot("bobs", "main", 0)}) {
        EXPECT_EQ(ann.transfer(own_slot("main", 0), target), 0) << target.list.list;
    }
    ann.move_to({0, 0, 20});
    EXPECT_EQ(ann.transfer(own_slot("main", 0), node_slot(box, "shown", 0)), 0);
    EXPECT_EQ(ann.count("kit:clay"), 5);
}

TEST_F(TransfersTest, CraftingStopsWhenTheSlotIsFullAndNothingIsLeftInTheHand) {
    pockets.set_stack("craft", 4, "kit:clay 40");
    pockets.set_stack("main", 0, "kit:rock 90");
    // One craft turns one clay into four rock. From 90, two crafts reach 98 and a third finds no
    // room, hence 8 although 99 were asked for; one more fills the result slot, so 90 + 8 + 4 =
    // 102 and 40 - 3 = 37.
    EXPECT_EQ(ann.transfer(own_slot("craftpreview", 0), own_slot("main", 0), 99), 8);
    EXPECT_EQ(ann.transfer(own_slot("craftpreview", 0), own_slot("craftresult", 0)), 4);
    ann.submit({{"quit", "true"}});
    EXPECT_EQ(ann.count("kit:rock"), 102);
    EXPECT_EQ(pockets.stack("craft", 4), "kit:clay 37");
}

TEST_F(TransfersTest, ANodesFormFollowsItsMetadataAndEscapesIt) {
    ann.submit({{"note", "too early"}});
    EXPECT_FALSE(game.meta(box).has("note"));

    ann.click(box);
    ann.submit({{"note", "a]b"}});
    game.step();
    EXPECT_THAT(ann.form(), testing::HasSubstr("a\\]b"));

    game.set_node(box, "air");
    game.step();
    EXPECT_EQ(ann.form(), "");
}

TEST_F(TransfersTest, AFormsHandlersLearnOfEveryClosing) {
    std::vector<std::string> closed;
    game->players.on_receive_fields.add([&](Player& player, const std::string& name, const Fields&) {
        closed.push_back(name);
        if (name == "second") {
            // Shown while the closing of "second" is being handled, this form must outlast that
            // closing, since leaving has to report it in turn.
            player.show_form("answer", Form({1, 1}));
        }
        return true;
    });
    ann->show_form("first", Form({1, 1}));
    ann->show_form("second", Form({1, 1}));
    game->input.submit(ann.player(), "first", {});
    ann.submit({{"quit", "true"}});
    game.leave(ann);
    EXPECT_THAT(closed, testing::ElementsAre("first", "second", "answer"));
}

}  // namespace
}  // namespace tessalune
