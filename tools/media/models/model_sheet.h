// Models on a contact sheet: from every side, in each of their skins, and through each clip.
#pragma once

#include "tools/media/kind.h"

namespace tessalune::media {

void draw_model_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet);
// Each clip of each model at a few frames, from the front, the right and above behind.
void draw_clip_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet);

}  // namespace tessalune::media
