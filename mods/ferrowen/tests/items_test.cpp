/*
 * Tests the items a player carries: name tags, guano buckets, the guide book's copy, cooked
 * venison and thrown eggs. The player clicks or submits a form, and the test then reads the held
 * stack, its metadata and the nodes nearby. What an item will turn into, or the name it gives,
 * sits in its metadata, so stacks are often prepared by hand before being wielded. Tests that need
 * a setting or a second world build their own instead of taking the shared fixture.
 */
#include <gmock/gmock.h>

#include "mods/ferrowen/ferrowen.h"
#include "mods/ferrowen/items.h"
#include "tools/testing/test_world.h"

namespace tessalune::ferrowen {
namespace {

// The floor's upper face is at y = -0.5, so a click on node y = -1 concerns the space at y = 0
// above it.
struct Barn : testing::Test {
    Barn() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-8, -1, -8}, {8, -1, 8}}, "default:dirt");
    }

    ItemStack held() { return ann->wielded_item(); }

    TestWorld game{{.settings = {"time_speed=0"}}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 3});
    Ferrowen& package = game.package<Ferrowen>();
};

TEST_F(Barn, TheRenamerNamesOnlyTheTagsHeldWhenTheNameIsSentAndNeverSplitsACharacter) {
    ann.wield("ferrowen:nametag 3");
    ann.secondary_use();
    EXPECT_EQ(ann.form(), "") << "a right click into the air opens nothing";
    ann.use();
    EXPECT_THAT(ann.form(), testing::HasSubstr("Enter name:"));
    // The tags go into the chest, as it were, and a pick takes their place.
    ann.wield("default:pick_stone");
    // The form opened by the tags is still waiting while the pick is in the hand. Its answer must
    // look at what is held now and leave the pick unnamed.
    ann.submit({{"name", "Rex"}, {"quit", "true"}});
    EXPECT_EQ(held().name(), "default:pick_stone");
    EXPECT_EQ(held().count(), 1);
    EXPECT_EQ(held().meta.get_string("name"), "");

    ann.wield("ferrowen:nametag 3");
    ann.use();
    // 63 bytes and then a character of two: the cut falls before it.
    const std::string name = std::string(63, 'a') + "\xc3\xa9" + "bcd";
    // The name is cut at 64 bytes, which would fall inside the two-byte character at bytes 64 and
    // 65, so 63 remain. The tail stands in its own literal because b, c and d are hex digits and
    // would be read as part of the escape before them.
    ann.submit({{"name", name}, {"quit", "true"}});
    EXPECT_EQ(held().count(), 3) << "the whole stack is named";
    EXPECT_EQ(held().meta.get_string("name"), std::string(63, 'a'));
    EXPECT_EQ(held().meta.get_string("description"), std::string(63, 'a'));

    // The submit before carried quit, which closed the rename, so this one finds nothing to name.
    ann.submit({{"name", "Late"}, {"quit", "true"}});
    EXPECT_EQ(held().meta.get_string("name"), std::string(63, 'a')) << "the rename had ended";
}

// Both worlds have a player called ann, so a pending rename kept by player name outside the world
// would reach the wrong tag.
TEST(NameTag, ARenameOpenInOneWorldNamesNothingInAnother) {
    TestWorld first;
    TestWorld second;
    SimulatedPlayer& ann = first.join("ann", Vec3{0, 0, 0});
    SimulatedPlayer& other_ann = second.join("ann", Vec3{0, 0, 0});
    ann.wield("ferrowen:nametag");
    ann.use();
    other_ann.wield("ferrowen:nametag");
    // Sent straight to the second world's input, since no form was opened there for the player to
    // answer.
    second->input.submit(other_ann.player(), "ferrowen:set_name", {{{"name", "Rex"}, {"quit", "true"}}});
    EXPECT_EQ(other_ann->wielded_item().meta.get_string("name"), "");
}

TEST(NameTag, CutNamesKeepWholeCharacters) {
    struct Case {
        std::string name, expected;
    };
    // The limit is 64 bytes, and the character at the end takes three. After 62 bytes it would end
    // at 65 and is dropped whole; after 61 it ends at exactly 64 and stays.
    for (const Case& row :
         {Case{std::string(70, 'x'), std::string(64, 'x')}, Case{"", ""},
          Case{std::string(62, 'x') + "\xe2\x82\xac", std::string(62, 'x')},
          Case{std::string(61, 'x') + "\xe2\x82\xac", std::string(61, 'x') + "\xe2\x82\xac"}}) {
        EXPECT_EQ(cut_name(row.name), row.expected) << row.name.size();
    }
}

TEST_F(Barn, PunchingGuanoWithThreeEmptyBucketsFillsOne) {
    game.set_node({0, 0, 0}, "ferrowen:guano");
    // With three buckets the filled one can't take the place of the stack: two stay in the hand
    // and the full one goes elsewhere in the inventory.
    ann.wield("bucket:bucket_empty 3");
    ann.punch(Pos{0, 0, 0});
    EXPECT_EQ(game.node({0, 0, 0}).name(), "air");
    EXPECT_EQ(held().name(), "bucket:bucket_empty");
    EXPECT_EQ(held().count(), 2);
    EXPECT_EQ(ann.count("ferrowen:bucket_guano"), 1);

    // The punch before removed the guano, so it is put back for the second try.
    game.set_node({0, 0, 0}, "ferrowen:guano");
    ann.wield("default:dirt");
    ann.punch(Pos{0, 0, 0});
    EXPECT_EQ(game.node({0, 0, 0}).name(), "ferrowen:guano") << "only an empty bucket takes it";
}

