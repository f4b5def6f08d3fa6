/*
 * Tests how the sound sets for materials are filled in. The caller's choices come first, then the
 * material's own sounds, and the plain base set supplies what is still missing. A field without a
 * value is open to be filled, while one that holds a SoundSpec is settled.
 */
#include "mods/default/sounds.h"

#include <gtest/gtest.h>

namespace tessalune::default_ {
namespace {

TEST(NodeSounds, AFillerFillsOnlyWhatIsEmptyAndTheBaseNeverADigSound) {
    const SoundSpec grass_step = {"default_grass_footstep", 0.25};
    // Only the footstep is given: dig and dug must come from the dirt set, and place from what
    // lies beneath it.
    const NodeSounds dirt = node_sound_dirt_defaults({.footstep = grass_step});
    EXPECT_EQ(dirt.footstep, grass_step);
    EXPECT_EQ(dirt.dig, (SoundSpec{"default_dig_crumbly", 0.4}));
    EXPECT_EQ(dirt.dug, (SoundSpec{"default_dirt_footstep", 1}));
    EXPECT_EQ(dirt.place, (SoundSpec{"default_place_node", 1}));

    // Even silence, once chosen, stays.
    EXPECT_EQ(node_sound_wood_defaults({.dug = SoundSpec{}}).dug, SoundSpec{});

    const NodeSounds bare = node_sound_defaults();
    EXPECT_EQ(bare.footstep, (SoundSpec{"", 1}));
    // The base leaves the dig sound without a value, so a material that sets none has none in the
    // end.
    EXPECT_FALSE(bare.dig);

    struct Case {
        NodeSounds sounds;
        SoundSpec dug, place;
    };
    // The expected dug and place sounds follow each set.
    const Case materials[] = {
        {node_sound_wood_defaults(), {"default_wood_footstep", 1}, {"default_place_node_hard", 1}},
        {node_sound_stone_defaults(), {"default_hard_footstep", 1}, {"default_place_node_hard", 1}},
        {node_sound_water_defaults(), {"default_dug_node", 0.25}, {"default_place_node_hard", 1}},
        {node_sound_metal_defaults(), {"default_dug_metal", 0.5}, {"default_place_node_metal", 0.5}},
    };
    for (const auto& [sounds, dug, place] : materials) {
        EXPECT_EQ(sounds.dug, dug);
        EXPECT_EQ(sounds.place, place);
    }
    EXPECT_EQ(node_sound_wood_defaults().dig, (SoundSpec{"default_dig_choppy", 0.4}));
    // These materials choose no dig sound, and the base must not slip one in.
    for (const NodeSounds& digless : {node_sound_stone_defaults(), node_sound_sand_defaults(),
                                      node_sound_leaves_defaults(), node_sound_water_defaults()}) {
        EXPECT_FALSE(digless.dig);
    }
}

}  // namespace
}  // namespace tessalune::default_
