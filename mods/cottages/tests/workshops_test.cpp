/*
 * Exercises the threshing floor and the hand mill by filling their inventories directly, punching
 * them and weighing what went in against what came out. The amount per punch is random, so the
 * tests check ranges and balances, or pin the range to a single number. ann places the workshops
 * and owns them while bob does the punching, which separates working a machine from reaching into
 * it. Transfers, digging and the infotext show the ownership rules.
 */
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

struct Threshing : CottagesTest {
    // The floor is ann's and still private, yet bob's punches work: turning wheat into straw asks
    // for a stick, not for ownership.
    Threshing() {
        ann.place("cottages:threshing_floor", spot);
        bob.wield("default:stick");
    }
    // Texts come out in the order of the element ids. The indices used below match the order in
    // which show_turn adds its elements: four pictures, then the wheat left, the straw and the
    // seeds.
    std::vector<std::string> hud_texts(SimulatedPlayer& player) {
        std::vector<std::string> texts;
        for (const auto& [id, element] : player->hud->elements) {
            texts.push_back(element.text);
        }
        return texts;
    }
};

TEST_F(Threshing, TurnsWheatIntoAsMuchStrawAndAsManySeeds) {
    // Uses the second slot to show that wheat counts wherever it lies. Five is below the least
    // amount per punch, so a single punch takes it all.
    inventory(spot).set_stack("harvest", 1, ItemStack("farming:wheat 5"));
    bob.punch(spot);
    EXPECT_TRUE(inventory(spot).is_empty("harvest"));
    EXPECT_EQ(inventory(spot).stack("straw", 0), "cottages:straw_mat 5");
    EXPECT_EQ(inventory(spot).stack("seeds", 0), "farming:seed_wheat 5");
    const std::vector<std::string> shown = hud_texts(bob);
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[1], "cottages_junglewood.png") << "no wheat left to show";
    EXPECT_EQ(shown[4], "0");
    EXPECT_EQ(shown[5], "+ 5 straw");
    EXPECT_EQ(shown[6], "+ 5 seeds");
    // Just past the two seconds for which the picture is shown.
    game.step(2.1);
    EXPECT_TRUE(hud_texts(bob).empty());
}

TEST_F(Threshing, ThreshesTenToFortyAtAPunch) {
    inventory(spot).set_stack("harvest", 0, ItemStack("farming:wheat 99"));
    inventory(spot).set_stack("harvest", 1, ItemStack("farming:wheat 1"));
    bob.punch(spot);
    int left = 0;
    for (const ItemStack& stack : inventory(spot).list("harvest")) {
        left += stack.count();
    }
    // Of 100 wheat a punch takes 10 to 40, which leaves 60 to 90. Both slots are summed because
    // the wheat may be taken from either.
    EXPECT_GE(left, 60);
    EXPECT_LE(left, 90);
    EXPECT_EQ(hud_texts(bob)[4], std::to_string(left));
    // At most 40 straw mats are made, so the first slot holds the whole yield.
    EXPECT_EQ(inventory(spot).stack("straw", 0).count(), 100 - left);
}

TEST_F(Threshing, NeedsAStickAndNothingButWheatAndRoomForAll) {
    inventory(spot).set_stack("harvest", 0, ItemStack("farming:wheat 10"));
    for (const std::string_view tool : {"", "default:pick_steel"}) {
        bob.wield(std::string(tool));
        bob.punch(spot);
        EXPECT_EQ(inventory(spot).stack("harvest", 0), "farming:wheat 10");
    }
    bob.wield("default:stick");
    // A single foreign item blocks the punch, although ten wheat lie beside it.
    inventory(spot).set_stack("harvest", 1, ItemStack("farming:seed_wheat"));
    bob.punch(spot);
    EXPECT_EQ(inventory(spot).stack("harvest", 0), "farming:wheat 10");

    inventory(spot).set_stack("harvest", 1, {});
    // Blocks the straw slots only. The seeds would still fit, but they must not be handed out
    // alone.
    for (int slot = 0; slot < 4; ++slot) {
        inventory(spot).set_stack("straw", slot, ItemStack("default:dirt 99"));
    }
    bob.punch(spot);
    EXPECT_EQ(inventory(spot).stack("harvest", 0), "farming:wheat 10");
    EXPECT_TRUE(inventory(spot).is_empty("seeds"));
    EXPECT_TRUE(hud_texts(bob).empty()) << "nothing threshed, so nothing is shown";
}

