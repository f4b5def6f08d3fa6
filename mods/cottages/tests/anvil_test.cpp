/*
 * Exercises the anvil through two simulated players: what a punch repairs and costs, which items
 * and people its two slots accept, when it can be dug up, and its recipes. The fixture gives the
 * anvil to ann and a hammer to bob, so bob stands for a stranger. Permissions are tested with
 * `transfer` and `dig`, which act as a player, while `set_stack` writes into an inventory directly
 * to prepare a case.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

// Name, count and wear; 65535 is the highest value that 16 bits hold, a tool about to break.
constexpr std::string_view worn_out_pick = "default:pick_steel 1 65535";

// Placing the node, rather than setting it, is what makes ann its owner. Bob's hammer lies in slot
// 0 of his main list, so the tests put further items into slots from 1 on.
struct Anvil : CottagesTest {
    Anvil() {
        ann.place("cottages:anvil", spot);
        bob.wield("cottages:hammer");
    }
    // Copies the elements in the order of the player's container; the repair test reads them by
    // position.
    std::vector<HudElement> hud(SimulatedPlayer& player) {
        std::vector<HudElement> elements;
        for (const auto& [id, element] : player->hud->elements) {
            elements.push_back(element);
        }
        return elements;
    }
};

TEST_F(Anvil, BelongsToItsPlacerAndRepairsForAnybodyWithAHammer) {
    EXPECT_EQ(game.meta(spot).get_string("owner"), "ann");
    EXPECT_EQ(game.meta(spot).get_string("infotext"), "Anvil (owned by ann)");
    inventory(spot).set_stack("input", 0, ItemStack(worn_out_pick));

    bob.punch(spot);
    const std::vector<HudElement> shown = hud(bob);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "default_tool_steelpick.png");
    EXPECT_EQ(shown[1].number, 40);
    EXPECT_EQ(shown[2].number, 0) << "the condition before this punch's repair";
    EXPECT_EQ(inventory(spot).stack("input", 0).wear(), 65535 - 5000);
    EXPECT_EQ(bob->wielded_item().wear(), 100);
    game.step(2.1);
    EXPECT_TRUE(hud(bob).empty());

    // Punches 2 to 14. Thirteen repairs of 5000 leave 535, which the fourteenth takes to 0 and not
    // below; the hammer wears by 100 each time, 1400 in all.
    for (int punch = 2; punch <= 14; ++punch) {
        bob.punch(spot);
    }
    EXPECT_EQ(inventory(spot).stack("input", 0).wear(), 0);
    EXPECT_EQ(bob->wielded_item().wear(), 1400);
    game.step(2.1);

    // Nothing is left to repair, so this punch costs the hammer nothing.
    bob.punch(spot);
    EXPECT_EQ(hud(bob).size(), 1u) << "a whole tool shows without bars";
    EXPECT_EQ(bob->wielded_item().wear(), 1400);

    bob.wield("default:stick");
    inventory(spot).set_stack("input", 0, ItemStack(worn_out_pick));
    bob.punch(spot);
    EXPECT_EQ(inventory(spot).stack("input", 0).wear(), 65535);
}

TEST_F(Anvil, TakesOnlyWornToolsAsWorkpieces) {
    ann->inventory.set_stack("main", 1, ItemStack("default:pick_steel"));
    ann->inventory.set_stack("main", 2, ItemStack("default:dirt 5"));
    // A wear of 300 is slight, but enough to count as damaged.
    ann->inventory.set_stack("main", 3, ItemStack("default:pick_steel 1 300"));
    EXPECT_EQ(ann.transfer(own_slot("main", 1), node_slot(spot, "input", 0)), 0);
    EXPECT_EQ(ann.chat_lines.back(), "The workpiece slot is for damaged tools only.");
    EXPECT_EQ(ann.transfer(own_slot("main", 2), node_slot(spot, "input", 0)), 0);
    EXPECT_EQ(ann.transfer(own_slot("main", 3), node_slot(spot, "input", 0)), 1);
}

TEST_F(Anvil, KeepsItsHammerSlotForItsOwnerAndOnlyForAHammer) {
    bob->inventory.set_stack("main", 1, ItemStack(worn_out_pick));
    ASSERT_EQ(bob.transfer(own_slot("main", 1), node_slot(spot, "input", 0)), 1);
    // A stranger may not move the workpiece where they could not take it back from.
    EXPECT_EQ(bob.transfer(node_slot(spot, "input", 0), node_slot(spot, "hammer", 0)), 0);
    // Ann may use this slot, but a pick is no hammer.
    EXPECT_EQ(ann.transfer(node_slot(spot, "input", 0), node_slot(spot, "hammer", 0)), 0);
    EXPECT_EQ(bob.transfer(own_slot("main", 0), node_slot(spot, "hammer", 0)), 0);

    ann->inventory.set_stack("main", 1, ItemStack("cottages:hammer"));
    EXPECT_EQ(ann.transfer(own_slot("main", 1), node_slot(spot, "hammer", 0)), 1);
    EXPECT_EQ(bob.transfer(node_slot(spot, "hammer", 0), own_slot("main", 2)), 0);
    EXPECT_EQ(bob.transfer(node_slot(spot, "input", 0), own_slot("main", 2)), 1);

    EXPECT_FALSE(bob.dig(spot));
    ann.wield("default:pick_steel");
    EXPECT_FALSE(ann.dig(spot)) << "the hammer still lies in it";
    EXPECT_EQ(ann.transfer(node_slot(spot, "hammer", 0), own_slot("main", 2)), 1);
    // The hammer is out by now, so what still stops bob is that the anvil is ann's.
    EXPECT_FALSE(bob.dig(spot));
    EXPECT_TRUE(ann.dig(spot));
}

TEST_F(Anvil, WithoutOwnerServesEverybodyButItsHammerSlot) {
    // Set without a placer, this second anvil has no owner.
    game.set_node(spot.offset(1, 0, 0), "cottages:anvil");
    const Pos village = spot.offset(1, 0, 0);
    bob->inventory.set_stack("main", 1, ItemStack(worn_out_pick));
    bob->inventory.set_stack("main", 2, ItemStack("cottages:hammer"));
    EXPECT_EQ(bob.transfer(own_slot("main", 2), node_slot(village, "hammer", 0)), 0);
    EXPECT_EQ(bob.transfer(own_slot("main", 1), node_slot(village, "input", 0)), 1);
    EXPECT_EQ(ann.transfer(node_slot(village, "input", 0), node_slot(village, "hammer", 0)), 0);
    EXPECT_EQ(ann.transfer(node_slot(village, "input", 0), own_slot("main", 1)), 1);
    EXPECT_TRUE(bob.dig(village));
}

TEST_F(Anvil, IsCraftedFromSteelAndMakesTheHammer) {
    const std::string steel = "default:steel_ingot";
    EXPECT_EQ(game.craft({{steel, steel, steel}, {"", steel, ""}, {steel, steel, steel}}), "cottages:anvil");
    EXPECT_EQ(game.craft({{steel}, {"cottages:anvil"}, {"default:stick"}}), "cottages:hammer");
}

}  // namespace
}  // namespace tessalune
