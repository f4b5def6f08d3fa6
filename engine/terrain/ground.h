// The first and the last steps of making a chunk: rock, soil and water, and the dust on top of it all.
#pragma once

#include "engine/terrain/site.h"

namespace tessalune {

/// Fills the whole chunk.
void lay_ground(Site& site);
/// Fills in `Chunk::height_map`.
void measure_heights(Site& site);
void lay_dust(Site& site);

}  // namespace tessalune
