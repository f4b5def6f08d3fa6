/*
 * Blends and stores pixels row by row, and encodes them as PNG. fill and draw go through paint,
 * which clips each pixel and blends it with over, whereas at does neither and needs coordinates
 * inside the image.
 */
#include "tools/media/image.h"

#include <cmath>
#include <stdexcept>

#include <stb_image_write.h>

namespace tessalune::media {

Color mix(Color from, Color to, double share) {
    const auto channel = [share](double first, double second) {
        return static_cast<std::uint8_t>(std::lround(first + (second - first) * share));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

Color over(Color top, Color bottom) {
    // Leaving early here also avoids dividing zero by zero below when both colours are fully
    // transparent.
    if (top.a == 0 || top.a == 255) {
        return top.a == 0 ? bottom : top;
    }
    // Alpha 128 over alpha 128 gives 128 + 128 * (1 - 128 / 255), about 191.7, so the top colour's
    // share is 128 / 191.7, about 0.67, and the stored alpha is 192.
    const double alpha = top.a + bottom.a * (1 - top.a / 255.0);
    Color result = mix(bottom, top, top.a / alpha);
    result.a = static_cast<std::uint8_t>(std::lround(alpha));
    return result;
}

Image::Image(int width, int height, Color fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void Image::paint(int x, int y, Color color) {
    if (contains(x, y)) {
        at(x, y) = over(color, at(x, y));
    }
}

void Image::fill(int left, int top, int width, int height, Color color) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            paint(x, y, color);
        }
    }
}

void Image::draw(const Image& image, int left, int top) {
    for (int y = 0; y < image.height_; ++y) {
        for (int x = 0; x < image.width_; ++x) {
            paint(left + x, top + y, image.at(x, y));
        }
    }
}

Image Image::enlarged(int factor) const {
    Image result(width_ * factor, height_ * factor);
    for (int y = 0; y < result.height_; ++y) {
        for (int x = 0; x < result.width_; ++x) {
            // Integer division repeats each pixel: with a factor of 3, columns 0 to 2 all read
            // column 0.
            result.at(x, y) = at(x / factor, y / factor);
        }
    }
    return result;
}

std::string Image::to_png() const {
    std::string bytes;
    const auto append = [](void* target, void* data, int size) {
        static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
    };
    // The encoder reads four bytes a pixel in the order r, g, b, a, so Color must keep that
    // layout. A stride of 0 means rows without gaps.
    if (pixels_.empty() || !stbi_write_png_to_func(append, &bytes, width_, height_, 4, pixels_.data(), 0)) {
        throw std::runtime_error("cannot encode an image as PNG");
    }
    return bytes;
}

}  // namespace tessalune::media
