// The file form of baked sounds: mono, 16 bits.
#pragma once

#include <string>

#include "tools/media/sounds/signal.h"

namespace tessalune::media {

std::string encode_wav(std::span<const float> samples);

}  // namespace tessalune::media
