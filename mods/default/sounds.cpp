/*
 * Completes a node's set of sounds in three steps: what the caller gave comes first, then the
 * material's own sounds, and last the base sounds. Each material function only states its table
 * and passes it to `filled`. As `fill` leaves an entry alone once it is set, the order of the
 * calls is what decides which sound wins.
 */
#include "mods/default/sounds.h"

namespace tessalune::default_ {
namespace {

/// An entry without a name is left to the base filler.
struct Material {
    SoundSpec footstep, dig, dug, place;
};

// An entry counts as set even if its sound has no name, so a caller can silence one by passing an
// empty SoundSpec.
void fill(std::optional<SoundSpec>& entry, const SoundSpec& sound) {
    if (!entry && !sound.name.empty()) {
        entry = sound;
    }
}

// Moving the last call to the top would let the base sounds displace the material's. For sand with
// nothing given, `place` comes from the material, while `dig` is in neither table and stays unset.
NodeSounds filled(NodeSounds sounds, const Material& material) {
    fill(sounds.footstep, material.footstep);
    fill(sounds.dig, material.dig);
    fill(sounds.dug, material.dug);
    fill(sounds.place, material.place);
    return node_sound_defaults(std::move(sounds));
}

}  // namespace

NodeSounds node_sound_defaults(NodeSounds sounds) {
    // `fill` would skip a nameless sound, so the footstep is set directly. It therefore has a
    // value afterwards, if only an empty one, whereas `dig` may still have none.
    sounds.footstep = sounds.footstep.value_or(SoundSpec{});
    fill(sounds.dug, {"default_dug_node", 0.25});
    fill(sounds.place, {"default_place_node_hard", 1});
    return sounds;
}

// Names no `place`, so it gets the hard placing sound of the base. Wood, glass and ice rely on the
// same.
NodeSounds node_sound_stone_defaults(NodeSounds sounds) {
    return filled(std::move(sounds),
                  {.footstep = {"default_hard_footstep", 0.2}, .dug = {"default_hard_footstep", 1}});
}

NodeSounds node_sound_dirt_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_dirt_footstep", 0.25},
                                      .dig = {"default_dig_crumbly", 0.4},
                                      .dug = {"default_dirt_footstep", 1},
                                      .place = {"default_place_node", 1}});
}

NodeSounds node_sound_sand_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_sand_footstep", 0.05},
                                      .dug = {"default_sand_footstep", 0.15},
                                      .place = {"default_place_node", 1}});
}

NodeSounds node_sound_gravel_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_gravel_footstep", 0.25},
                                      .dig = {"default_gravel_dig", 0.35},
                                      .dug = {"default_gravel_dug", 1},
                                      .place = {"default_place_node", 1}});
}

NodeSounds node_sound_wood_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_wood_footstep", 0.15},
                                      .dig = {"default_dig_choppy", 0.4},
                                      .dug = {"default_wood_footstep", 1}});
}

NodeSounds node_sound_leaves_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_grass_footstep", 0.45},
                                      .dug = {"default_grass_footstep", 0.7},
                                      .place = {"default_place_node", 1}});
}

NodeSounds node_sound_glass_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_glass_footstep", 0.3},
                                      .dig = {"default_glass_footstep", 0.5},
                                      .dug = {"default_break_glass", 1}});
}

NodeSounds node_sound_ice_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_ice_footstep", 0.15},
                                      .dig = {"default_ice_dig", 0.5},
                                      .dug = {"default_ice_dug", 0.5}});
}

NodeSounds node_sound_metal_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_metal_footstep", 0.2},
                                      .dig = {"default_dig_metal", 0.5},
                                      .dug = {"default_dug_metal", 0.5},
                                      .place = {"default_place_node_metal", 0.5}});
}

// Only the footstep belongs to water. The sounds for `dug` and `place` come from the base, and
// `dig` remains as the caller left it.
NodeSounds node_sound_water_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_water_footstep", 0.2}});
}

NodeSounds node_sound_snow_defaults(NodeSounds sounds) {
    return filled(std::move(sounds), {.footstep = {"default_snow_footstep", 0.2},
                                      .dig = {"default_snow_footstep", 0.3},
                                      .dug = {"default_snow_footstep", 0.3},
                                      .place = {"default_place_node", 1}});
}

}  // namespace tessalune::default_
