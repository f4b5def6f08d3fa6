// The last steps that every sound takes: reverberation, even loudness, a limit on peaks, and clean ends.
#pragma once

#include "tools/media/sounds/recipe.h"
#include "tools/media/sounds/signal.h"

namespace tessalune::media {

constexpr double common_loudness = -15;  // dB of full scale, as `loudness` measures it
constexpr double peak_ceiling = 0.89;    // leaves room for the overshoot of resampling

Samples master(Samples mix, const SoundRecipe& recipe);

}  // namespace tessalune::media