TEST_F(Threshing, OwnerAloneReachesInUntilTheyMakeItPublic) {
    EXPECT_EQ(game.meta(spot).get_string("infotext"), "Private threshing floor (owned by ann)");
    EXPECT_EQ(game.meta(spot).get_string("public"), "private");
    bob->inventory.set_stack("main", 1, ItemStack("farming:wheat 3"));
    ann->inventory.set_stack("main", 1, ItemStack("farming:wheat 3"));
    ann->inventory.set_stack("main", 2, ItemStack("default:dirt 3"));
    // Three refusals for three reasons: bob is not the owner, dirt is not wheat, and straw is an
    // output that nobody fills by hand.
    EXPECT_EQ(bob.transfer(own_slot("main", 1), node_slot(spot, "harvest", 0)), 0);
    EXPECT_EQ(ann.transfer(own_slot("main", 2), node_slot(spot, "harvest", 0)), 0);
    EXPECT_EQ(ann.transfer(own_slot("main", 1), node_slot(spot, "straw", 0)), 0);
    EXPECT_EQ(ann.transfer(own_slot("main", 1), node_slot(spot, "harvest", 0)), 3);

    ann.click(spot);
    ann.submit({{"public", "Public?"}});
    EXPECT_EQ(game.meta(spot).get_string("infotext"), "Public threshing floor (owned by ann)");
    EXPECT_EQ(bob.transfer(own_slot("main", 1), node_slot(spot, "harvest", 1)), 3);
    EXPECT_EQ(bob.transfer(node_slot(spot, "harvest", 1), own_slot("main", 1)), 3);

    bob.wield("default:axe_steel");
    EXPECT_FALSE(bob.dig(spot)) << "public, but not bob's";
    // Empties the floor so that the second refusal rests on ownership alone and not on the wheat
    // inside.
    inventory(spot).set_stack("harvest", 0, {});
    EXPECT_FALSE(bob.dig(spot));
    ann.wield("default:axe_steel");
    EXPECT_TRUE(ann.dig(spot));

    // Set without a placer, the floor has no owner, so it is public and bob may dig it.
    game.set_node(spot, "cottages:threshing_floor");
    EXPECT_EQ(game.meta(spot).get_string("infotext"), "Public threshing floor");
    EXPECT_TRUE(bob.dig(spot)) << "nobody's";
}

struct HandMill : CottagesTest {
    HandMill() { ann.place("cottages:handmill", spot); }
};

TEST_F(HandMill, GrindsAFewSeedsAtATurnAndTurnsWithIt) {
    inventory(spot).set_stack("seeds", 0, ItemStack("farming:seed_wheat 99"));
    int param2 = game.node(spot).param2;
    int left = 99;
    // Four turns of at most 21 use no more than 84 of the 99 seeds, so some are left after each
    // turn and the message with the count applies throughout.
    for (int turn = 0; turn < 4; ++turn) {
        bob.punch(spot);
        const int now_left = inventory(spot).stack("seeds", 0).count();
        EXPECT_GE(left - now_left, 1);
        EXPECT_LE(left - now_left, 21);
        left = now_left;
        // The mill turns through four directions and wraps, so 3 is followed by 0.
        EXPECT_EQ(game.node(spot).param2, (param2 + 1) % 4);
        param2 = game.node(spot).param2;
        EXPECT_EQ(bob.chat_lines.back(), fmt::format("You have ground a Wheat Seed ({} are left).", left));
    }
    int flour = 0;
    for (const ItemStack& stack : inventory(spot).list("flour")) {
        flour += stack.count();
    }
    // Flour is summed over its slots and must equal the seeds used, one for one.
    EXPECT_EQ(flour, 99 - left);
    EXPECT_EQ(game.meta(spot).get_string("owner"), "ann") << "a turn keeps the metadata";

    inventory(spot).set_stack("seeds", 0, ItemStack("farming:seed_wheat 1"));
    // Clears the flour so that the last seed is sure to find room.
    inventory(spot).set_list("flour", {});
    bob.punch(spot);
    EXPECT_EQ(bob.chat_lines.back(), "You have ground the last Wheat Seed.");
}

TEST_F(HandMill, SaysNothingHappensToWhatItDoesNotGrind) {
    // Writes the dirt straight into the slot, past the transfer rule that refuses it at the end of
    // this test.
    inventory(spot).set_stack("seeds", 0, ItemStack("default:dirt 4"));
    const int param2 = game.node(spot).param2;
    bob.punch(spot);
    EXPECT_EQ(bob.chat_lines.back(), "Nothing happens...");
    EXPECT_EQ(inventory(spot).stack("seeds", 0), "default:dirt 4");
    EXPECT_EQ(game.node(spot).param2, param2);
    ann->inventory.set_stack("main", 1, ItemStack("default:dirt 4"));
    EXPECT_EQ(ann.transfer(own_slot("main", 1), node_slot(spot, "seeds", 0)), 0);
}

TEST_F(HandMill, MakesTheProductsCountForEachItemGround) {
    cottages.handmill_product["farming:seed_wheat"] = "farming:flour 2";
    inventory(spot).set_stack("seeds", 0, ItemStack("farming:seed_wheat 3"));
    // Equal limits take chance out of the turn. Only three seeds are there for the five allowed,
    // so three are ground into 3 × 2 = 6 flour.
    cottages.handmill_min_per_turn = 5;
    cottages.handmill_max_per_turn = 5;
    bob.punch(spot);
    EXPECT_EQ(inventory(spot).stack("flour", 0), "farming:flour 6");
    EXPECT_TRUE(inventory(spot).is_empty("seeds"));
}

TEST(CottagesWorkshops, AreCraftedFromTheAdaptedIngredients) {
    TestWorld game;
    const std::string jungle = "default:junglewood", stone = "default:stone";
    EXPECT_EQ(game.craft({{jungle, "default:chest_locked", jungle}, {jungle, stone, jungle}}),
              "cottages:threshing_floor");
    // The empty strings keep the column positions: the stone and the ingot must line up for the
    // pattern to match.
    EXPECT_EQ(game.craft({{"default:stick", stone, ""}, {"", "default:steel_ingot", ""}, {"", stone, ""}}),
              "cottages:handmill");
}

}  // namespace
}  // namespace tessalune