TEST_F(Barn, AGuanoBucketEmptiesOnlyWhereTheNodeInFrontCanBeBuiltOver) {
    ItemStack bucket("ferrowen:bucket_guano");
    // Names the item that is left in the hand once the bucket has been emptied.
    bucket.meta.set_string("original_item", "bucket:bucket_empty");
    // A torch can't be built over, so the click on the floor beneath it finds no room.
    game.set_node({0, 0, 0}, "default:torch");
    ann.wield(bucket);
    ann.click(Pos{0, -1, 0});
    EXPECT_EQ(game.node({0, 0, 0}).name(), "default:torch");
    EXPECT_EQ(held().name(), "ferrowen:bucket_guano") << "it stays full";

    game.set_node({0, 0, 0}, "air");
    ann.click(Pos{0, -1, 0});
    EXPECT_EQ(game.node({0, 0, 0}).name(), "ferrowen:guano");
    EXPECT_EQ(held().name(), "bucket:bucket_empty");

    // A chest opens at the click, and a player who sneaks does not empty the bucket on top of it either.
    game.set_node({2, 0, 0}, "default:chest");
    // The variable still holds a full bucket, though the one in the hand has just been emptied.
    ann.wield(bucket);
    for (const bool sneaks : {false, true}) {
        ann.hold({.sneak = sneaks});
        ann.click(Pos{2, 0, 0});
        EXPECT_EQ(held().name(), "ferrowen:bucket_guano") << sneaks;
        EXPECT_EQ(game.node({2, 1, 0}).name(), "air") << sneaks;
    }
}

TEST_F(Barn, AGuanoBucketLeavesAProtectedPlaceAloneAndReportsNothing) {
    int violations = 0;
    // Counts reports of protection violations. The refusal must be silent, so the count has to
    // stay at 0 even though the place belongs to bob.
    game->world.on_protection_violation.add([&](Pos, const std::string&) { ++violations; });
    game.protect({{-1, 0, -1}, {1, 1, 1}}, "bob");
    ann.wield("ferrowen:bucket_guano");
    ann.click(Pos{0, -1, 0});
    EXPECT_EQ(game.node({0, 0, 0}).name(), "air");
    EXPECT_EQ(held().name(), "ferrowen:bucket_guano");
    EXPECT_EQ(violations, 0);
}

TEST(GuanoBucket, WithFertilizationOnItGrowsThePlantsAroundAndPlacesNoGuano) {
    // Fertilization is switched on through a setting, so the shared fixture's world won't do.
    TestWorld game{{.settings = {"time_speed=0", "guano_fertilization=true"}}};
    game.fill({{-8, -1, -8}, {8, -1, 8}}, "default:dirt");
    SimulatedPlayer& ann = game.join("ann", Vec3{0, -0.5, 3});
    game.set_node({1, 0, 0}, "farming:wheat_3");
    // Already at its last stage, in range of the same click: it must neither change nor keep the
    // other plant from growing.
    game.set_node({-2, 0, 1}, "farming:wheat_8");
    ItemStack bucket("ferrowen:bucket_guano");
    bucket.meta.set_string("original_item", "bucket:bucket_empty");
    ann.wield(bucket);
    ann.click(Pos{0, -1, 0});
    EXPECT_EQ(game.node({1, 0, 0}).name(), "farming:wheat_4");
    EXPECT_EQ(game.node({-2, 0, 1}).name(), "farming:wheat_8") << "the last stage stays";
    EXPECT_EQ(game.node({0, 0, 0}).name(), "air");
    EXPECT_EQ(ann->wielded_item().name(), "bucket:bucket_empty");

    // With the plants gone there is nothing to feed, and the click must not fall back on placing
    // guano or use up the bucket.
    game.set_node({1, 0, 0}, "air");
    game.set_node({-2, 0, 1}, "air");
    ann.wield(bucket);
    ann.click(Pos{0, -1, 0});
    EXPECT_EQ(ann->wielded_item().name(), "ferrowen:bucket_guano") << "with no plant near it stays full";
}

TEST_F(Barn, ACopiedGuideBookKeepsItsChaptersAndVenisonCooksIntoItsOwnName) {
    EXPECT_EQ(game.craft({{"ferrowen:libri_ferrowen", "default:book"}}).to_string(),
              "ferrowen:libri_ferrowen 2");
    ItemStack book("ferrowen:libri_ferrowen");
    book.meta.set_string("chapters", "{cow=true}");
    // The recipe alone gives two books; the chapters are added by the crafting handlers, which are
    // run here by hand. The written book lies third in the grid, after an empty slot and a plain
    // book, so it has to be searched for.
    ItemStack copies("ferrowen:libri_ferrowen 2");
    package.actions.on_craft.emit(copies, ann.player(), {ItemStack(), ItemStack("default:book"), book});
    EXPECT_EQ(copies.meta.get_string("chapters"), "{cow=true}");

    EXPECT_EQ(game->recipes.cook(ItemStack("ferrowen:venison_raw")).output.name(),
              "ferrowen:venison_raw_cooked");
}

TEST_F(Barn, AThrownEggBreaksAtWhatItHitsFirst) {
    ann.move_to({0, -0.5, 0});
    // Looks almost straight down, so that the egg meets the floor at once rather than flying out
    // of the barn.
    ann.look({0, -1, 0.2});
    ann.wield("ferrowen:chicken_egg 2");
    ann.use();
    EXPECT_EQ(held().count(), 1);
    ASSERT_EQ(game.entities("ferrowen:chicken_egg_entity").size(), 1);
    // The entity disappearing within three seconds is the sign that the egg broke.
    EXPECT_TRUE(game.step_until([&] { return game.entities("ferrowen:chicken_egg_entity").empty(); }, 3));
}

}  // namespace
}  // namespace tessalune::ferrowen
