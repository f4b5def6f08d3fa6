// Walled rooms under the ground, joined by corridors and flights of stairs. A dungeon lies within one chunk.
#pragma once

#include "engine/terrain/site.h"

namespace tessalune {

/// Builds one in some chunks, of the biome's materials, and notes its rooms. Those that are built of
/// `temple_wall` are noted as "temple", and all others as "dungeon".
void build_dungeon(Site& site, ContentId temple_wall);

}  // namespace tessalune
