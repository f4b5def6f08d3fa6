// Gathers the nodes' tiles into a few stacks of equal squares, so that the land takes few draw calls and a
// tile can repeat across a merged face.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "client/assets/assets.h"
#include "engine/content/node_def.h"

namespace tessalune::client {

/// The ways in which faces are drawn, in the order in which that happens.
enum class Pass : std::uint8_t { opaque, clipped, two_sided, blended };
constexpr int pass_count = 4;

struct TileSheet {
    int side = 0;
    std::vector<Image> layers;
};

/// Where a tile lies and how it is drawn.
struct TileLook {
    std::uint8_t sheet = 0;
    /// Of the first frame; the others follow.
    std::uint16_t layer = 0;
    std::uint8_t frames = 1;
    std::uint16_t frame_milliseconds = 1;
    /// The share of the layer that it fills. Only a tile that fills all of it repeats.
    glm::vec2 extent = {1, 1};
    bool has_holes = false;
    Color average;
    /// The text of its first frame.
    std::string image;

    Pass pass = Pass::opaque;
    bool two_sided = false;
    /// Whether, at a distance, only its front needs drawing and its holes may be filled.
    bool solid_from_afar = false;
    bool world_aligned = false;
    bool tileable_vertical = true;
};

class TileSheets {
public:
    /// A sheet has at most `max_layers`, which is 256 or more.
    TileSheets(Assets& assets, int max_layers) : assets_(assets), max_layers_(max_layers) {}

    TileLook add(const Tile& tile, Alpha alpha, bool two_sided_by_default);
    std::vector<TileSheet> take() { return std::move(sheets_); }

private:
    /// The image, the proportions of a frame, and whether it is made opaque.
    using Key = std::tuple<std::string, int, int, bool>;

    TileLook place(const Tile& tile, bool opaque);
    std::uint8_t sheet_with_room(int side, int layers);

    Assets& assets_;
    int max_layers_;
    std::vector<TileSheet> sheets_;
    std::map<Key, TileLook> placed_;
};

/// How many frames of those proportions a strip holds; at least 1.
int frame_count(int width, int height, const TileAnimation& animation);

}  // namespace tessalune::client
