// Reads a `clip` statement: a range of frames and how each bone turns, moves and grows through it.
#pragma once

#include "tools/media/models/model.h"
#include "tools/media/source.h"

namespace tessalune::media {

Clip read_clip(const Statement& statement, const Model& model);

}  // namespace tessalune::media
