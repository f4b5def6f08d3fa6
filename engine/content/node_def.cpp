/*
 * Each method changes a copy and returns it, so calls can be chained and the tile they start from
 * stays as it was.
 */
#include "engine/content/node_def.h"

namespace tessalune {

Tile Tile::animated(TileAnimation frames) const {
    Tile tile = *this;
    tile.animation = frames;
    return tile;
}

Tile Tile::culled(bool back_is_hidden) const {
    Tile tile = *this;
    tile.backface_culling = back_is_hidden;
    return tile;
}

Tile Tile::not_tiled_vertically() const {
    Tile tile = *this;
    tile.tileable_vertical = false;
    return tile;
}

}  // namespace tessalune
