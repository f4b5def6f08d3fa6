// A new player's first days on generated land, through the same actions as a networked player's: fell a tree,
// make tools, mine coal and iron by torchlight, smelt, lock the catch away, and find it all after a restart.

#include "mods/default/default.h"
#include "tools/testing/test_world.h"

namespace tessalune::default_ {
namespace {

using Grid = std::vector<std::vector<std::string>>;

const std::string wood = "default:wood", stick = "default:stick", cobble = "default:cobble";

class FirstDays : public testing::Test {
protected:
    /// The first slot of "main" that holds the item, or the first empty one for "".
    int slot_of(std::string_view item) const {
        const std::vector<ItemStack>& main = ada->inventory.list("main");
        for (int slot = 0; slot < int(main.size()); ++slot) {
            if (main[slot].name() == item) {
                return slot;
            }
        }
        return -1;
    }

    void take_in_hand(std::string_view item) {
        const int slot = slot_of(item);
        ASSERT_GE(slot, 0) << "Ada has no " << item;
        game->input.select_slot(ada.player(), slot);
    }

    /// Lays one of each item on the crafting grid and takes what it makes into "main".
    ItemStack craft(const Grid& rows) {
        for (int row = 0; row < int(rows.size()); ++row) {
            for (int column = 0; column < int(rows[row].size()); ++column) {
                if (const std::string& item = rows[row][column]; !item.empty()) {
                    EXPECT_EQ(
                        ada.transfer(own_slot("main", slot_of(item)), own_slot("craft", row * 3 + column), 1),
                        1)
                        << item;
                }
            }
        }
        const ItemStack made = ada->inventory.stack("craftpreview", 0);
        const int room = slot_of(made.name()) >= 0 ? slot_of(made.name()) : slot_of("");
        EXPECT_EQ(ada.transfer(own_slot("craftpreview", 0), own_slot("main", room)), made.count());
        EXPECT_TRUE(ada->inventory.is_empty("craft"));
        return made;
    }

    /// Stands below and beside the node, and digs it with what is in hand.
    bool mine(Pos pos) {
        ada.move_to(Vec3(pos) + Vec3{0, -1, 1});
        return ada.dig(pos).has_value();
    }

    /// A standing trunk near the spawn, on soil, with more trunk above.
    Pos find_tree() {
        const Area land = Area::around({0, 10, 0}, 24);
        game->world.generate_area(land);
        for (const Pos trunk : game->world.find_nodes_in_area(land, "default:tree")) {
            if (game->content.group(game.node(trunk.below()).name(), "soil") > 0 &&
                game.node(trunk.above()).is("default:tree")) {
                return trunk;
            }
        }
        ADD_FAILURE() << "no tree near the spawn";
        return {};
    }

    std::optional<Pos> find_ore(Pos near, const std::string& ore) {
        game->world.generate_area(Area::around(near, 24));
        return game->world.find_node_near(near, 24, ore);
    }

