// Paints a model's skin by region. Every texel knows its box, its face and its place on the body, so that a
// painting says "hooves below 2" or "eyes on the head's front" and holds no texture coordinates.
#pragma once

#include "tools/media/image.h"
#include "tools/media/models/model.h"
#include "tools/media/palette.h"
#include "tools/media/source.h"

namespace tessalune::media {

// Where the ink "dye" was used, the game supplies the colour: there `mask` is white and `image` holds only
// translucent light and shade, to be laid over the tinted mask.
struct Skin {
    Image image;
    Image mask;
};

Skin paint_skin(const Statement& statement, const Model& model, const Palette& palette);

}  // namespace tessalune::media
