// The light of a new chunk, worked out on a worker as if nothing lay around it. The rules are Lighting's.
#pragma once

#include "engine/content/content.h"
#include "engine/world/chunk.h"

namespace tessalune {

/// Fills in the light of the chunk's own voxels.
void light_chunk(NewChunk& made, const Content& content);

}  // namespace tessalune
