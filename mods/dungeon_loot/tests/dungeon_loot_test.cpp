/*
 * Checks where chests are placed and what they hold, mostly in a small room built by hand.
 * `Dungeon` hollows the room out of cobble, and `generate` reports its middle as a temple and
 * returns the chests found inside. Single tests then spoil the room or replace the loot before
 * generating. The last test lets real terrain report its own dungeons.
 */
#include "mods/dungeon_loot/dungeon_loot.h"

#include "engine/terrain/terrain.h"
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

using namespace dungeon_loot;

/// A room with five by five nodes of floor, in a world where every fit room gets a chest.
struct Dungeon {
    Dungeon() {
        // With the usual minimum of 0 a fit room could be left empty. The maximum of 2 does no
        // harm, as a single room gets one chest at most.
        loot.CHESTS_MIN = 1;
        // The cobble reaches one node past the room on each side and is hollowed out next, which
        // leaves a floor, walls and a ceiling.
        game.fill(room.grown(1), "default:cobble");
        game.fill(room, "air");
    }

    std::vector<Pos> generate() {
        game->terrain.chunk_added({.area = chunk_around({}), .notices = {{"temple", {Pos{}}}}});
        return game->world.find_nodes_in_area(room, "default:chest");
    }

    const Area room{{-2, 0, -2}, {2, 2, 2}};
    TestWorld game;
    DungeonLoot& loot = game.package<DungeonLoot>();
};

TEST(DungeonLoot, AChestStandsWithItsBackToAWallAndFollowsFromTheSeed) {
    Dungeon first;
    Dungeon second;
    // Moves the second world's general generator on, to show that the chests do not depend on it.
    second.game->random.next();
    const std::vector<Pos> chests = first.generate();
    ASSERT_EQ(chests.size(), 1u);
    ASSERT_EQ(second.generate(), chests);

    const Pos chest = chests.front();
    // The chest's param2 points at the wall behind it.
    EXPECT_TRUE(first.game.node(chest + facedir_to_dir(first.game.node(chest).param2)).is("default:cobble"));
    EXPECT_FALSE(first.game.meta(chest).inventory.is_empty("main"));
    EXPECT_EQ(first.game.meta(chest).inventory.list("main"), second.game.meta(chest).inventory.list("main"));
}

TEST(DungeonLoot, NarrowAndOpenRoomsGetNoChest) {
    Dungeon narrow;
    // The wall at x = 2 is two steps from the middle, for a span of 2, below the least size of 4.
    narrow.game.fill({{2, 0, -2}, {2, 2, 2}}, "default:cobble");
    EXPECT_TRUE(narrow.generate().empty());

    Dungeon open;
    // Without the node above it, the wall at x = 3 no longer counts, and without floor in front
    // the one at z = 3 does not either. Two walls are left, one too few.
    open.game.set_node({3, 1, 0}, "air");
    open.game.set_node({0, -1, 2}, "air");
    EXPECT_TRUE(open.generate().empty());
}

TEST(DungeonLoot, ToolsComeSinglyAndWornAndWhatDoesNotFitIsLeftOut) {
    Dungeon dungeon;
    // Both entries have a chance of 1 and are fewer than the limit for a chest, so both are sure
    // to be rolled.
    dungeon.loot.registered_loot = {{"default:pick_stone", 1, dungeon_loot::Range{40, 40}},
                                    {"lost:treasure"}};
    const Pos chest = dungeon.generate().at(0);
    for (const ItemStack& stack : dungeon.game.meta(chest).inventory.list("main")) {
        EXPECT_EQ(stack.count(), 1);
        EXPECT_TRUE(stack.wear() >= 13107 && stack.wear() <= 49151) << stack.wear();
    }
    EXPECT_TRUE(dungeon.game.logged("Registered loot item lost:treasure does not exist"));
}

TEST(DungeonLoot, SuitsTheHeightAndTheKindOfRoom) {
    Dungeon dungeon;
    const auto offers = [&](std::string_view item, int y, RoomKind kind) {
        return std::ranges::count(dungeon.loot._internal_get_loot(y, kind), item, &Loot::name) > 0;
    };
    // Tries both sides of each limit: -64 against -65 for sand, and -512 against -511 for mese.
    EXPECT_TRUE(offers("default:sand", -64, RoomKind::normal));
    EXPECT_FALSE(offers("default:sand", -65, RoomKind::normal));
    EXPECT_FALSE(offers("default:sand", 0, RoomKind::ice));
    EXPECT_TRUE(offers("default:mese", -512, RoomKind::ice));
    EXPECT_FALSE(offers("default:mese", -511, RoomKind::ice));
}

TEST(DungeonLoot, TheDungeonsOfRealLandGetChests) {
    TestWorld game({.terrain = "v7"});
    std::size_t chests = 0;
    // One chunk may well have no chest, so up to 40 in a row are made, stopping at the first that
    // has one.
    for (int index = 0; index < 40 && chests == 0; ++index) {
        const Area chunk = chunk_around({index * chunk_size, -200, 0});
        game->world.generate_area(chunk);
        chests += game->world.find_nodes_in_area(chunk, "default:chest").size();
    }
    EXPECT_GT(chests, 0u);
}

}  // namespace
}  // namespace tessalune
