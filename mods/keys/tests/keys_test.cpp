/*
 * Checks cutting and turning keys on a steel door that ann places and so owns, with bob as the
 * other player. Each test gets its own world from the fixture, whose members are built in order of
 * declaration: the game, then the players who join it, and last the door, placed in the
 * constructor body.
 */
#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

struct Keys : testing::Test {
    Keys() {
        game.set_node(door.below(), "default:stone");
        ann.place("doors:door_steel", door);
    }

    const Pos door{0, 0, 0};
    TestWorld game{{.multiplayer = true}};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -2});
    SimulatedPlayer& bob = game.join("bob", Vec3{0, 0, 2});
};

TEST_F(Keys, OpenTheirLockForAnyoneWithOrWithoutSneaking) {
    ann.wield("keys:skeleton_key");
    ann.punch(door);
    ItemStack key = ann->wielded_item();
    EXPECT_EQ(plain_text(game->content.description(key)), "Key to ann's Steel Door");

    bob.wield(key);
    bob.click(door);
    EXPECT_EQ(game.node(door).name(), "doors:door_steel_c");
    bob.hold({.sneak = true});
    bob.click(door);
    EXPECT_EQ(game.node(door).name(), "doors:door_steel_a");
    EXPECT_EQ(bob->wielded_item(), key);

    key.meta.set_string("secret", "0000000000000000");
    bob.wield(key);
    bob.click(door);
    EXPECT_EQ(game.node(door).name(), "doors:door_steel_a");
}

TEST_F(Keys, AllCarryTheLocksOneSecretAndAreNeverLost) {
    // All 32 slots are filled and one blank stays in hand after the first cut, so the key finds no
    // room and is dropped.
    ann->inventory.set_list("main", std::vector<ItemStack>(32, "default:dirt 99"));
    ann.wield("keys:skeleton_key 2");
    ann.punch(door);
    const std::string secret = game.meta(door).get_string("key_lock_secret");
    EXPECT_EQ(secret.size(), 16u);
    EXPECT_EQ(game.dropped("keys:key"), 1);

    // This cut spends the last blank, so the key lands in the hand.
    ann.punch(door);
    EXPECT_EQ(ann->wielded_item().meta.get_string("secret"), secret);
}

TEST_F(Keys, AreCutOnlyByTheOwner) {
    bob.wield("keys:skeleton_key");
    bob.punch(door);
    EXPECT_EQ(bob.chat_lines.back(), "You do not own this locked door.");
    // Stone offers no lock, so the skeleton key stays as it was.
    bob.punch(door.below());
    EXPECT_EQ(bob->wielded_item(), "keys:skeleton_key");
    EXPECT_FALSE(game.meta(door).has("key_lock_secret"));
}

}  // namespace
}  // namespace tessalune
