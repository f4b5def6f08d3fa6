/*
 * Turns PNG bytes into an Image and back, and makes changed copies of images. Decoding checks the
 * signature and the size in the header before it unpacks the pixels, and ends with four bytes for
 * each pixel, the layout that copying and encoding count on. Shrinking by half and the average
 * colour share one way of averaging, in which nearly clear pixels hardly affect the colour.
 */
#include "client/assets/image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/error.h"

namespace tessalune::client {
namespace {

constexpr int channels = 4;
static_assert(sizeof(Color) == channels);

// For an opaque pixel with only red at 255 and a clear one with only blue at 255, the weights are
// 4081 and 1. The colour becomes red 254 and blue 0, and the opacity (255 + 1) / 2 = 128.
Color average_of(std::span<const Color> colors) {
    std::uint64_t red = 0, green = 0, blue = 0, weights = 0, opacity = 0;
    for (const Color color : colors) {
        // Never quite 0, so that a wholly clear area keeps its colour.
        const std::uint64_t weight = color.a * 16 + 1;
        red += color.r * weight;
        green += color.g * weight;
        blue += color.b * weight;
        weights += weight;
        opacity += color.a;
    }
    if (weights == 0) {  // no colours at all
        return {0, 0, 0, 0};
    }
    return {std::uint8_t(red / weights), std::uint8_t(green / weights), std::uint8_t(blue / weights),
            std::uint8_t((opacity + colors.size() / 2) / colors.size())};
}

}  // namespace

Image decode_png(std::string_view bytes) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, stored_channels = 0;
    // stb_image can read other formats too, so the signature is checked first.
    if (!bytes.starts_with("\x89PNG") ||
        !stbi_info_from_memory(data, size, &width, &height, &stored_channels)) {
        throw BadData("not a PNG image");
    }
    if (width > max_image_side || height > max_image_side) {
        throw BadData("an image of {} by {} pixels is too large", width, height);
    }
    // Asks for four channels whatever the file stores, and frees stb's memory on each way out.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, size, &width, &height, &stored_channels, channels), stbi_image_free);
    if (!pixels) {
        throw BadData("a damaged PNG image");
    }
    Image image(width, height);
    std::memcpy(static_cast<void*>(image.pixels.data()), pixels.get(), image.pixels.size() * channels);
    return image;
}

std::string encode_png(const Image& image) {
    std::string bytes;
    // Captures nothing, so that it converts to the plain function pointer stb needs; the string
    // comes in as `target`.
    const auto append = [](void* target, void* data, int size) {
        static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
    };
    // The last argument of 0 means rows without gaps.
    stbi_write_png_to_func(append, &bytes, image.width, image.height, channels, image.pixels.data(), 0);
    return bytes;
}

Image resized(const Image& image, int width, int height) {
    if (width == image.width && height == image.height) {
        return image;
    }
    Image result(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rounds down: from 4 columns to 2, columns 0 and 2 are kept.
            result.at(x, y) = image.at(x * image.width / width, y * image.height / height);
        }
    }
    return result;
}

Image cropped(const Image& image, int left, int top, int width, int height) {
    Image result(width, height);
    for (int y = 0; y < height; ++y) {
        std::copy_n(&image.pixels[std::size_t(top + y) * image.width + left], width, &result.at(0, y));
    }
    return result;
}

Image halved(const Image& image) {
    Image result(image.width / 2, image.height / 2);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            const Color four[] = {image.at(2 * x, 2 * y), image.at(2 * x + 1, 2 * y),
                                  image.at(2 * x, 2 * y + 1), image.at(2 * x + 1, 2 * y + 1)};
            result.at(x, y) = average_of(four);
        }
    }
    return result;
}

Color average_color(const Image& image) {
    return average_of(image.pixels);
}

}  // namespace tessalune::client
