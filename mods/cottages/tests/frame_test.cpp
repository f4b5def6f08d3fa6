#include "mods/cottages/cottages.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

using cottages::Cottages;

// Registers just the one slab that the choice of ingredient depends on.
class Moreblocks : public Package {
public:
    explicit Moreblocks(const Services& services) : Package(services) {
        content.register_node("moreblocks:slab_wood", {.description = "Wooden Slab"}, {});
    }
};

/// An outside anvil and workbench, which the cottages craft into and borrow from.
class Castle : public Package {
public:
    explicit Castle(const Services& services) : Package(services) {
        content.register_node("castle:anvil", {.description = "Anvil"}, {});
        // The tile and the click handler are both distinctive, so a table that borrows them can be
        // told from one that does not.
        content.register_node("workbench:3x3", {.description = "Workbench"},
                              {.tiles = {"workbench_top.png"},
                               .on_rightclick = [](Pos, Node, Actor& clicker, ItemStack&,
                                                   const PointedThing&) { clicker.send_chat("crafting"); }});
    }
};

// Being both a package and a TextTranslation lets it be installed like any other package and still
// serve as the source of texts.
class Translation : public Package, public cottages::TextTranslation {
public:
    explicit Translation(const Services& services) : Package(services) {}
    // The angle brackets make it visible that a text went through the translation.
    std::string gettext(std::string_view text) const override { return fmt::format("<{}>", text); }
};

TEST(CottagesFrame, AdaptsIngredientsAndTexturesToTheNodesPresent) {
    // Turns a set of names into the presence test that adapt_to expects, so no world is needed.
    // The set moves into the inner lambda, which owns it, and std::less<> lets a string_view be
    // looked up without building a string.
    const auto with = [](std::set<std::string, std::less<>> nodes, bool moreblocks = false) {
        return cottages::adapt_to(
            [nodes = std::move(nodes)](std::string_view node) { return nodes.contains(node); }, moreblocks);
    };
    const std::set<std::string, std::less<>> base = {"default:wood", "default:tree", "wool:white"};

    const cottages::Adaptions ours = with(base);
    EXPECT_EQ(ours.craftitem_slab_wood, "stairs:slab_wood");
    EXPECT_EQ(ours.textures_roof_wood, "default_tree.png");
    EXPECT_EQ(ours.craftitem_wool, "wool:white");

    // Without planks the furniture and roof sides fall back to the cottages' own texture, while
    // the wooden roof depends on the tree and keeps its bark.
    const cottages::Adaptions without_planks = with({"default:tree", "wool:white"});
    EXPECT_EQ(without_planks.texture_furniture, "cottages_minimal_wood.png");
    EXPECT_EQ(without_planks.texture_roof_sides, "cottages_minimal_wood.png");
    EXPECT_EQ(without_planks.textures_roof_wood, "default_tree.png");

    // The reverse case: planks alone keep the default steel and slab, but a missing tree and
    // missing wool each bring in the cottages' own substitute.
    const cottages::Adaptions bare = with({"default:wood"});
    EXPECT_EQ(bare.textures_roof_wood, "cottages_minimal_wood.png");
    EXPECT_EQ(bare.craftitem_steel, "default:steel_ingot");
    EXPECT_EQ(bare.craftitem_slab_wood, "stairs:slab_wood");
    EXPECT_EQ(bare.craftitem_wool, "cottages:wool");

    // The moreblocks slab is among the nodes here, yet the flag is off, so the plank group is
    // taken. With the same nodes and the flag set, the slab itself is chosen.
    const cottages::Adaptions other_game = with({"trees:spruce_log", "moreblocks:slab_wood"});
    EXPECT_EQ(other_game.craftitem_steel, "metals:pig_iron_ingot");
    EXPECT_EQ(other_game.craftitem_slab_wood, "group:plank");
    EXPECT_EQ(other_game.texture_chest[5], "spruce_chest_front.png");
    EXPECT_EQ(with({"trees:spruce_log", "moreblocks:slab_wood"}, true).craftitem_slab_wood,
              "moreblocks:slab_wood");
}

TEST(CottagesFrame, TakesTheWoodenSlabOfAnInstalledMoreblocks) {
    TestWorld plain;
    EXPECT_EQ(plain.package<Cottages>().craftitem_slab_wood, "stairs:slab_wood");
    // The package must be entered as "moreblocks"; the class name plays no part in the lookup.
    TestWorld game({}, game_with(package_entry<Moreblocks>("moreblocks")));
    EXPECT_EQ(game.package<Cottages>().craftitem_slab_wood, "moreblocks:slab_wood");
}

TEST(CottagesFrame, TradesAnvilsWithAnOutsideCastleAndBorrowsAWorkbenchForTheTable) {
    TestWorld game({}, game_with(package_entry<Castle>("castle")));
    EXPECT_EQ(game.craft({{"castle:anvil"}}), "cottages:anvil");
    EXPECT_EQ(game.craft({{"cottages:anvil"}}), "castle:anvil");
    const NodeDef& table = game->content.node("cottages:table");
    // Only the top is borrowed: the front tile is the workbench's, the last one stays the table's
    // own.
    EXPECT_EQ(table.tiles.front().image, "workbench_top.png");
    EXPECT_EQ(table.tiles.back().image, "cottages_minimal_wood.png");
    ASSERT_TRUE(table.on_rightclick);
    // A world without the castle has no recipe that takes the anvil, so the craft yields nothing.
    EXPECT_EQ(TestWorld().craft({{"cottages:anvil"}}), "");
}

