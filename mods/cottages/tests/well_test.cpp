/*
 * Follows a bucket through its stay in the well, from loading and filling to being handed back,
 * with game.step moving the clock past the ten-second fill. A loaded bucket is recorded twice, as
 * metadata and as an entity over the basin, and the helpers loaded() and hanging() read one each
 * so that tests can compare them. Other cases cover who may use or dig the well, what its store
 * takes, and what happens when a saved bucket entity is restored.
 */
#include "mods/common/callbacks.h"
#include "mods/cottages/tests/cottages_test.h"

namespace tessalune {
namespace {

constexpr const char* empty = "bucket:bucket_empty";
constexpr const char* river = "bucket:bucket_river_water";

struct Well : CottagesTest {
    // Placing by ann makes her the owner. The well starts public, so bob can use it until she
    // closes it.
    Well() { ann.place("cottages:water_gen", spot); }

    std::string loaded() { return game.meta(spot).get_string("bucket"); }
    /// What the buckets over the basin show.
    std::vector<std::string> hanging() {
        std::vector<std::string> shown;
        for (const ObjectRef& bucket : game.entities("cottages:bucket_entity")) {
            shown.push_back(bucket->properties->wield_item);
        }
        return shown;
    }
    // Expects an unloaded well: with a bucket already in it, the punch would hand that one back
    // instead.
    void load(SimulatedPlayer& player) {
        player.wield(empty);
        player.punch(spot);
    }

