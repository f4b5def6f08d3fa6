// Pixels in memory, and PNG files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace tessalune::client {

/// No image is wider or taller than this, whatever a file or a modifier says.
constexpr int max_image_side = 4096;

/// Rows run from the top down. Colours are not multiplied by their opacity.
struct Image {
    Image() = default;
    Image(int width, int height, Color fill = {0, 0, 0, 0})
        : width(width), height(height), pixels(std::size_t(width) * height, fill) {}

    Color& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    Color at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    bool operator==(const Image&) const = default;

    int width = 0, height = 0;
    std::vector<Color> pixels;
};

/// Throws BadData.
Image decode_png(std::string_view bytes);
std::string encode_png(const Image& image);

/// Picks the nearest pixel, so edges stay crisp.
Image resized(const Image& image, int width, int height);
/// The part must lie inside the image.
Image cropped(const Image& image, int left, int top, int width, int height);
/// Half as wide and half as tall, each pixel the `average_color` of four. Both sides must be even.
Image halved(const Image& image);
/// Weighted by opacity. Its own opacity is the mean.
Color average_color(const Image& image);

}  // namespace tessalune::client
