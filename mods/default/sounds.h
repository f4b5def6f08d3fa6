// The sounds of the materials. Each filler fills only the entries that its caller left empty:
//
//     .sounds = node_sound_dirt_defaults({.footstep = SoundSpec{"default_grass_footstep", 0.25}})
#pragma once

#include "engine/content/node_def.h"

namespace tessalune::default_ {

NodeSounds node_sound_defaults(NodeSounds sounds = {});
NodeSounds node_sound_stone_defaults(NodeSounds sounds = {});
NodeSounds node_sound_dirt_defaults(NodeSounds sounds = {});
NodeSounds node_sound_sand_defaults(NodeSounds sounds = {});
NodeSounds node_sound_gravel_defaults(NodeSounds sounds = {});
NodeSounds node_sound_wood_defaults(NodeSounds sounds = {});
NodeSounds node_sound_leaves_defaults(NodeSounds sounds = {});
NodeSounds node_sound_glass_defaults(NodeSounds sounds = {});
NodeSounds node_sound_ice_defaults(NodeSounds sounds = {});
NodeSounds node_sound_metal_defaults(NodeSounds sounds = {});
NodeSounds node_sound_water_defaults(NodeSounds sounds = {});
NodeSounds node_sound_snow_defaults(NodeSounds sounds = {});

}  // namespace tessalune::default_
