// Reads a `model` statement: its measures, bones, shapes and clips. docs/media.md describes the language.
#pragma once

#include "tools/media/models/model.h"
#include "tools/media/source.h"

namespace tessalune::media {

Model read_model(const Statement& statement);

}  // namespace tessalune::media