    TestWorld game{{.terrain = "v7", .seed = 42}};
    SimulatedPlayer& ada = game.join("Ada");
};

TEST_F(FirstDays, FromATreeToIronLockedAwayThroughARestart) {
    const Pos tree = find_tree();
    for (Pos trunk = tree; game.node(trunk).is("default:tree"); trunk = trunk.above()) {
        ASSERT_TRUE(mine(trunk));
    }
    const int trunks = ada.count("default:tree");
    ASSERT_GE(trunks, 3);
    while (ada.count("default:tree") > 0) {
        ASSERT_EQ(craft({{"default:tree"}}), "default:wood 4");
    }
    EXPECT_EQ(craft({{wood}}), "default:stick 4");
    EXPECT_EQ(craft({{wood}}), "default:stick 4");
    EXPECT_EQ(craft({{wood, wood, wood}, {"", stick, ""}, {"", stick, ""}}), "default:pick_wood");

    // A shaft straight down from the stump, until there is stone enough for a pickaxe and a furnace.
    take_in_hand("default:pick_wood");
    Pos bottom = tree.below();
    for (; ada.count(cobble) < 11; bottom = bottom.below()) {
        ASSERT_GT(bottom.y, tree.y - 40) << "no stone below the tree";
        ASSERT_TRUE(mine(bottom)) << game.node(bottom).name();
    }
    bottom = bottom.above();
    EXPECT_EQ(craft({{cobble, cobble, cobble}, {"", stick, ""}, {"", stick, ""}}), "default:pick_stone");
    take_in_hand("default:pick_stone");

    const std::optional<Pos> coal = find_ore(bottom, "default:stone_with_coal");
    ASSERT_TRUE(coal);
    ASSERT_TRUE(mine(*coal));
    EXPECT_EQ(craft({{"default:coal_lump"}, {stick}}), "default:torch 4");
    ASSERT_TRUE(game->content.node(game.node(coal->below()).name()).walkable)
        << "nothing to stand a torch on";
    const int dark = game->world.light(*coal).value_or(-1);
    take_in_hand("default:torch");
    ada.click(coal->below());
    EXPECT_EQ(game.node(*coal).name(), "default:torch");
    EXPECT_GT(game->world.light(*coal).value_or(0), std::max(dark, 10));

    const std::optional<Pos> iron = find_ore({tree.x, -150, tree.z}, "default:stone_with_iron");
    ASSERT_TRUE(iron);
    take_in_hand("default:pick_stone");
    ASSERT_TRUE(mine(*iron));
    ASSERT_EQ(ada.count("default:iron_lump"), 1);

    // Back at the foot of the shaft: a furnace on its floor, fed with planks.
    EXPECT_EQ(craft({{cobble, cobble, cobble}, {cobble, "", cobble}, {cobble, cobble, cobble}}),
              "default:furnace");
    ada.move_to(Vec3(bottom) + Vec3{0, 0.5, 0});
    take_in_hand("default:furnace");
    ada.click(bottom.below());
    ASSERT_EQ(game.node(bottom).name(), "default:furnace");
    EXPECT_EQ(ada.transfer(own_slot("main", slot_of("default:iron_lump")), node_slot(bottom, "src", 0)), 1);
    EXPECT_EQ(ada.transfer(own_slot("main", slot_of(wood)), node_slot(bottom, "fuel", 0), 2), 2);
    ASSERT_TRUE(game.step_until([&] { return !game.meta(bottom).inventory.is_empty("dst"); }, 30));
    EXPECT_EQ(ada.transfer(node_slot(bottom, "dst", 0), own_slot("main", slot_of(""))), 1);
    ASSERT_EQ(ada.count("default:steel_ingot"), 1);

    // A nook dug beside the furnace holds the locked chest, with the torches left over and the cobble.
    const Pos nook = bottom + Pos{1, 0, 0};
    if (!game.node(nook).is_air()) {
        take_in_hand("default:pick_stone");
        ASSERT_TRUE(mine(nook));
    }
    ada.move_to(Vec3(bottom) + Vec3{0, 0.5, 0});
    EXPECT_EQ(craft({{wood, wood, wood}, {wood, "", wood}, {wood, wood, wood}}), "default:chest");
    EXPECT_EQ(craft({{"default:chest", "default:steel_ingot"}}), "default:chest_locked");
    take_in_hand("default:chest_locked");
    if (!game->content.node(game.node(nook.below()).name()).walkable) {
        game.set_node(nook.below(), "default:cobble");
    }
    ada.click(nook.below());
    ASSERT_EQ(game.node(nook).name(), "default:chest_locked");
    const int torches = ada.count("default:torch"), stones = ada.count(cobble);
    EXPECT_EQ(ada.transfer(own_slot("main", slot_of("default:torch")), node_slot(nook, "main", 0)), torches);
    EXPECT_EQ(ada.transfer(own_slot("main", slot_of(cobble)), node_slot(nook, "main", 1)), stones);
    ada.click(bottom);  // the furnace's form shuts the chest's

    game.restart();
    SimulatedPlayer& back = game.join("Ada");
    EXPECT_EQ(back.count("default:pick_stone"), 1);
    EXPECT_EQ(back.count("default:pick_wood"), 1);
    EXPECT_TRUE(game.node(tree).is_air());
    EXPECT_EQ(game.node(*coal).name(), "default:torch");
    EXPECT_TRUE(game.meta(bottom).inventory.is_empty("dst"));
    back.move_to(Vec3(bottom) + Vec3{0, 0.5, 0});
    // The plank that was burning when the game stopped burns down after it.
    EXPECT_TRUE(game.step_until([&] { return game.node(bottom).is("default:furnace"); }, 60));
    EXPECT_EQ(game.node(nook).name(), "default:chest_locked");
    EXPECT_EQ(game.meta(nook).get_string("owner"), "Ada");
    EXPECT_EQ(game.meta(nook).inventory.stack("main", 0), ItemStack("default:torch", torches));
    EXPECT_EQ(game.meta(nook).inventory.stack("main", 1), ItemStack(cobble, stones));

    SimulatedPlayer& bea = game.join("Bea");
    bea.move_to(Vec3(bottom) + Vec3{0, 0.5, 0});
    EXPECT_EQ(bea.transfer(node_slot(nook, "main", 0), own_slot("main", 0)), 0);
}

}  // namespace
}  // namespace tessalune::default_
