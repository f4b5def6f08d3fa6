/*
 * Checks when a chest's lid rises and falls, who may use a locked chest, and what a blast takes
 * from it. Two players share one chest at a fixed place, and the tests follow the lid through the
 * node's name, which switches between the closed and the open node. The lid moves with a delay, so
 * `open` and `close` step the world before anything is compared. Blast, key and skeleton key
 * handlers are looked up in the node's definition and called directly.
 */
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

    // Must stay above the players, whose references are initialized by calls on it.
    TestWorld game;
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, 2});
    SimulatedPlayer& bob = game.join("bob", Vec3{2, 0, 0});
};

TEST_F(ChestTest, StaysOpenUntilTheLastViewerHasGoneOrTheServerStops) {
    // The 3 has to survive opening and closing, so the later checks compare whole nodes and not
    // just names.
    game.set_node(chest, "default:chest", 3);
    open(ann);
    open(bob);
    // Bob is still looking inside, so the lid stays up, and an open chest cannot be dug.
    close(ann);
    EXPECT_EQ(game.node(chest).name(), "default:chest_open");
    EXPECT_FALSE(ann.dig(chest));

    // Leaving the game counts as closing the form, though bob never submits "quit".
    game.leave(bob);
    game.step(0.3);
    EXPECT_EQ(game.node(chest), Node(game->content.node("default:chest"), 3));

    open(ann);
    game.restart();
    EXPECT_EQ(game.node(chest), Node(game->content.node("default:chest"), 3)) << "closed as the server stops";
}

TEST_F(ChestTest, ClosingRestoresNoChestThatHasGoneAndShutsNoneThatWasReopened) {
    game.set_node(chest, "default:chest");
    open(ann);
    // Submitted without a step, so this closing is still pending when bob opens the chest. It must
    // not shut the lid on him.
    ann.submit({{"quit", "true"}});
    open(bob);
    EXPECT_EQ(game.node(chest).name(), "default:chest_open");
    close(bob);

    // Stone above keeps the lid down, so bob can dig the chest while ann's form is open. Her
    // closing must then leave air and not put a chest back.
    game.set_node(chest.above(), "default:stone");
    open(ann);
    EXPECT_EQ(game.node(chest).name(), "default:chest");
    EXPECT_TRUE(bob.dig(chest));
    close(ann);
    EXPECT_TRUE(game.node(chest).is_air());
}

TEST_F(ChestTest, NobodyButAPlayerRaisesTheLid) {
    game.set_node(chest, "default:chest");
    ItemStack nothing;
    // The handler is called directly, as a click would come from a player.
    game.node(chest).def().on_rightclick(chest, game.node(chest), Actor::nobody(), nothing, {});
    game.step(0.3);
    EXPECT_EQ(game.node(chest).name(), "default:chest");

    // Had the call above counted as a viewer, the lid would stay up after ann closes.
    open(ann);
    close(ann);
    EXPECT_EQ(game.node(chest).name(), "default:chest");
}

TEST_F(ChestTest, TheLidRisesOnlyWhereNothingSolidIsAbove) {
    const std::pair<const char*, bool> cases[] = {
        {"air", true},
        {"default:ladder_wood", true},
        {"default:sign_wall_wood", true},
        {"default:torch", false},
        {"default:stone", false},
    };
    for (const auto& [above, rises] : cases) {
        SCOPED_TRACE(above);
        game.set_node(chest, "default:chest");
        game.set_node(chest.above(), above, 1);
        // Sounds pile up over the cases, and an old one would satisfy the check below.
        ann.sounds.clear();
        open(ann);
        EXPECT_EQ(game.node(chest).name(), rises ? "default:chest_open" : "default:chest");
        // A blocked lid changes only the node: sound and form come in either case.
        EXPECT_THAT(ann.sounds, testing::Contains("default_chest_open"));
        EXPECT_NE(ann.form(), "");
        close(ann);
        EXPECT_EQ(game.node(chest).name(), "default:chest");
    }
}

