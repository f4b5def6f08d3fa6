#include "mods/default/default.h"
#include "tools/testing/test_world.h"

namespace tessalune::default_ {
namespace {

constexpr Pos chest{0, 0, 0};

struct ChestTest : testing::Test {
    void open(SimulatedPlayer& player) {
        player.click(chest);
        game.step(0.3);
    }
    void close(SimulatedPlayer& player) {
        player.submit({{"quit", "true"}});
        game.step(0.3);
    }

    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 2});
    SimulatedPlayer& bob = game.join("bob", Vec3{2, 0, 0});
};

TEST_F(ChestTest, StaysOpenUntilTheLastViewerHasGone) {
    game.set_node(chest, "default:chest", 3);
    open(ann);
    open(bob);
    close(ann);
    EXPECT_EQ(game.node(chest).name(), "default:chest_open");
    EXPECT_FALSE(ann.dig(chest));

    game.leave(bob);
    game.step(0.3);
    EXPECT_EQ(game.node(chest), Node(game->content.node("default:chest"), 3));
}

TEST_F(ChestTest, ClosingRestoresNoChestThatHasGoneAndShutsNoneThatWasReopened) {
    game.set_node(chest, "default:chest");
    open(ann);
    ann.submit({{"quit", "true"}});
    open(bob);
    EXPECT_EQ(game.node(chest).name(), "default:chest_open");
    close(bob);

    game.set_node(chest.above(), "default:stone");
    open(ann);
    EXPECT_EQ(game.node(chest).name(), "default:chest");
    EXPECT_TRUE(bob.dig(chest));
    close(ann);
    EXPECT_TRUE(game.node(chest).is_air());
}

TEST_F(ChestTest, ALockedChestServesOnlyItsOwnerAndKeepsItsContents) {
    ann.place("default:chest_locked", chest);
    ann.wield("default:dirt 9");
    bob.wield("default:sand");
    EXPECT_EQ(plain_text(game.meta(chest).get_string("infotext")), "Locked Chest (owned by ann)");
    EXPECT_EQ(ann.transfer(own_slot("main", 0), node_slot(chest, "main", 31)), 9);
    EXPECT_EQ(bob.transfer(node_slot(chest, "main", 31), own_slot("main", 1)), 0);
    EXPECT_EQ(bob.form(), "");
    EXPECT_TRUE(game.logged("ann moves default:dirt to chest at (0,0,0)"));
    close(ann);
    EXPECT_FALSE(ann.dig(chest));

    const auto& offer = *game.node(chest).def().find<OnSkeletonKeyUse>();
    EXPECT_FALSE(offer(chest, bob.player(), "theirs"));
    EXPECT_EQ(bob.chat_lines.back(), "You do not own this chest.");
    EXPECT_EQ(offer(chest, ann.player(), "first")->secret, "first");
    EXPECT_EQ(offer(chest, ann.player(), "second")->secret, "first");

    game.restart();
    EXPECT_EQ(game.meta(chest).inventory.stack("main", 31), "default:dirt 9");
}

}  // namespace
}  // namespace tessalune::default_
