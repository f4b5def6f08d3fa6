/*
 * Checks the shelf as a player meets it, through transfers, digging and the stored form and text,
 * then its answer to a blast, called directly. A last test without the shelf follows glass through
 * recycling and looks for its fragments in the dungeon loot.
 */
#include "mods/common/callbacks.h"
#include "mods/dungeon_loot/dungeon_loot.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

struct VesselsShelf : testing::Test {
    // The fields, `game` among them, are ready before this body runs, so the shelf can be placed
    // here.
    VesselsShelf() { game.set_node(shelf, "vessels:shelf"); }

    // Returns how many items the shelf took; 0 means it refused the stack.
    int put(ItemStack stack, int slot) {
        ann.wield(std::move(stack));
        return ann.transfer(own_slot("main", 0), node_slot(shelf, "vessels", slot));
    }
    std::string info() { return plain_text(game.meta(shelf).get_string("infotext")); }
    int overlays() {
        const std::string form = game.meta(shelf).get_string("formspec");
        // `count` compares single characters, so each file name is first turned into one that the
        // form does not otherwise use.
        return static_cast<int>(std::ranges::count(replace_all(form, "vessels_shelf_slot.png", "\a"), '\a'));
    }

    const Pos shelf{0, 0, 0};
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 2});
};

TEST_F(VesselsShelf, TakesOnlyVesselsCountsThemAndCannotBeDugUntilEmpty) {
    EXPECT_EQ(overlays(), 16);
    EXPECT_EQ(put("default:stone", 0), 0);
    EXPECT_EQ(put("vessels:glass_bottle 5", 0), 5);
    EXPECT_EQ(put("vessels:drinking_glass 3", 15), 3);
    EXPECT_EQ(info(), "Vessels Shelf (8 items)");
    // Two of the 16 slots are filled, whatever the number of items in them.
    EXPECT_EQ(overlays(), 14);
    EXPECT_TRUE(game.logged("ann moves vessels:glass_bottle to vessels shelf at (0,0,0)"));
    EXPECT_FALSE(ann.dig(shelf));

    ann.transfer(node_slot(shelf, "vessels", 0), own_slot("main", 1));
    ann.transfer(node_slot(shelf, "vessels", 15), own_slot("main", 2));
    EXPECT_EQ(info(), "Empty Vessels Shelf");
    EXPECT_TRUE(ann.dig(shelf));
}

TEST_F(VesselsShelf, ABlastYieldsItsStacksAndThenItself) {
    put("vessels:steel_bottle 2", 4);
    // The vectors are compared in order, so the contents must come before the shelf.
    EXPECT_EQ((*game.node(shelf).def().find<OnBlast>())(shelf, 1),
              (std::vector<ItemStack>{"vessels:steel_bottle 2", "vessels:shelf"}));
    EXPECT_TRUE(game.node(shelf).is_air());
}

TEST(Vessels, GlassIsRecycledAndItsFragmentsLieInDungeonsOfEveryKind) {
    TestWorld game;
    const ItemStack fragments = game.craft({{"vessels:glass_bottle", "vessels:glass_bottle"}});
    EXPECT_EQ(game->recipes.cook(fragments).output, "default:glass");

    using namespace dungeon_loot;
    // Deep ice and desert at the surface stand for rooms of different height and kind; the entry
    // must turn up in both.
    for (const auto& [y, kind] : {std::pair{-20000, RoomKind::ice}, std::pair{0, RoomKind::desert}}) {
        const std::vector<Loot> loot = game.package<DungeonLoot>()._internal_get_loot(y, kind);
        const auto entry = std::ranges::find(loot, fragments.name(), &Loot::name);
        ASSERT_NE(entry, loot.end()) << y;
        EXPECT_EQ(entry->chance, 0.35);
        EXPECT_TRUE(entry->count && entry->count->min == 1 && entry->count->max == 4);
    }
}

}  // namespace
}  // namespace tessalune