TEST_F(ChestTest, OnlyAClosedPlainChestSpillsInABlast) {
    for (const char* name :
         {"default:chest", "default:chest_open", "default:chest_locked", "default:chest_locked_open"}) {
        SCOPED_TRACE(name);
        game.set_node(chest, name);
        game.meta(chest).inventory.set_stack("main", 5, "default:dirt 7");
        const std::vector<ItemStack> drops = (*game.node(chest).def().find<OnBlast>())(chest, 1);
        // The string_view makes this compare characters; two `const char*` would compare
        // addresses.
        if (std::string_view(name) == "default:chest") {
            // The contents come first and the chest itself last.
            EXPECT_THAT(drops, testing::ElementsAre("default:dirt 7", "default:chest"));
            EXPECT_TRUE(game.node(chest).is_air());
        } else {
            EXPECT_THAT(drops, testing::IsEmpty());
            EXPECT_EQ(game.node(chest).name(), name);
            EXPECT_EQ(game.meta(chest).inventory.stack("main", 5), "default:dirt 7");
        }
    }
}

TEST_F(ChestTest, AKeyCutForALockedChestShowsItsContentsWithoutRaisingTheLid) {
    ann.place("default:chest_locked", chest);
    game.meta(chest).set_string("key_lock_secret", "0123456789abcdef");
    const auto& use_key = *game.node(chest).def().find<OnKeyUse>();

    ItemStack wrong("keys:key");
    wrong.meta.set_string("secret", "fedcba9876543210");
    // Carries the matching secret inside JSON instead of under "secret", and must open the chest
    // too.
    ItemStack older("keys:key");
    older.meta.set_string("", R"({"secret":"0123456789abcdef"})");
    // The accepted key comes last, because nothing closes bob's form between the turns.
    for (const auto& [key, opens] :
         {std::pair{wrong, false}, {ItemStack("keys:key"), false}, {older, true}}) {
        bob.wield(key);
        use_key(chest, bob.player());
        game.step(0.3);
        EXPECT_EQ(bob.form() != "", opens);
    }
    EXPECT_EQ(game.node(chest).name(), "default:chest_locked");
    EXPECT_THAT(bob.sounds, testing::Not(testing::Contains("default_chest_open")));
}

TEST_F(ChestTest, ALockedChestServesOnlyItsOwnerAndKeepsItsContents) {
    // Placed by ann and not merely set, so that the chest is hers.
    ann.place("default:chest_locked", chest);
    ann.wield("default:dirt 9");
    bob.wield("default:sand");
    EXPECT_EQ(plain_text(game.meta(chest).get_string("infotext")), "Locked Chest (owned by ann)");
    // Slots count from 0, so 31 is the thirty-second.
    EXPECT_EQ(ann.transfer(own_slot("main", 0), node_slot(chest, "main", 31)), 9);
    EXPECT_EQ(bob.transfer(node_slot(chest, "main", 31), own_slot("main", 1)), 0);
    EXPECT_EQ(bob.form(), "");
    EXPECT_TRUE(game.logged("ann moves default:dirt to chest at (0,0,0)"));
    close(ann);
    // The nine dirt are still inside, so not even the owner can dig the chest.
    EXPECT_FALSE(ann.dig(chest));

    const auto& offer = *game.node(chest).def().find<OnSkeletonKeyUse>();
    EXPECT_FALSE(offer(chest, bob.player(), "theirs"));
    EXPECT_EQ(bob.chat_lines.back(), "You do not own this chest.");
    EXPECT_EQ(offer(chest, ann.player(), "first")->secret, "first");
    // The first secret offered sticks: a later offer gets "first" back, so keys already cut keep
    // working.
    EXPECT_EQ(offer(chest, ann.player(), "second")->secret, "first");

    game.restart();
    EXPECT_EQ(game.meta(chest).inventory.stack("main", 31), "default:dirt 9");
}

}  // namespace
}  // namespace tessalune::default_
