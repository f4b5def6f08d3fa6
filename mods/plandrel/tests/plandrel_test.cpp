/*
 * Starts the package in a small test world and checks what it decides there: the creative
 * privilege it registers, who may work on a node, and whose node set the world has. Every test
 * builds its own world, so grants, owners and registered nodes do not carry over.
 */
#include "mods/plandrel/tests/fixture.h"

namespace tessalune::plandrel {
namespace {

TEST(Plandrel, RegistersCreativeAgainAndKeepsTheInventorysReactions) {
    TestWorld game;
    const auto& registered = game.server().privileges.registered();
    ASSERT_TRUE(registered.contains("creative"));
    const Privilege& creative = registered.at("creative");
    EXPECT_EQ(creative.description, "Can place schematics directly without scaffolding");
    EXPECT_FALSE(creative.give_to_singleplayer);
    EXPECT_FALSE(creative.give_to_admin);
    EXPECT_TRUE(creative.on_grant);
    EXPECT_TRUE(creative.on_revoke);
}

TEST(Plandrel, LetsPlayersWorkOnNodesThatNobodyOwns) {
    TestWorld game;
    const Plandrel& plandrel = game.package<Plandrel>();
    auto& ann = game.join("ann");
    auto& bob = game.join("bob");
    const Pos owned{3, 3, 3};
    game->world.set_node(owned, "default:chest");
    game->world.meta(owned).set_string("owner", "bob");

    // Nobody owns 9,9,9, so any joined player may work there, yet a null player is refused even on
    // such a node.
    EXPECT_TRUE(plandrel.can_interact_with_node(&ann.player(), {9, 9, 9}));
    EXPECT_FALSE(plandrel.can_interact_with_node(nullptr, {9, 9, 9}));
    EXPECT_TRUE(plandrel.can_interact_with_node(&bob.player(), owned));
    EXPECT_FALSE(plandrel.can_interact_with_node(&ann.player(), owned));
    // Granted after a refusal on the same node, so the privilege has to count at the time of the
    // call.
    game->privileges.set("ann", "protection_bypass", true);
    EXPECT_TRUE(plandrel.can_interact_with_node(&ann.player(), owned));
}

struct Empty : Package {
    using Package::Package;
};

TEST(Plandrel, TellsTheNodeSetsOfOtherGames) {
    TestWorld plain;
    EXPECT_FALSE(plain.package<Plandrel>().rules.is_realtest);
    EXPECT_FALSE(plain.package<Plandrel>().is_mineclone2);
    EXPECT_EQ(plain.package<Plandrel>().rules.moresnow, nullptr);

    struct Oven : Package {
        explicit Oven(const Services& services) : Package(services) {
            content.register_node("oven:oven", {}, {});
            content.register_node("grounds:clay", {}, {});
        }
    };
    TestWorld with_oven{{}, game_with(package_entry<Oven>("oven"))};
    EXPECT_FALSE(with_oven.package<Plandrel>().rules.is_realtest) << "the base game's furnace is there too";

    // An empty package will do, as the flag follows from the package name and not from registered
    // nodes.
    TestWorld mineclone{{}, game_with(package_entry<Empty>("mcl_core"))};
    EXPECT_TRUE(mineclone.package<Plandrel>().is_mineclone2);
}

}  // namespace
}  // namespace tessalune::plandrel
