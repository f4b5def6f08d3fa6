// The "*.textures" sources, which become PNG files. docs/media.md describes their language.
#pragma once

#include "tools/media/kind.h"

namespace tessalune::media {

std::vector<Product> bake_textures(const Inputs& inputs);
// Materials are shown tiled 3 by 3, other pictures enlarged, and animations frame by frame.
void draw_texture_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet);
// The first frame of the texture of this name.
std::optional<Image> paint_texture(const Inputs& inputs, std::string_view name);

}  // namespace tessalune::media
