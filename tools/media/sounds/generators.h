// The raw sources of sound, before a layer's filters and envelope.
#pragma once

#include "tools/media/sounds/recipe.h"
#include "tools/media/sounds/signal.h"

namespace tessalune::media {

// Runs the layer's generator at no particular level. `tune` multiplies its frequencies.
Samples generate(const Layer& layer, std::size_t length, double tune, Dice& dice);

}  // namespace tessalune::media
