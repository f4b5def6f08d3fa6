/*
 * Builds a map picture from a cache of surveyed columns, one tile for each column of blocks.
 * `picture` has `refresh` survey a limited number of stale tiles a call, nearest the middle first,
 * and composes the image anew if a tile was surveyed or the view moved. A tile is stale when its
 * level differs from the wanted one, which `invalidate` brings about by emptying the level. A
 * large map thus fills in over several calls.
 */
#include "client/render/minimap.h"

namespace tessalune::client {
namespace {

constexpr int max_size = 256;
constexpr int surveys_per_frame = 16;
/// The surface is looked for within so many blocks above and below the viewer, hollows within so many nodes.
constexpr int surface_blocks = 6, radar_nodes = 8;
/// How much brighter a spot is for each node that it rises above its neighbour to the upper left.
constexpr float relief = 0.09f;

Color scaled(Color color, float factor) {
    const auto scale = [factor](std::uint8_t value) { return std::uint8_t(std::min(value * factor, 255.f)); };
    return {scale(color.r), scale(color.g), scale(color.b)};
}

}  // namespace

// The old spots stay to be shown until the column's turn comes. A column without a tile needs
// nothing, as it is surveyed once it comes into view.
void Minimap::invalidate(Pos block) {
    if (const auto tile = tiles_.find(block.with_y(0)); tile != tiles_.end()) {
        tile->second.level.reset();
    }
}

Picture Minimap::picture(MinimapView view, Pos center) {
    view.size = std::clamp(view.size, block_size, max_size);
    // A tile's level is a node's height for the radar but a block's for the surface, so tiles
    // cannot be carried over.
    if (view.radar != view_.radar) {
        tiles_.clear();
    }
    const Pos corner = center.with_y(0).offset(-view.size / 2, 0, -view.size / 2);
    const Area nodes = {corner, corner.offset(view.size - 1, 0, view.size - 1)};
    // The exchange stands on the left so that it always runs, and before `refresh`, which reads
    // `view_.radar`.
    const bool moved = std::exchange(view_, view) != view || corner_ != corner;
    corner_ = corner;
    if (refresh(blocks_of(nodes), view.radar ? center.y : block_of(center).y) || moved) {
        texture_.replace(compose(nodes));
    }
    return texture_.picture();
}

bool Minimap::refresh(const Area& columns, int level) {
    std::erase_if(tiles_, [&](const auto& entry) { return !columns.grown(1).contains(entry.first); });
    std::vector<std::pair<double, Pos>> due;
    for (const Pos column : columns) {
        // The lookup creates a blank tile for each visible column, which lets `compose` use `at`
        // even for those still waiting.
        if (tiles_[column].level != level) {
            due.emplace_back(distance(column, (columns.min + columns.max).center() / 2), column);
        }
    }
    std::sort(due.begin(), due.end());
    due.resize(std::min<std::size_t>(due.size(), surveys_per_frame));
    for (const auto& [from_middle, column] : due) {
        // Starts from blank spots, since `survey_surface` writes just those where it finds
        // something.
        Tile& tile = tiles_[column] = {.level = level};
        if (view_.radar) {
            survey_hollows(tile, column, level);
        } else {
            survey_surface(tile, column, level);
        }
    }
    return !due.empty();
}

void Minimap::survey_surface(Tile& tile, Pos column, int level) const {
    std::array<bool, block_size* block_size> found = {};
    // Goes downwards, so that the first find for a spot is the highest; `found` carries over from
    // block to block.
    for (int block_y = level + surface_blocks; block_y >= level - surface_blocks; --block_y) {
        const Block* block = map_.find(column.with_y(block_y));
        if (!block || (block->is_uniform() && !looks_.cover(block->get(0).id).drawn)) {
            continue;
        }
        for (int spot = 0; spot < std::ssize(found); ++spot) {
            for (int y = block_size - 1; y >= 0 && !found[spot]; --y) {
                const NodeLook& look =
                    looks_[block->get(index_in_block({spot % block_size, y, spot / block_size})).id];
                if (!look.tiles.empty() && (look.def->walkable || look.def->is_liquid())) {
                    found[spot] = true;
                    tile.spots[spot] = {look.tile(top_face).average, block_y * block_size + y};
                }
            }
        }
    }
}

void Minimap::survey_hollows(Tile& tile, Pos column, int level) const {
    for (int spot = 0; spot < std::ssize(tile.spots); ++spot) {
        const Pos middle = (column * block_size).offset(spot % block_size, level, spot / block_size);
        int hollow = 0;
        for (int rise = -radar_nodes; rise < radar_nodes; ++rise) {
            hollow += !looks_.cover(map_.voxel(middle.above(rise)).id).opaque;
        }
        // The root brings out small hollows: 4 open nodes of 16 give 0.1 + 0.9 * 0.5 = 0.55 of
        // full brightness, and none still 0.1. Heights are left equal, so `compose` adds no relief
        // within the tile.
        tile.spots[spot].color =
            scaled(Color::rgb(0x48f078), 0.1f + 0.9f * std::sqrt(float(hollow) / (2 * radar_nodes)));
    }
}

Image Minimap::compose(const Area& nodes) const {
    Image image(nodes.size().x, nodes.size().z);
    std::vector<int> heights_above(image.width);
    for (int y = 0; y < image.height; ++y) {
        const Tile* tile = nullptr;
        for (int x = 0; x < image.width; ++x) {
            const Pos pos = {nodes.min.x + x, 0, nodes.max.z - y};
            if (!tile || (pos.x & 15) == 0) {
                tile = &tiles_.at(block_of(pos));
            }
            const Spot& spot = tile->spots[(pos.x & 15) + block_size * (pos.z & 15)];
            // `heights_above[x - 1]` already holds this row's left neighbour, while
            // `heights_above[x]` is still from the row above. Height 12 beside 11 and below 10
            // gives 24 - 21 = 3, thus 1.27 times as bright.
            const int rise = x > 0 && y > 0 ? 2 * spot.height - heights_above[x] - heights_above[x - 1] : 0;
            image.at(x, y) = scaled(spot.color, 1 + relief * float(std::clamp(rise, -4, 3)));
            heights_above[x] = spot.height;
        }
    }
    return image;
}

}  // namespace tessalune::client
