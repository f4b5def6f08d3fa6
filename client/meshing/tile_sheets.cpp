/*
 * Packs tile images into sheets of equally large square layers, one layer for each frame of an
 * animation. `add` places an image once for each key and then fills in, on a copy, what may differ
 * between tiles that share those pixels. `place` cleans up the pixels, picks the layer size and
 * appends the frames to a sheet with room for all of them.
 */
#include "client/meshing/tile_sheets.h"

#include <algorithm>
#include <bit>

#include <fmt/core.h>

namespace tessalune::client {
namespace {

constexpr int min_side = 16;
constexpr int max_side = 512;
constexpr int max_frames = 255;

/// Stretching by anything but a whole factor would give uneven pixels, so such a side is padded instead.
int stretched_length(int length, int side) {
    // With a side of 64, a length of 20 becomes 60 and 38 stays 38. Only a length above the side
    // is shrunk.
    return length > side ? side : side / length * length;
}

Image padded(const Image& image, int side) {
    Image layer(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The padding repeats the picture instead of leaving a blank border.
            layer.at(x, y) = image.at(x % image.width, y % image.height);
        }
    }
    return layer;
}

Pass pass_of(const TileLook& look, Alpha alpha) {
    // Blending is only for images that have holes; others are drawn like any solid tile.
    if (alpha == Alpha::blend && look.has_holes) {
        return Pass::blended;
    }
    return look.two_sided ? Pass::two_sided : look.has_holes ? Pass::clipped : Pass::opaque;
}

}  // namespace

int frame_count(int width, int height, const TileAnimation& animation) {
    // Counted in 64 bits, as the product may exceed an int. With equal aspects, a strip of 16 by
    // 64 has frames 16 high and so 4 of them. An aspect of 0 divides by 1 instead.
    const auto frame_height = std::int64_t{width} * animation.aspect_h / std::max(animation.aspect_w, 1);
    return static_cast<int>(
        std::clamp<std::int64_t>(height / std::max<std::int64_t>(frame_height, 1), 1, max_frames));
}

TileLook TileSheets::add(const Tile& tile, Alpha alpha, bool two_sided_by_default) {
    const TileAnimation animation = tile.animation.value_or(TileAnimation{0, 0, 0});
    // Only what changes the pixels or their division into frames belongs in the key. Opacity does,
    // because it rewrites the alpha.
    const Key key = {tile.image, animation.aspect_w, animation.aspect_h, alpha == Alpha::opaque};
    auto placed = placed_.find(key);
    if (placed == placed_.end()) {
        placed = placed_.emplace(key, place(tile, alpha == Alpha::opaque)).first;
    }
    TileLook look = placed->second;
    look.frame_milliseconds = std::clamp(round_to_int(animation.length * 1000 / look.frames), 1, 60'000);
    look.two_sided = !tile.backface_culling.value_or(!two_sided_by_default);
    look.pass = pass_of(look, alpha);
    look.world_aligned = tile.world_aligned;
    look.tileable_vertical = tile.tileable_vertical;
    return look;
}

TileLook TileSheets::place(const Tile& tile, bool opaque) {
    Image strip = assets_.image(tile.image);
    TileLook look;
    for (Color& pixel : strip.pixels) {
        // Alpha is overwritten before it is tested, so an opaque tile never counts as having
        // holes.
        pixel.a = opaque ? 255 : pixel.a;
        look.has_holes |= pixel.a < 255;
    }
    look.average = average_color(strip);
    // Where holes are filled, they look like the shade behind them.
    const Color shade = {std::uint8_t(look.average.r / 2), std::uint8_t(look.average.g / 2),
                         std::uint8_t(look.average.b / 2), 0};
    std::replace_if(
        strip.pixels.begin(), strip.pixels.end(), [](Color pixel) { return pixel.a == 0; }, shade);
    look.frames = tile.animation ? frame_count(strip.width, strip.height, *tile.animation) : 1;
    look.image =
        look.frames > 1 ? fmt::format("{}^[verticalframe:{}:0", tile.image, look.frames) : tile.image;

    // Rows left over after the division are dropped from the end of the strip.
    const int frame_height = strip.height / look.frames;
    const int side =
        std::clamp<int>(std::bit_ceil(unsigned(std::max(strip.width, frame_height))), min_side, max_side);
    const int width = stretched_length(strip.width, side);
    const int height = stretched_length(frame_height, side);
    look.extent = glm::vec2(width, height) / float(side);
    look.sheet = sheet_with_room(side, look.frames);
    // This reference is taken only after `sheet_with_room`, which may grow `sheets_` and move its
    // elements.
    std::vector<Image>& layers = sheets_[look.sheet].layers;
    // The first frame's layer; the others follow it directly, which is why one sheet must hold
    // them all.
    look.layer = static_cast<std::uint16_t>(layers.size());
    for (int frame = 0; frame < look.frames; ++frame) {
        const Image picture = cropped(strip, 0, frame * frame_height, strip.width, frame_height);
        layers.push_back(padded(resized(picture, width, height), side));
    }
    return look;
}

std::uint8_t TileSheets::sheet_with_room(int side, int layers) {
    std::size_t sheet = 0;
    // Takes the first sheet of this side that can hold all the layers, so a short strip may still
    // fill a gap that a longer one passed over.
    while (sheet < sheets_.size() &&
           (sheets_[sheet].side != side || std::ssize(sheets_[sheet].layers) + layers > max_layers_)) {
        ++sheet;
    }
    if (sheet == sheets_.size()) {
        sheets_.push_back({side});
    }
    return static_cast<std::uint8_t>(sheet);
}

}  // namespace tessalune::client
