/*
 * Covers the shelf, the washing place, the mats and the furniture recipes. The shelf is followed
 * through a full round: Ann places it, moves stacks in and out, and reads its infotext, which goes
 * together with whether it can be dug. Its form is checked as text, and the washing place by the
 * answer Bob gets in chat for what lies below it.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

using Furniture = CottagesTest;

TEST_F(Furniture, ShelfTellsWhetherItIsInUse) {
    ann.place("cottages:shelf", spot);
    // Reads the metadata afresh at each call, since the text changes with the contents.
    const auto info = [&] { return game.meta(spot).get_string("infotext"); };
    EXPECT_EQ(info(), "open storage shelf");
    EXPECT_EQ(inventory(spot).size("main"), 24);
    ann->inventory.set_stack("main", 1, ItemStack("default:apple 5"));
    // Two stacks are needed to show that taking out the first leaves the shelf in use and only the
    // second empties it.
    ann->inventory.set_stack("main", 2, ItemStack("default:stick 5"));
    ann.transfer(own_slot("main", 1), node_slot(spot, "main", 0));
    ann.transfer(own_slot("main", 2), node_slot(spot, "main", 1));
    EXPECT_EQ(info(), "open storage shelf (in use)");
    ann.wield("default:axe_steel");
    // A shelf with contents refuses to be dug, so its stacks cannot be lost with it; the same axe
    // succeeds once it is empty.
    EXPECT_FALSE(ann.dig(spot));
    ann.transfer(node_slot(spot, "main", 0), own_slot("main", 1));
    EXPECT_EQ(info(), "open storage shelf (in use)");
    ann.transfer(node_slot(spot, "main", 1), own_slot("main", 2));
    EXPECT_EQ(info(), "open storage shelf (empty)");
    EXPECT_TRUE(ann.dig(spot));
}

TEST_F(Furniture, AShelfsFormShowsItsOwnListRingedWithThePlayers) {
    // Two shelves, one at a negative coordinate: each form names only its own node, in the list as it is and
    // in the ring with its commas escaped.
    const Pos other = spot + Pos{2, 0, -1};
    for (const Pos at : {spot, other}) {
        ann.place("cottages:shelf", at);
    }
    for (const auto& [at, not_at] : {std::pair{spot, other}, std::pair{other, spot}}) {
        const std::string form = game.meta(at).get_string("formspec");
        const std::string plain = fmt::format("nodemeta:{},{},{}", at.x, at.y, at.z);
        // In the C++ literal a doubled backslash is one character, so the second shelf reads
        // nodemeta:2\,0\,-1 here.
        const std::string escaped = fmt::format("nodemeta:{}\\,{}\\,{}", at.x, at.y, at.z);
        EXPECT_THAT(form, ::testing::StartsWith("size[8,8]"));
        // Eight columns by three rows show exactly the 24 slots of the shelf.
        EXPECT_THAT(form, ::testing::HasSubstr("list[" + plain + ";main;0,0;8,3;0]"));
        EXPECT_THAT(form,
                    ::testing::HasSubstr("list_ring[" + escaped + ";main]list_ring[current_player;main]"));
        // The trailing 8 is the index of the first slot shown, so this part of the player's list
        // leaves out slots 0 to 7.
        EXPECT_THAT(form, ::testing::HasSubstr("list[current_player;main;0,5.08;8,3;8]"));
        // The x coordinate is enough to tell the two apart, as they are 0 and 2 and neither number
        // begins with the other.
        EXPECT_THAT(form, ::testing::Not(::testing::HasSubstr(fmt::format("nodemeta:{}", not_at.x))));
    }
}

// Both still and flowing water count, but river water is refused just as stone is.
TEST_F(Furniture, WashingPlaceNeedsWaterBelow) {
    for (const auto& [below, answer] : std::vector<std::pair<std::string, std::string>>{
             {"default:water_source", "You feel much cleaner after some washing."},
             {"default:water_flowing", "You feel much cleaner after some washing."},
             {"default:river_water_source",
              "Sorry. This washing place is out of water. Please place it above water!"},
             {"default:stone", "Sorry. This washing place is out of water. Please place it above water!"},
         }) {
        game.set_node(spot.below(), below);
        game.set_node(spot, "cottages:washing");
        // The apples show that the washing place handles the click itself: the held stack must
        // come back with all three.
        bob.wield("default:apple 3");
        bob.click(spot);
        EXPECT_EQ(bob.chat_lines.back(), answer) << below;
        EXPECT_EQ(bob->wielded_item(), "default:apple 3");
    }
}

TEST_F(Furniture, PlainMatsCanBeWalkedThroughButNotMatsWithPillows) {
    EXPECT_FALSE(game->content.node("cottages:sleeping_mat").walkable);
    EXPECT_TRUE(game->content.node("cottages:sleeping_mat_head").walkable);
    EXPECT_FALSE(game->content.node("cottages:table").on_rightclick) << "without an outside workbench";
}

TEST_F(Furniture, IsCraftedFromTheAdaptedIngredients) {
    const std::string wool = "wool:white", wood = "default:wood", stick = "default:stick";
    EXPECT_EQ(game.craft({{wool, "", ""}, {wood, "", ""}, {stick, "", ""}}), "cottages:bed_foot");
    // The head takes the foot's column of wool, wood and stick plus one more stick beside the
    // wood, which keeps the two recipes apart.
    EXPECT_EQ(game.craft({{"", "", wool}, {"", stick, wood}, {"", "", stick}}), "cottages:bed_head");
    EXPECT_EQ(game.craft({{"cottages:wool_tent", "cottages:straw_mat", "cottages:straw_mat"}}),
              "cottages:sleeping_mat 3");
    EXPECT_EQ(game.craft({{"", wood, ""}, {stick, "", stick}}), "cottages:bench");
    EXPECT_EQ(game.craft({{stick}, {"default:clay"}}), "cottages:washing 2");
}

}  // namespace
}  // namespace tessalune
