/*
 * Checks the zoom angle after joining, after the periodic refresh and after using the item, and
 * then the recipe and description. Players start without binoculars, so a test places or wields
 * them first.
 */
#include "mods/binoculars/binoculars.h"

#include "tools/testing/test_world.h"

namespace tessalune {
namespace {

TEST(Binoculars, ZoomOnlyWhileCarried) {
    TestWorld game;
    auto& ann = game.join("ann");
    EXPECT_EQ(ann->properties->zoom_fov, 0);

    ann->inventory.set_stack("main", 20, "binoculars:binoculars");
    // Just longer than the refresh interval of 4.7 seconds, so one refresh is certain to have run.
    game.step(4.8);
    EXPECT_EQ(ann->properties->zoom_fov, 10);

    ann->inventory.set_stack("main", 20, {});
    game.step(4.8);
    EXPECT_EQ(ann->properties->zoom_fov, 0);

    // Using them sets the zoom at once.
    ann.wield("binoculars:binoculars");
    ann.use();
    EXPECT_EQ(ann->properties->zoom_fov, 10);
}

TEST(Binoculars, InCreativeModeEverybodyZoomsAndBinocularsZoomFurther) {
    TestWorld game({.settings = {"creative_mode=true"}});
    auto& ann = game.join("ann");
    // Joining alone sets the creative zoom, with no step in between.
    EXPECT_EQ(ann->properties->zoom_fov, 15);
    ann.wield("binoculars:binoculars");
    ann.use();
    EXPECT_EQ(ann->properties->zoom_fov, 10);
}

TEST(Binoculars, AreMadeOfObsidianGlassAndBronze) {
    TestWorld game;
    const std::string glass = "default:obsidian_glass";
    const std::string bronze = "default:bronze_ingot";
    EXPECT_EQ(game.craft({{glass, "", glass}, {bronze, bronze, bronze}, {glass, "", glass}}),
              "binoculars:binoculars");
    // The description carries translation markup, which has to be stripped before comparing.
    EXPECT_EQ(plain_text(game->content.item("binoculars:binoculars").description),
              "Binoculars\nUse with 'Zoom' key");
}

}  // namespace
}  // namespace tessalune
