/*
 * Tests who may use an owned or locked node, and what the action log records about whoever acts.
 * Access is asked of the base package directly, with the owner and the lock's secret written into
 * the node's metadata beforehand. A real player, an actor that only poses as one, and nobody at
 * all take turns as the one who asks.
 */
#include "mods/default/tests/base_test.h"

namespace tessalune::default_ {
namespace {

using OwnershipTest = BaseTest;

/// Something that poses as a player.
struct Pump : Actor {
    bool is_player() const override { return true; }
    // The log puts this kind in brackets after the name, as in "digger(pump)".
    std::string fake_player_kind() const override { return "pump"; }
    const std::string& player_name() const override { return name; }

    // Kept as a member because player_name returns a reference to it.
    std::string name = "digger";
};

struct Locksmith : Package {
    explicit Locksmith(const Services& services) : Package(services) {
        content.register_tool("locksmith:key", {.groups = {{"key", 1}}});
    }
};

// Works on its own copy of the stack, so the plain key in the test can be engraved again and
// again.
ItemStack engraved(ItemStack item, std::string_view field, std::string_view text) {
    item.meta.set_string(field, text);
    return item;
}

TEST_F(OwnershipTest, AnOwnedNodeServesItsOwnerAndThoseAboveProtection) {
    EXPECT_TRUE(base.can_interact_with_node(ann.player(), origin));
    EXPECT_FALSE(base.can_interact_with_node(Actor::nobody(), origin));

    game.meta(origin).set_string("owner", "digger");
    // Ownership goes by name: the pump is let in because it is called "digger" like the owner.
    EXPECT_TRUE(base.can_interact_with_node(Pump(), origin));
    EXPECT_FALSE(base.can_interact_with_node(ann.player(), origin));
    ann.grant("protection_bypass");
    EXPECT_TRUE(base.can_interact_with_node(ann.player(), origin));
}

TEST(Ownership, OnlyAKeyWithTheLocksSecretOpensIt) {
    TestWorld game({}, game_with(package_entry<Locksmith>("locksmith")));
    auto& ann = game.join("ann");
    const auto opens = [&](const ItemStack& item) {
        ann.wield(item);
        return game.package<Default>().can_interact_with_node(ann.player(), origin);
    };
    const ItemStack key = "locksmith:key";
    game.meta(origin).set_string("owner", "bob");
    // Neither the key nor the lock has a secret yet, and two missing secrets must not count as a
    // match.
    EXPECT_FALSE(opens(key));

    game.meta(origin).set_string("key_lock_secret", "c0ffee");
    EXPECT_TRUE(opens(engraved(key, "secret", "c0ffee")));
    // The secret may also come inside a JSON object. Bare text in the same place, as tried below,
    // does not open the lock.
    EXPECT_TRUE(opens(engraved(key, "", R"({"secret": "c0ffee"})")));
    EXPECT_FALSE(opens(engraved(key, "secret", "decade")));
    EXPECT_FALSE(opens(engraved(key, "", "c0ffee")));
    // The right secret is not enough on an item that is no key.
    EXPECT_FALSE(opens(engraved("default:stick", "secret", "c0ffee")));
}

TEST_F(OwnershipTest, TheActionLogTellsOfPlayersAndOfOthersOnlyOnRequest) {
    base.log_player_action(ann.player(), "placed", "x", ", then left for", Pos{12, -3, 40});
    EXPECT_TRUE(game.logged("ann placed x, then left for (12,-3,40)"));
    base.log_player_action(Pump(), "drains");
    EXPECT_FALSE(game.logged("drains"));

    // The setting is given when a world is created, so this half needs a second world.
    TestWorld talkative({.settings = {"log_non_player_actions=true"}});
    talkative.package<Default>().log_player_action(Pump(), "drains");
    EXPECT_TRUE(talkative.logged("digger(pump) drains"));
}

}  // namespace
}  // namespace tessalune::default_
