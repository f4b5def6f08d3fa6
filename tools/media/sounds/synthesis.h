// Turns a recipe into sound: every layer is generated, filtered, shaped and mixed, and the mix is mastered.
#pragma once

#include "tools/media/sounds/recipe.h"
#include "tools/media/sounds/signal.h"

namespace tessalune::media {

// The same recipe and variant always give the same samples.
Samples synthesise(const SoundRecipe& recipe, int variant);

}  // namespace tessalune::media
