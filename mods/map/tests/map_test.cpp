/*
 * Checks the kit's effect on the minimap, the rights in creative mode, and the recipe and fuel
 * entries, each in a fresh world.
 */
#include "mods/map/map.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(MappingKit, OpensTheMinimapWhileCarriedButNeverTheRadar) {
    TestWorld game;
    auto& ann = game.join("ann");
    EXPECT_FALSE(ann->hud->flags.minimap);
    EXPECT_FALSE(ann->hud->flags.minimap_radar);

    ann->inventory.set_stack("main", 30, "map:mapping_kit");
    // 5.4 seconds is just past the refresh interval of 5.3, so the timer has run once.
    game.step(5.4);
    EXPECT_TRUE(ann->hud->flags.minimap);
    EXPECT_FALSE(ann->hud->flags.minimap_radar);

    ann->inventory.set_stack("main", 30, {});
    game.step(5.4);
    EXPECT_FALSE(ann->hud->flags.minimap);

    // No step follows, so the use itself, not the timer, has to set the flag again.
    ann.wield("map:mapping_kit");
    ann.use();
    EXPECT_TRUE(ann->hud->flags.minimap);
}

TEST(MappingKit, InCreativeModeTheMinimapAndTheRadarAreOpenToAll) {
    TestWorld game({.settings = {"creative_mode=true"}});
    auto& ann = game.join("ann");
    game.step(5.4);
    EXPECT_TRUE(ann->hud->flags.minimap);
    EXPECT_TRUE(ann->hud->flags.minimap_radar);
}

TEST(MappingKit, IsCraftedAndBurns) {
    TestWorld game;
    // The stick and the wood fill the places that the recipe leaves open to a group.
    EXPECT_EQ(game.craft({{"default:glass", "default:paper", "default:stick"},
                          {"default:steel_ingot", "default:paper", "default:steel_ingot"},
                          {"default:wood", "default:paper", "dye:black"}}),
              "map:mapping_kit");
    EXPECT_EQ(game->recipes.burn("map:mapping_kit").time, 5);
}

}  // namespace
}  // namespace tessalune
