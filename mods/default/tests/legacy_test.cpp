/*
 * Checks the older names that the base package still answers to, and the update of worlds saved
 * with its earlier nodes. The first test works through a Legacy object and reads the outcome from
 * the player. The second needs two worlds on one folder: the first saves nodes and items under a
 * small package of its own, the second loads them with the normal packages.
 */
#include "mods/default/legacy.h"

#include "tools/testing/test_world.h"

namespace tessalune::default_ {
namespace {

TEST(Legacy, OldNamesReachTheSameState) {
    TestWorld game;
    Legacy legacy(game.package<Default>());
    auto& ann = game.join("ann");

    legacy.player_attached["ann"] = true;
    legacy.player_set_animation(ann.player(), "sit", {});
    game.step();
    EXPECT_EQ(ann->animation->frames.first, 81);
    EXPECT_EQ(legacy.LAVA_VISC, 7);
}

/// Stands for the base package in a world of an earlier version: chests kept their form and their items under
/// other keys, a torch was one node in any mounting, and saplings grew without a timer.
struct EarlierBase : Package {
    explicit EarlierBase(const Services& services) : Package(services) {
        // No definitions are needed, because these names serve just to place and save nodes.
        for (const char* name : {"default:chest", "default:torch", "torches:wall", "default:sapling"}) {
            content.register_node(name, {}, {});
        }
    }
};

TEST(Legacy, AnEarlierWorldGetsItsChestsTorchesAndSaplingsUpdated) {
    const TemporaryFolder folder;
    constexpr Pos chest{0, 0, 0}, ceiling_torch{1, 0, 0}, wall_torch{2, 0, 0}, sapling{3, 0, 0};
    {
        // The entry goes by the name "default", so this package fills the base package's place.
        TestWorld game({.folder = folder.path()}, {package_entry<EarlierBase>("default")});
        game.set_node(chest, "default:chest", 2);
        game.meta(chest).set_string("formspec", "size[8,9]");
        game.meta(chest).inventory.set_list("default:chest", {"default:dirt 5", {}, "default:sand 3"});
        game.set_node(ceiling_torch, "default:torch", 0);
        game.set_node(wall_torch, "torches:wall", 4);
        game.set_node(sapling, "default:sapling");
        game->shut_down();
    }
    TestWorld game({.folder = folder.path()});
    game.join("ann", Vec3{0, 0, 3});
    game.step(1);

    // The chest's param2 of 2 must survive the update.
    EXPECT_EQ(game.node(chest), Node(game->content.node("default:chest"), 2));
    NodeMeta& meta = game.meta(chest);
    EXPECT_FALSE(meta.has("formspec"));
    EXPECT_EQ(meta.inventory.size("default:chest"), 0);
    EXPECT_EQ(meta.inventory.size("main"), 32);
    EXPECT_EQ(meta.inventory.stack("main", 0), "default:dirt 5");
    // The empty slot 1 is kept, so the sand stays in slot 2 rather than moving up.
    EXPECT_EQ(meta.inventory.stack("main", 2), "default:sand 3");

    // One old node becomes two kinds here: param2 0 leads to the ceiling torch.
    EXPECT_EQ(game.node(ceiling_torch), Node(game->content.node("default:torch_ceiling"), 0));
    EXPECT_EQ(game.node(wall_torch), Node(game->content.node("default:torch_wall"), 4));
    EXPECT_TRUE(game->world.is_timer_started(sapling));
}

}  // namespace
}  // namespace tessalune::default_
