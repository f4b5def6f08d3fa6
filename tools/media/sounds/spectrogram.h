// A picture of a sound: time runs to the right, pitch rises in octaves, and the waveform lies below.
#pragma once

#include "tools/media/image.h"
#include "tools/media/sounds/signal.h"

namespace tessalune::media {

Image draw_spectrogram(const Samples& samples);

}  // namespace tessalune::media