// Worlds that still hold nodes under the random_buildings prefix depend on these aliases. The
// plain "roof" maps to the wooden roof, so a name may change by more than its prefix.
TEST(CottagesFrame, CarriesTheOlderNamesOver) {
    TestWorld game;
    EXPECT_EQ(game->content.resolve("random_buildings:roof_flat"), "cottages:roof_flat_wood");
    EXPECT_EQ(game->content.resolve("random_buildings:roof"), "cottages:roof_wood");
    EXPECT_EQ(game->content.resolve("random_buildings:chest_storage"), "cottages:chest_storage");
}

// The game must be declared before the references, since members are initialised in order of
// declaration and the references are taken from it.
struct Workshops : testing::Test {
    TestWorld game{{.multiplayer = true}};
    SimulatedPlayer& ann = game.join("ann");
    SimulatedPlayer& bob = game.join("bob");
    Cottages& cottages = game.package<Cottages>();
    const Pos spot{0, 0, 0};
};

// Only the exact lower-case "public" opens an owned workshop to Bob; "Public" leaves it private.
// An empty owner opens it to both players.
TEST_F(Workshops, ServeTheirOwnerOrEverybodyWhenPublicOrOwnerless) {
    struct Case {
        std::string owner, is_public;
        bool ann_may, bob_may;
    };
    for (const auto& [owner, is_public, ann_may, bob_may] : std::vector<Case>{
             {"", "", true, true},
             {"ann", "", true, false},
             {"ann", "private", true, false},
             {"ann", "Public", true, false},
             {"ann", "public", true, true},
         }) {
        // The same node serves every case, so both strings are written each time and nothing
        // carries over from the case before.
        NodeMeta& meta = game.meta(spot);
        meta.set_string("owner", owner);
        meta.set_string("public", is_public);
        EXPECT_EQ(cottages.player_can_use(&meta, ann.player()), ann_may) << owner << " " << is_public;
        EXPECT_EQ(cottages.player_can_use(&meta, bob.player()), bob_may) << owner << " " << is_public;
        // Nobody is refused in all five cases, even where the workshop is public or has no owner.
        EXPECT_FALSE(cottages.player_can_use(&meta, Actor::nobody()));
    }
    EXPECT_FALSE(cottages.player_can_use(nullptr, ann.player()));
}

TEST_F(Workshops, AreSwitchedOnlyByTheirOwnerAndOnlyByTheButton) {
    NodeMeta& meta = game.meta(spot);
    meta.set_string("owner", "ann");
    meta.set_string("public", "private");
    const Fields button = {{{"public", "Public?"}}};
    // Remembered so that the end of the test can show that only the owner is told about a switch.
    const std::size_t heard_by_bob = bob.chat_lines.size();

    EXPECT_FALSE(cottages.switch_public(spot, button, bob.player(), "threshing floor"));
    // The owner closing the form also sends fields; without "public" among them nothing may be
    // switched.
    EXPECT_FALSE(cottages.switch_public(spot, {{{"quit", "true"}}}, ann.player(), "threshing floor"));
    EXPECT_EQ(meta.get_string("public"), "private");

    EXPECT_TRUE(cottages.switch_public(spot, button, ann.player(), "threshing floor"));
    EXPECT_EQ(meta.get_string("public"), "public");
    EXPECT_EQ(meta.get_string("infotext"), "Public threshing floor (owned by ann)");
    EXPECT_EQ(ann.chat_lines.back(), "Your threshing floor can now be used by other players as well.");

    // Switching back stores an empty string, not the "private" it started from. Both keep other
    // players out.
    EXPECT_TRUE(cottages.switch_public(spot, button, ann.player(), "threshing floor"));
    EXPECT_EQ(meta.get_string("public"), "");
    EXPECT_EQ(meta.get_string("infotext"), "Private threshing floor (owned by ann)");
    EXPECT_EQ(ann.chat_lines.back(), "Your threshing floor can only be used by yourself.");
    EXPECT_EQ(bob.chat_lines.size(), heard_by_bob);

    // Without an owner there is nobody entitled to switch, so even Ann is refused.
    meta.set_string("owner", "");
    EXPECT_FALSE(cottages.switch_public(spot, button, ann.player(), "threshing floor"));
}

TEST(CottagesFrame, ShowsTextsThroughAnOutsideTranslationWhereOneIsInstalled) {
    TestWorld game({}, game_with(package_entry<Translation>("intllib")));
    Cottages& cottages = game.package<Cottages>();
    EXPECT_EQ(cottages.S("anvil"), "<anvil>");
    // The template is translated with its %s still in place and the name is filled in afterwards,
    // so a translation needs to know only "Owner: %s".
    EXPECT_EQ(Cottages::fill(cottages.S("Owner: %s"), "ann"), "<Owner: ann>");
    EXPECT_EQ(TestWorld().package<Cottages>().S("anvil"), "anvil");
}

}  // namespace
}  // namespace tessalune