    // Gives EXPECT_EQ a typed empty list, since the macro cannot work out a type from bare braces.
    const std::vector<std::string> none;
};

TEST_F(Well, FillsAnEmptyBucketWithRiverWater) {
    bob.wield("bucket:bucket_empty 5");
    bob.punch(spot);
    EXPECT_EQ(bob->wielded_item(), "bucket:bucket_empty 4");
    EXPECT_EQ(loaded(), empty);
    EXPECT_EQ(hanging(), std::vector<std::string>{empty});

    game.step(10.1);
    EXPECT_EQ(loaded(), river);
    EXPECT_EQ(hanging(), std::vector<std::string>{river});
    bob.punch(spot);
    EXPECT_EQ(bob.count(river), 1);
    EXPECT_EQ(loaded(), "");
    EXPECT_EQ(hanging(), none);
}

TEST_F(Well, GivesABucketBackAsItIsAndFillsOnlyTheLatestInItsOwnTime) {
    load(bob);
    game.step(5);
    bob.punch(spot);
    EXPECT_EQ(bob.count(empty), 1);
    // At 11 seconds the timer from the loading has run out, but it finds no bucket and must not
    // bring one back.
    game.step(6);
    EXPECT_EQ(loaded(), "");

    // Loaded, taken back after a second, and loaded again eight seconds later.
    load(bob);
    game.step(1);
    bob.punch(spot);
    game.step(8);
    load(bob);
    // The first loading was at 0 and the second at 9 seconds. At 10.5 the first timer has fired on
    // a bucket only one second old and left it alone. The next step reaches 19.1, just past the
    // second bucket's own fill at 19.
    game.step(1.5);
    EXPECT_EQ(loaded(), empty) << "the first loading's fill leaves the second bucket be";
    game.step(8.6);
    EXPECT_EQ(loaded(), river);
}

TEST_F(Well, KeepsItsBucketUntilThePuncherHasRoomForIt) {
    load(bob);
    game.step(10.1);
    // Fills the 32 slots, the wielded one included, so the returned bucket has nowhere to go.
    bob->inventory.set_list("main", std::vector<ItemStack>(32, "default:dirt 99"));
    bob.punch(spot);
    EXPECT_EQ(bob.chat_lines.back(),
              "Sorry. You have no room for the bucket. Please free some space in your inventory first!");
    EXPECT_EQ(loaded(), river);
    EXPECT_EQ(hanging(), std::vector<std::string>{river});

    bob->inventory.set_stack("main", 3, {});
    bob.punch(spot);
    EXPECT_EQ(bob.count(river), 1);
    EXPECT_EQ(loaded(), "");
}

TEST_F(Well, EmptiesAFullBucketIfThereIsRoomForTheEmptyOne) {
    bob.wield("bucket:bucket_water");
    bob.punch(spot);
    EXPECT_EQ(bob.count(empty), 1);
    EXPECT_EQ(bob.count("bucket:bucket_water"), 0);

    bob->inventory.set_list("main", std::vector<ItemStack>(32, "default:dirt 99"));
    // Wielding replaces one dirt stack, so there is still no free slot. Room is tested while the
    // full bucket is in the inventory, and the punch changes nothing.
    bob.wield(river);
    bob.punch(spot);
    EXPECT_EQ(bob->wielded_item(), river);
    EXPECT_EQ(loaded(), "");
}

TEST_F(Well, BelongsToItsPlacerWhoMayCloseIt) {
    EXPECT_EQ(game.meta(spot).get_string("infotext"), "Public tree trunk well (owned by ann)");
    EXPECT_FALSE(bob.dig(spot));

    // Remembers how many lines bob has heard, to show that his attempt to switch the well is
    // ignored without a message.
    const std::size_t heard = bob.chat_lines.size();
    bob.click(spot);
    bob.submit({{"public", "Public?"}});
    EXPECT_EQ(game.meta(spot).get_string("public"), "public");
    EXPECT_EQ(bob.chat_lines.size(), heard);

    ann.click(spot);
    ann.submit({{"public", "Public?"}});
    EXPECT_EQ(ann.chat_lines.back(), "Your tree trunk well can only be used by yourself.");
    EXPECT_EQ(game.meta(spot).get_string("infotext"), "Private tree trunk well (owned by ann)");
    load(bob);
    EXPECT_EQ(bob.chat_lines.back(), "This tree trunk well is owned by ann. You can't use it.");
    EXPECT_EQ(loaded(), "");
    // The refused load left the empty bucket in bob's hand, so this transfer fails because of the
    // owner and not the kind of item.
    EXPECT_EQ(bob.transfer(own_slot("main", 0), node_slot(spot, "main", 0)), 0);
}

TEST_F(Well, WithoutAnOwnerServesEveryone) {
    constexpr Pos village_well{2, 0, 0};
    // A node set directly is constructed but not placed by anyone, so it has no owner and its
    // bucket entry is unset.
    game.set_node(village_well, "cottages:water_gen");
    EXPECT_EQ(game.meta(village_well).get_string("infotext"), "Public tree trunk well");
    const std::size_t heard = bob.chat_lines.size();
    bob.wield(empty);
    bob.punch(village_well);
    EXPECT_EQ(game.meta(village_well).get_string("bucket"), empty);
    EXPECT_EQ(bob.chat_lines.size(), heard);
    // Takes the bucket back first, because a loaded well cannot be dug.
    bob.punch(village_well);
    bob.wield("");
    EXPECT_TRUE(bob.dig(village_well));
}

TEST_F(Well, StaysWhileItHoldsABucketAndWithstandsBlasts) {
    load(ann);
    EXPECT_FALSE(ann.dig(spot));
    EXPECT_EQ(game.node(spot).name(), "cottages:water_gen");
    // With the bucket handed back, the next refusal can only come from the one put in the store.
    ann.punch(spot);
    inventory(spot).set_stack("main", 0, empty);
    EXPECT_FALSE(ann.dig(spot));

    const auto* blast = game->content.node("cottages:water_gen").find<OnBlast>();
    ASSERT_TRUE(blast);
    // Calls the blast handler directly. An empty result means no drops, and the node and its store
    // must be unchanged.
    EXPECT_TRUE((*blast)(spot, 1).empty());
    EXPECT_EQ(game.node(spot).name(), "cottages:water_gen");
    EXPECT_EQ(inventory(spot).stack("main", 0), empty);

    inventory(spot).set_stack("main", 0, {});
    ann.wield("");
    EXPECT_TRUE(ann.dig(spot));
}

TEST_F(Well, StoresOnlyBucketsAndNeverShufflesThem) {
    bob->inventory.set_list("main", {"default:dirt", river, empty});
    EXPECT_EQ(bob.transfer(own_slot("main", 0), node_slot(spot, "main", 0)), 0);
    EXPECT_EQ(bob.transfer(own_slot("main", 1), node_slot(spot, "main", 0)), 1);
    // Moves inside the store are refused even for someone who may put and take.
    EXPECT_EQ(bob.transfer(node_slot(spot, "main", 0), node_slot(spot, "main", 1)), 0);
    EXPECT_EQ(bob.transfer(node_slot(spot, "main", 0), own_slot("main", 5)), 1);
}

TEST_F(Well, ARestoredBucketThatIsThereAlreadyGoes) {
    load(bob);
    const ObjectRef first = game.entities("cottages:bucket_entity").front();
    EXPECT_EQ(first.as<Entity>()->save(), Value("bucket:bucket_empty;bucket:bucket_empty"));
    // Spawns a twin at the same place with the same saved text. It removes itself while being
    // activated, so the returned reference is already dead.
    const ObjectRef extra =
        game.spawn("cottages:bucket_entity", first->position(), first.as<Entity>()->save());
    EXPECT_FALSE(extra);
    EXPECT_EQ(game.entities("cottages:bucket_entity").size(), 1U);
    EXPECT_TRUE(
        game.logged("[cottages] Removing extra bucket:bucket_empty found in bucket:bucket_empty at (0,0,0)"));
    // Text without a semicolon names no bucket, so the check for doubles is skipped and the entity
    // stays.
    EXPECT_TRUE(game.spawn("cottages:bucket_entity", {5, 0, 5}, "nonsense"));
}

}  // namespace
}  // namespace tessalune
