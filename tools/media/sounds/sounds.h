// The *.sounds kind of media: recipes in, WAV files and spectrograms out.
#pragma once

#include "tools/media/kind.h"

namespace tessalune::media {

std::vector<Product> bake_sounds(const Inputs& inputs);
void draw_sound_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet);

}  // namespace tessalune::media
