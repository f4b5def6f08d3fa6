// Reads the statements of a *.sounds file.
#pragma once

#include <vector>

#include "tools/media/sounds/recipe.h"
#include "tools/media/source.h"

namespace tessalune::media {

// The recipes point into `source`.
std::vector<SoundRecipe> read_recipes(const Source& source);

}  // namespace tessalune::media
