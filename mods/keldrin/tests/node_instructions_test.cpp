/*
 * Checks the instructions by which a villager works on its surroundings: digging, placing,
 * punching, right-clicking, crafting, moving items and trading. The villager's inventory is a list
 * of item strings in its record, and most tests compare it before and after with the node, chest,
 * player or object on the other side. An instruction that can't be carried out must leave both
 * sides as they were, and the result or the node's name tells that it failed. The trading tests
 * also run the engine's monitor, whose timer renews a casual trader's offers.
 */
#include "engine/objects/objects.h"
#include "mods/keldrin/tests/household.h"

namespace tessalune::keldrin {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;

class NodeInstructions : public HouseTest {
protected:
    NodeInstructions() { mira.running = false; }

    // Adds up the counts of every slot with this item name, so it doesn't matter over how many
    // slots the items are spread.
    int holds(std::string_view item) {
        int count = 0;
        for (const std::string& slot : self.inventory)
            if (get_item_name(slot) == item)
                count += get_item_count(slot);
        return count;
    }
    // Counts dropped items as objects of the world. The radius of 8 around the origin takes in the
    // node at (2,0,0) that the test digs.
    std::size_t items_lying_about() { return game->objects.items_in_radius({0, 0, 0}, 8).size(); }

    Walker& mira = villager({0, -0.5, 0});
    VillagerRecord& self = mira.record;
};

TEST_F(NodeInstructions, DiggingKeepsOneDropOrTheNodeItselfInPlaceOfTheDrops) {
    const Pos wheat{2, 0, 0};
    game.set_node(wheat, "farming:wheat_8");
    run(self, instr::DIG,
        Value::map({{"pos", wheat}, {"add_to_inventory", true}, {"bypass_protection", true}}));
    EXPECT_TRUE(game.node(wheat).is_air());
    // Ripe wheat can yield both wheat and seeds, but the villager keeps one item from the list of
    // drops, whichever it is. Only the sum is certain.
    EXPECT_EQ(holds("farming:wheat") + holds("farming:seed_wheat"), 1);
    EXPECT_TRUE(game.logged("Setting air at pos: (2,0,0)"));

    // A plain name is not a list: the villager keeps the stone itself, and nothing drops to the ground.
    game.set_node(wheat, "default:stone");
    run(self, instr::DIG, Value::map({{"pos", wheat}, {"add_to_inventory", true}}));
    EXPECT_TRUE(game.node(wheat).is_air());
    EXPECT_EQ(holds("default:stone"), 1);
    EXPECT_EQ(holds("default:cobble"), 0);
    // The world runs a step before the count, so that a drop which only appears in that step would
    // be seen too.
    game.step(0.1);
    EXPECT_EQ(items_lying_about(), 0u);

    // Without keeping anything the node's own drops fall where it stood.
    game.set_node(wheat, "default:stone");
    run(self, instr::DIG, Value::map({{"pos", wheat}}));
    game.step(0.1);
    EXPECT_TRUE(game.node(wheat).is_air());
    EXPECT_EQ(items_lying_about(), 1u);
}

TEST_F(NodeInstructions, PlacingTakesFromTheInventoryAsItsSourceSays) {
    const Pos at{2, 0, 0};
    // Clears the node first, so each call starts from air and the returned name alone tells
    // whether anything was placed.
    const auto place = [&](std::string_view source) {
        game.set_node(at, "air");
        run(self, instr::PLACE, Value::map({{"pos", at}, {"node", "default:dirt"}, {"source", source}}));
        return game.node(at).name();
    };
    EXPECT_EQ(place(place_src::take_from_inventory), "air") << "none held";
    // Forced, the dirt is placed although the villager holds none.
    EXPECT_EQ(place(place_src::take_from_inventory_forced), "default:dirt");
    add_item_to_inventory(self, "default:dirt", 2);
    // Takes one of the two pieces of dirt. The forced placing after it takes nothing, so one piece
    // is left both times.
    EXPECT_EQ(place(place_src::take_from_inventory), "default:dirt");
    EXPECT_EQ(holds("default:dirt"), 1);
    EXPECT_EQ(place(place_src::force_place), "default:dirt");
    EXPECT_EQ(holds("default:dirt"), 1);
    // A source that isn't known places nothing; there is no default to fall back on.
    EXPECT_EQ(place("anything else"), "air");
    add_item_to_inventory(self, "default:stick", 1);
    run(self, instr::PLACE,
        Value::map({{"pos", at}, {"node", "default:stick"}, {"source", "take_from_inventory"}}));
    EXPECT_EQ(holds("default:stick"), 1) << "what is no node is neither placed nor taken";

    game.set_node(at, "default:stone");
    run(self, instr::PLACE, Value::map({{"pos", at}, {"node", "default:dirt"}, {"source", "force_place"}}));
    EXPECT_EQ(game.node(at).name(), "default:stone") << "a solid node stays";

    // Land of a player who shares the villager's name is not the villager's.
    game.set_node(at, "air");
    // The protected area is this one node. Even force_place respects it, since force concerns the
    // inventory and not the protection; only bypass_protection gets past.
    game.protect({at, at}, "Mira");
    EXPECT_EQ(place(place_src::force_place), "air");
    run(self, instr::PLACE,
        Value::map(
            {{"pos", at}, {"node", "default:dirt"}, {"source", "force_place"}, {"bypass_protection", true}}));
    EXPECT_EQ(game.node(at).name(), "default:dirt");
}

TEST_F(NodeInstructions, PunchesAndRightClicksReachObjectsAndNodesWithWhatIsPutInTheHand) {
    Villager& tam = *game.spawn("household:npc", Vec3{0, -0.5, 2}).as<Villager>();
    Target& target = *game.spawn("household:target", Vec3{1, -0.5, 2}).as<Target>();
    // An object is passed by its id, as a number, and the instruction has to find the object again
    // from that.
    const auto at_object = [](const ObjectRef& ref) {
        return Value::map({{"type", "object"}, {"ref", double(ref.id())}});
    };
    // Lets two seconds pass before the first punch, for which the target must then be told at
    // least 2.
    game.step(2);
    run(tam.record, "keldrin:punch",
        Value::map({{"pointed_thing", at_object(target.ref())}, {"wielded_item", "default:sword_steel"}}));
    ASSERT_EQ(target.punches.size(), 1u);
    EXPECT_EQ(target.punches[0].by, tam.record.npc_id);
    EXPECT_EQ(target.punches[0].holding, "default:sword_steel");
    EXPECT_GE(target.punches[0].seconds, 2) << "the first punch strikes with full strength";
    EXPECT_EQ(tam.wielded_item().name(), "default:sword_steel") << "the sword stays in its hand";
    game.step(3);
    run(tam.record, "keldrin:punch", Value::map({{"pointed_thing", at_object(target.ref())}}));
    ASSERT_EQ(target.punches.size(), 2u);
    // The punch came 3 seconds after the first. The tolerance of 1 leaves room for how the time is
    // counted in steps.
    EXPECT_NEAR(target.punches[1].seconds, 3, 1) << "the seconds since the last punch";

    // Read before the punch, because the test knows no fixed damage and only asks that the health
    // went down.
    const int hp = ann->hp();
    ann.move_to({0, -0.5, 3});
    game.step(2);
    run(tam.record, "keldrin:punch",
        Value::map({{"pointed_thing", at_object(ann->ref())}, {"wielded_item", "default:sword_steel"}}));
    EXPECT_LT(ann->hp(), hp) << "a player is hurt by it";
    EXPECT_GT(tam.wielded_item().wear(), 0) << "and the sword wears";

    // The apples take the place of the sword in the hand. The target is shown the bare name,
    // whereas the box below writes down the count as well.
    run(tam.record, "keldrin:rightclick",
        Value::map({{"pointed_thing", at_object(target.ref())}, {"wielded_item", "default:apple 3"}}));
    ASSERT_EQ(target.clicks.size(), 1u);
    EXPECT_EQ(target.clicks[0].by, tam.record.npc_id);
    EXPECT_EQ(target.clicks[0].holding, "default:apple");

    // A node's handler gets what it holds, and what the handler takes is gone from its hand.
    const Pos box{3, 0, 2};
    game.set_node(box, "household:box");
    // A pointed node may come with `above` alone, which is here the box's own position. No
    // wielded_item is given, so the three apples are still in the hand; the handler sees three,
    // takes one, and two remain.
    run(tam.record, "keldrin:rightclick",
        Value::map({{"pointed_thing", Value::map({{"type", "node"}, {"above", box}})}}));
    EXPECT_EQ(game.meta(box).get_string("clicked_by"), tam.record.npc_id);
    EXPECT_EQ(game.meta(box).get_string("holding"), "default:apple 3");
    EXPECT_EQ(tam.wielded_item().to_string(), "default:apple 2");
}

TEST_F(NodeInstructions, CraftingCountsWhatItNeedsAndMatchesGroupsAgainstWhatIsHeld) {
    const auto craft = [&](std::string_view source) {
        return run(self, "keldrin:craft", Value::map({{"item", "default:torch 4"}, {"source", source}}));
    };
    // Needs no ingredients, takes none, and gives an empty value instead of true.
    EXPECT_EQ(craft(craft_src::force_craft), Value());
    EXPECT_EQ(holds("default:torch"), 4);

    add_item_to_inventory(self, "default:coal_lump", 1);
    // The recipe is checked as a whole before anything is taken: the missing stick must not cost
    // the villager its coal.
    EXPECT_EQ(craft(craft_src::take_from_inventory), Value(false)) << "no stick";
    EXPECT_EQ(holds("default:coal_lump"), 1);
    add_item_to_inventory(self, "default:stick", 1);
    EXPECT_EQ(craft(craft_src::take_from_inventory), Value(true)) << "a stick is of the group stick";
    EXPECT_EQ(holds("default:coal_lump"), 0);
    EXPECT_EQ(holds("default:stick"), 0);
    EXPECT_EQ(holds("default:torch"), 8);

    // Forced, what a name is missing is made up; no group name ever lands in the inventory.
    EXPECT_EQ(craft(craft_src::take_from_inventory_forced), Value(true));
    EXPECT_EQ(holds("default:torch"), 12);
    for (const std::string& slot : self.inventory)
        EXPECT_FALSE(slot.starts_with("group:")) << slot;

    // An item without a recipe gives an empty value, which callers can tell from the false of
    // missing ingredients.
    EXPECT_EQ(
        run(self, "keldrin:craft", Value::map({{"item", "default:dirt"}, {"source", "take_from_inventory"}})),
        Value());
    EXPECT_TRUE(game.logged("[keldrin] WARNING: [instr][craft] Found no recipes for item: \"default:dirt\""));
}

TEST_F(NodeInstructions, ItemsMoveBetweenInventoriesWholeOrNotAtAll) {
    const Pos chest{3, 0, 0};
    game.set_node(chest, "default:chest");
    Inventory& box = game.meta(chest).inventory;
    // A single slot, so that one foreign stack is enough to make the chest full.
    box.set_size("main", 1);
    const auto put = [&](int count) {
        return run(
            self, instr::PUT_ITEM,
            Value::map(
                {{"pos", chest}, {"inv_list", "main"}, {"item_name", "default:apple"}, {"count", count}}));
    };
    add_item_to_inventory(self, "default:apple", 5);
    EXPECT_EQ(put(6), Value(false)) << "it holds fewer";
    EXPECT_EQ(holds("default:apple"), 5);
    EXPECT_EQ(put(5), Value(true));
    EXPECT_EQ(holds("default:apple"), 0);
    // The stack of stone leaves the apples neither a free slot nor a stack to join.
    box.set_list("main", {ItemStack("default:stone 99")});
    add_item_to_inventory(self, "default:apple", 5);
    EXPECT_EQ(put(5), Value(false)) << "a full chest";
    EXPECT_EQ(holds("default:apple"), 5);

    ann.player().inventory.set_list("main", {ItemStack("default:iron_lump 2")});
    const auto take = [&](int count) {
        return run(self, instr::TAKE_ITEM,
                   Value::map({{"player", "ann"},
                               {"inv_list", "main"},
                               {"item_name", "default:iron_lump"},
                               {"count", count}}));
    };
    // The player has only two, and the villager must not take a part of what it asked for.
    EXPECT_EQ(take(3), Value(false));
    // Five lumps pass the check, which takes nothing. Taking three then leaves 5 - 3 = 2 with the
    // player.
    ann.player().inventory.set_list("main", {ItemStack("default:iron_lump 5")});
    EXPECT_EQ(
        run(self, instr::CHECK_ITEM,
            Value::map(
                {{"player", "ann"}, {"inv_list", "main"}, {"item_name", "default:iron_lump"}, {"count", 5}})),
        Value(true));
    EXPECT_EQ(take(3), Value(true));
    EXPECT_EQ(ann.player().inventory.stack("main", 0).count(), 2);
    EXPECT_EQ(holds("default:iron_lump"), 3);

    // With no room, the player keeps what the villager could not take.
    for (std::string& slot : self.inventory)
        slot = "default:dirt 99";
    EXPECT_EQ(take(2), Value(false));
    EXPECT_EQ(ann.player().inventory.stack("main", 0).count(), 2);
}

TEST_F(NodeInstructions, AShelfThatAVillagerFillsOrEmptiesShowsWhatItHolds) {
    // Each row holds the infotext expected after two items were put in and after they were taken
    // out again.
    const struct {
        std::string_view node, list, item, filled, emptied;
    } shelves[] = {
        {"default:bookshelf", "books", "default:book", "Bookshelf (0 written, 2 empty books)",
         "Empty Bookshelf"},
        {"cottages:shelf", "main", "default:apple", "open storage shelf (in use)",
         "open storage shelf (empty)"},
    };
    const Pos at{3, 0, 0};
    for (const auto& shelf : shelves) {
        SCOPED_TRACE(shelf.node);
        game.set_node(at, shelf.node);
        // Putting and taking use the same arguments, so the two moves cancel each other out and
        // differ only in the instruction's name.
        const auto move = [&](std::string_view instruction) {
            return run(
                self, instruction,
                Value::map({{"pos", at}, {"inv_list", shelf.list}, {"item_name", shelf.item}, {"count", 2}}));
        };
        add_item_to_inventory(self, std::string(shelf.item), 2);
        ASSERT_EQ(move(instr::PUT_ITEM), Value(true));
        EXPECT_EQ(plain_text(game.meta(at).get_string("infotext")), shelf.filled);
        ASSERT_EQ(move(instr::TAKE_ITEM), Value(true));
        EXPECT_EQ(plain_text(game.meta(at).get_string("infotext")), shelf.emptied);
        // The second move brought the items back to the villager. They are removed so that the
        // next shelf starts with the same inventory.
        take_item_from_inventory(self, std::string(shelf.item), 2);
    }
}

TEST_F(NodeInstructions, TheVillagersOwnItemsAndTradeList) {
    run(self, "keldrin:inventory_put_multiple",
        Value::map(
            {{"itemlist",
              Value::list({Value::map({{"name", "default:apple"}, {"random", true}, {"min", 1}, {"max", 3}}),
                           Value::map({{"name", "farming:bread"}, {"count", 2}})})}}));
    // With `random` the count is drawn from min to max, both included; the entry with `count` is
    // exact.
    EXPECT_THAT(holds("default:apple"), AnyOf(1, 2, 3));
    EXPECT_EQ(holds("farming:bread"), 2);
    run(self, "keldrin:inventory_take", Value::map({{"itemstring", "farming:bread 1"}}));
    run(self, "keldrin:inventory_put", Value::map({{"itemstring", "default:torch 3"}}));
    EXPECT_EQ(holds("farming:bread"), 1);
    EXPECT_EQ(holds("default:torch"), 3);

    // An entry from before the instruction. It is still there afterwards, so setting a trade list
    // adds to the map and doesn't replace it.
    self.trader_data.trade_list["default:apple"] = {.max_item_buy_count = 1};
    run(self, "keldrin:trade:set_trade_list",
        Value::map({{"items", Value::list({Value::map(
                                  {{"name", "farming:bread"}, {"buy", 2}, {"sell", 3}, {"keep", 1}})})}}));
    EXPECT_THAT(get_map_keys(self.trader_data.trade_list), ElementsAre("default:apple", "farming:bread"));
    EXPECT_EQ(self.trader_data.trade_list["farming:bread"].amount_to_keep, 1);

    run(self, "keldrin:trade:change_trader_status", Value::map({{"status", "casual"}}));
    EXPECT_EQ(self.trader_data.trader_status, "casual");
    ASSERT_EQ(self.execution.monitor.timer.size(), 1u);
    EXPECT_EQ(self.execution.monitor.timer[0].first, Keldrin::casual_offer_timer);
    run(self, "keldrin:trade:change_trader_status", Value::map({{"status", "none"}}));
    // Leaving the casual status only marks the timer. The entry stays in the list until the
    // monitor's next pass removes it.
    EXPECT_TRUE(self.execution.monitor.timer[0].second.remove);
}

// A casual trader's offers change at once and every minute after; whatever its status was before, even a
// moment before, and however often it is made casual.
TEST_F(NodeInstructions, ACasualTradersOffersChangeEveryMinute) {
    int made = 0;
    // Wraps the function that makes the offers in one that counts. The capture copies the old
    // function before the assignment replaces it; calling the member from inside the lambda would
    // call the lambda again without end.
    keldrin.social.generate_trade_offers_by_status =
        [&made, made_by = keldrin.social.generate_trade_offers_by_status](VillagerRecord& v) {
            ++made;
            made_by(v);
        };
    self.inventory[0] = "default:apple 20";
    // One pass for each second, so the timer is tested at its full length without stepping the
    // world.
    const auto minutes = [&](int count) {
        for (int second = 0; second < 60 * count; ++second)
            keldrin.engine.monitor_routine(self, 1);
    };

    keldrin.set_trading_status(self, "casual");
    EXPECT_EQ(made, 1);
    minutes(2);
    // One change at once and one for each of the two minutes.
    EXPECT_EQ(made, 3);
    keldrin.set_trading_status(self, "casual");
    minutes(1);
    // The second call makes offers at once, the fourth time, and the minute after it the fifth. A
    // second timer beside the first would have made it six.
    EXPECT_EQ(made, 5) << "made casual again, it keeps its minute";

    keldrin.set_trading_status(self, "none");
    EXPECT_TRUE(self.trader_data.buy_offers.empty() && self.trader_data.sell_offers.empty());
    minutes(2);
    // The sixth came from the change to "none" itself, which goes through the same function and
    // empties the offers. The two minutes add nothing.
    EXPECT_EQ(made, 6) << "no longer a casual trader";
    EXPECT_TRUE(self.execution.monitor.timer.empty());

    // Stopped and made casual again before the monitor has let the timer go.
    keldrin.set_trading_status(self, "casual");
    keldrin.set_trading_status(self, "none");
    // The old timer is still in the list, marked for removal, and the engine refuses to start a
    // name that is there. The status change has to deal with that mark, or the next pass would
    // drop the timer and the offers would never change again.
    keldrin.set_trading_status(self, "casual");
    // Set back after the three status changes, since each of them may make offers; from here on
    // only the timer's two minutes count.
    made = 0;
    minutes(2);
    EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace tessalune::keldrin
