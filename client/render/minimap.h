// The land from above, or the hollows around the viewer. It is put together from one tile for each column of
// blocks, of which only a few are surveyed in any frame.
#pragma once

#include <array>
#include <unordered_map>

#include "client/meshing/node_looks.h"
#include "client/render/gl.h"
#include "engine/map/map.h"

namespace tessalune::client {

class Minimap {
public:
    Minimap(const Map& map, const NodeLooks& looks) : map_(map), looks_(looks) {}

    void invalidate(Pos block);
    Picture picture(MinimapView view, Pos center);

private:
    struct Spot {
        Color color = Color::rgb(0x14161c);
        int height = 0;
    };
    struct Tile {
        /// x fastest, then z.
        std::array<Spot, block_size * block_size> spots;
        /// The height that it was surveyed from; nothing if it is out of date.
        std::optional<int> level;
    };

    /// Tells whether any tile has changed.
    bool refresh(const Area& columns, int level);
    void survey_surface(Tile& tile, Pos column, int level) const;
    void survey_hollows(Tile& tile, Pos column, int level) const;
    Image compose(const Area& nodes) const;

    const Map& map_;
    const NodeLooks& looks_;
    /// By block, with y = 0.
    std::unordered_map<Pos, Tile> tiles_;
    MinimapView view_ = {.size = 0};
    Pos corner_;
    Texture texture_{Image(1, 1)};
};

}  // namespace tessalune::client
