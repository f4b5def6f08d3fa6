/*
 * Follows a dragon egg from a placed node to a hatched dragon, then checks the registered items,
 * old names and optional stairs. A node on a full nest of its own kind turns into an entity, which
 * gathers progress while fire burns in its node or its water has turned to ice, and finally gives
 * way to a dragon that takes its colour and owner from the egg. Tests skip the long wait by
 * setting the progress just short of the hatching time. References to an egg's object are taken
 * before the step that removes it, so that its disappearance can be checked.
 */
#include "mods/ostervane/tests/field.h"

namespace tessalune::ostervane {
namespace {

struct Eggs : Field {
    /// Nine bone piles under the node.
    void lay_nest(Pos egg, std::string_view pile) {
        // Three by three nodes, one level below the egg and centred under it.
        game.fill({egg.below() + Pos{-1, 0, -1}, egg.below() + Pos{1, 0, 1}}, pile);
    }
    DragonEgg& spawn_egg(std::string_view name, Pos node) {
        // An offset of 0.49 down from the centre puts the egg's feet 0.01 above the lower face of
        // its node, so it settles on the nest and doesn't start inside it.
        return *game.spawn(name, node.center().offset(0, -0.49, 0)).as<DragonEgg>();
    }
};

TEST_F(Eggs, AnEggNodeWakesOnlyOnAWholeNestOfItsOwnKind) {
    const Pos egg{0, 1, 0};
    lay_nest(egg, "ostervane:bone_pile_scorched");
    // Swaps one corner pile for dirt, which leaves eight of nine. The second nest is whole but of
    // the other kind, so each egg fails on one condition alone.
    game.set_node({1, 0, 1}, "default:dirt");
    game.set_node(egg, "ostervane:egg_fire_red");
    const Pos wrong_kind{10, 1, 0};
    lay_nest(wrong_kind, "ostervane:bone_pile_frozen");
    game.set_node(wrong_kind, "ostervane:egg_fire_red");
    // Twice the 6.5 seconds that suffice for waking below, so an egg still asleep here has been
    // refused and was not merely early.
    game.step(13);
    EXPECT_EQ(game.node(egg).name(), "ostervane:egg_fire_red") << "eight piles";
    EXPECT_EQ(game.node(wrong_kind).name(), "ostervane:egg_fire_red");
    EXPECT_TRUE(game.entities("ostervane:egg_fire_dragon_red").empty());

    game.set_node({1, 0, 1}, "ostervane:bone_pile_scorched");
    game.step(6.5);
    EXPECT_EQ(game.node(egg).name(), "air");
    const std::vector<ObjectRef> woken = game.entities("ostervane:egg_fire_dragon_red");
    ASSERT_EQ(woken.size(), 1U);
    // The piles are at y 0 and their upper face is at 0.5, where the egg's feet come to rest.
    EXPECT_NEAR(woken.front()->position().y, 0.5, 0.02) << "on the nest";
}

TEST_F(Eggs, AFireEggCountsOnlyWhileItsFlameBurnsAndHatchesARedHatchlingForTheLastPlayerNear) {
    const Pos node{0, 1, 0};
    lay_nest(node, "ostervane:bone_pile_scorched");
    DragonEgg& egg = spawn_egg("ostervane:egg_fire_dragon_red", node);
    // The flame goes into the egg's own node, not beside it or under it.
    game.set_node(node, "fire:basic_flame");
    game.step(2);
    EXPECT_GT(egg.progress, 1.5);
    EXPECT_TRUE(egg.hatching);
    EXPECT_EQ(egg.animation->frames.last, 40);

    // Losing the flame for a single step sets the progress back to 0 and stops the hatching
    // animation; it is not a pause.
    game.set_node(node, "air");
    game.step();
    EXPECT_EQ(egg.progress, 0) << "a break starts it again";
    EXPECT_EQ(egg.animation->frames.last, 0);

    game.set_node(node, "fire:basic_flame");
    SimulatedPlayer& bob = game.join("bob", Vec3{3, 1, 0});
    ann.move_to({-3, 1, 0});
    game.step(12);
    // Both players stand 3 nodes away, so either may be named. Once bob is 30 away, only ann is
    // still near to be seen.
    EXPECT_THAT(egg.owner_name, testing::AnyOf("ann", "bob"));
    bob.move_to({30, 1, 0});
    game.step(10);
    EXPECT_EQ(egg.owner_name, "ann") << "the last one seen near";

    // An egg with no health left must not die on the way: the remaining half second passes within
    // the next step and it hatches.
    egg.hp = 0;
    egg.progress = DragonEgg::hatching_seconds - 0.5;
    // Taken now because the egg is gone after the step, when its plain reference may no longer be
    // used; this handle then tests as false.
    const ObjectRef incubating = egg.ref();
    game.step(1);
    ASSERT_FALSE(incubating) << "without health it hatches all the same";
    EXPECT_EQ(game.count({{-1, 0, -1}, {1, 0, 1}})["ostervane:bone_pile_scorched"], 9)
        << "bones do not burn away";
    EXPECT_EQ(game.node(node).name(), "air") << "its flame goes with it";
    const std::vector<ObjectRef> hatched = game.entities(fire_dragon);
    ASSERT_EQ(hatched.size(), 1U);
    Dragon& hatchling = *hatched.front().as<Dragon>();
    EXPECT_EQ(hatchling.age, 1);
    // At age 1 the scale is 0.03, not the 0.01 that a plain age / 100 would give.
    EXPECT_DOUBLE_EQ(hatchling.growth_scale, 0.03);
    EXPECT_EQ(hatchling.stage, 1);
    EXPECT_EQ(hatchling.texture_no, 4);
    EXPECT_EQ(hatchling.owner, "ann");
    ASSERT_EQ(hatchling.drops.size(), 1U) << "a hatchling's remains, not a grown dragon's";
    EXPECT_EQ(hatchling.drops.front().name, "ostervane:scales_fire_dragon_red");
    EXPECT_EQ(hatchling.wing_overlay, "(ostervane_wing_fade.png^[multiply:#edad00)") << "a red one's wings";

    const std::string id = hatchling.dragon_id;
    // Identity, age, colour and owner must all come through storage, and the registry has to agree
    // with the entity about the owner.
    Dragon& again = reload(hatchling);
    EXPECT_EQ(again.dragon_id, id);
    EXPECT_EQ(again.age, 1);
    EXPECT_EQ(again.texture_no, 4);
    EXPECT_EQ(again.color, "red");
    EXPECT_EQ(again.owner, "ann");
    EXPECT_EQ(package.registry.find(id)->owner, "ann");
}

TEST_F(Eggs, AnIceEggFreezesTheWaterPouredOnItAndCountsOnInTheIce) {
    const Pos node{5, 1, 0};
    lay_nest(node, "ostervane:bone_pile_frozen");
    DragonEgg& egg = spawn_egg("ostervane:egg_ice_dragon_silver", node);
    // Ice that was simply placed doesn't count. The egg has to freeze water itself, and only then
    // does progress run on in the ice.
    game.set_node(node, "default:ice");
    game.step(2);
    EXPECT_EQ(egg.progress, 0) << "ice alone never starts it";

    game.set_node(node, "default:water_source");
    game.step();
    EXPECT_EQ(game.node(node).name(), "default:ice");
    game.step(2);
    EXPECT_GT(egg.progress, 1.5);

    // Only 0.01 seconds are missing, so a single step completes the time.
    egg.progress = DragonEgg::hatching_seconds - 0.01;
    game.step();
    EXPECT_EQ(game.node(node).name(), "air");
    const std::vector<ObjectRef> hatched = game.entities(ice_dragon);
    ASSERT_EQ(hatched.size(), 1U);
    EXPECT_EQ(hatched.front().as<Dragon>()->texture_no, 5);
    EXPECT_EQ(hatched.front().as<Dragon>()->owner, "") << "nobody came near";
}

TEST_F(Eggs, AnEggOnANestAtOrBelowTheSeaCountsInItsOwnNodeNotInTheBonesBelow) {
    // Settled on its nest, an egg's feet lie on the boundary of the node below, which at y 0 and lower
    // rounds down into the bones.
    for (const int y : {0, -6}) {
        const Pos fire_node{-6, y, 6}, ice_node{6, y, 6};
        lay_nest(fire_node, "ostervane:bone_pile_scorched");
        lay_nest(ice_node, "ostervane:bone_pile_frozen");
        DragonEgg& fire = spawn_egg("ostervane:egg_fire_dragon_red", fire_node);
        DragonEgg& ice = spawn_egg("ostervane:egg_ice_dragon_white", ice_node);
        game.set_node(fire_node, "fire:basic_flame");
        game.set_node(ice_node, "default:water_source");
        game.step(2);
        EXPECT_NEAR(fire.position().y, y - 0.5, 0.02) << "settled on the nest";
        EXPECT_GT(fire.progress, 1.5) << "at " << y;
        EXPECT_EQ(game.node(ice_node).name(), "default:ice") << "at " << y;
        EXPECT_GT(ice.progress, 1.5) << "at " << y;

        fire.progress = DragonEgg::hatching_seconds - 0.01;
        game.step();
        EXPECT_EQ(game.node(fire_node).name(), "air") << "its flame goes with it";
        EXPECT_EQ(game.count({fire_node.below() - Pos{1, 0, 1},
                              fire_node.below() + Pos{1, 0, 1}})["ostervane:bone_pile_scorched"],
                  9);
        // The second round uses the same columns six nodes lower, so the ice egg and the hatched
        // dragon are cleared away first, and a step passes before new ones are spawned.
        ice.remove();
        for (const ObjectRef& dragon : game.entities(fire_dragon)) {
            dragon.as<Entity>()->remove();
        }
        game.step();
    }
}

TEST_F(Eggs, ARightClickTakesTheEggUpAsItsNodeButInCreativeModeOnlyRemovesIt) {
    lay_nest({0, 1, 0}, "ostervane:bone_pile_scorched");
    DragonEgg& egg = spawn_egg("ostervane:egg_fire_dragon_gold", {0, 1, 0});
    // Progress already made doesn't stop the egg from being taken up.
    egg.progress = 500;
    ann.move_to({0, 1, -3});
    const ObjectRef picked = egg.ref();
    ann.click(picked);
    game.step();
    EXPECT_FALSE(picked);
    EXPECT_EQ(ann.count("ostervane:egg_fire_gold"), 1);

    DragonEgg& other = spawn_egg("ostervane:egg_fire_dragon_gold", {0, 1, 0});
    // Makes the creative check answer yes for whoever is asked about. The count then stays at the
    // one egg from the first click, although the second entity goes too.
    game->actions.is_creative = [](const std::string&) { return true; };
    const ObjectRef taken = other.ref();
    ann.click(taken);
    game.step();
    EXPECT_FALSE(taken);
    EXPECT_EQ(ann.count("ostervane:egg_fire_gold"), 1);
}

TEST_F(Eggs, EggsAndBlocksAreDescribedByKindWithTheirColourInGreyAndOldNamesLeadToTheNewOnes) {
    const Content& content = game->content;
    EXPECT_EQ(content.item("ostervane:dragonhide_block_ice_slate").description,
              "Ice Dragonhide Block \n" + colorize("#a9a9a9", "Slate"));
    EXPECT_EQ(content.item("ostervane:egg_ice_light_blue").description,
              "Ice Dragon Egg \n" + colorize("#a9a9a9", "Light Blue"));
    EXPECT_EQ(content.item("ostervane:egg_fire_red").group("level"), 1);
    EXPECT_EQ(content.node("ostervane:stone_bricks_scorched").group("level"), 3);
    EXPECT_FALSE(content.node("ostervane:stone_scorched").is_ground_content);
    EXPECT_TRUE(content.node("ostervane:soil_frozen").is_ground_content);
    // Old names resolve to current ones, and several may share a target: a scale brick of one
    // colour leads to the common scorched bricks. A name that resolves to an empty string has no
    // successor.
    EXPECT_EQ(content.resolve("ostervane:scorched_stone"), "ostervane:stone_scorched");
    EXPECT_EQ(content.resolve("ostervane:fire_scale_brick_gold"), "ostervane:stone_bricks_scorched");
    EXPECT_EQ(content.resolve("ostervane:manuscript"), "");
    EXPECT_EQ(content.resolve("ostervane:egg_fire_dragon_red"), "ostervane:egg_fire_red");
    EXPECT_FALSE(content.find_node("stairs:stair_log_scorched")) << "no stairs unless asked for";
    EXPECT_EQ(package.egg_ice_node, "default:ice");
}

TEST(DragonStairs, TheWorldThatAsksForThemGetsTwelveFamiliesThatKeepTheirBlocksGroups) {
    // Stairs are registered only on request, so this test builds a world with the setting on and
    // doesn't use the fixture.
    TestWorld game({.settings = {"register_stairs=true"}});
    int families = 0;
    for (const NodeDef* node : game->content.nodes()) {
        const std::string_view name = node->name;
        if (name.starts_with("stairs:") && (name.find("scorched") != std::string_view::npos ||
                                            name.find("frozen") != std::string_view::npos ||
                                            name.find("dragonstone") != std::string_view::npos)) {
            // Counts nodes rather than families: stair, inner stair, outer stair and slab make
            // four for each, and 12 * 4 = 48.
            ++families;
        }
    }
    EXPECT_EQ(families, 48);
    const Content& content = game->content;
    EXPECT_EQ(content.item("stairs:stair_log_scorched").description, "Scorched Log Stairs");
    EXPECT_EQ(content.item("stairs:stair_inner_log_scorched").description, "Scorched Log Stairs Inner");
    EXPECT_EQ(content.item("stairs:stair_outer_log_scorched").description, "Scorched Log Stairs Outer");
    EXPECT_EQ(content.item("stairs:slab_log_scorched").description, "Scorched Log Slab");
    // The shapes carry over the groups of the block they are cut from, such as tree for planks and
    // level 3 for stone.
    EXPECT_EQ(content.item("stairs:stair_wood_planks_frozen").group("tree"), 1);
    EXPECT_EQ(content.item("stairs:stair_stone_scorched").group("level"), 3);
    // Soil and bone piles are left out of the families, even with the setting on.
    EXPECT_FALSE(content.find_node("stairs:stair_soil_scorched"));
    EXPECT_FALSE(content.find_node("stairs:slab_bone_pile_frozen"));
}

}  // namespace
}  // namespace tessalune::ostervane
