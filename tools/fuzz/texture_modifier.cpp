// Texture modifiers, as the client composes images from what packages name. Every file is found: its
// size and colours follow from its name, so that the fuzzer can choose them.
#include <functional>

#include "client/assets/modifiers.h"
#include "tools/fuzz/fuzzing.h"

namespace tessalune::fuzz {

// Between them the seeds nest parentheses, chain modifiers and pass file names as arguments. The
// doubled backslash is a single one in the text, standing before the caret.
std::vector<std::string> seeds() {
    return {
        "stone.png^(moss.png^[multiply:#8c8)^[transformR90",
        "a.png^[colorize:#ff000080:128^[brighten^[opacity:100^[makealpha:0,0,0",
        "[inventorycube{top.png{left.png&[transformFX{right.png^[resize:16x16",
        "strip.png^[verticalframe:4:2^[sheet:2x2:1,1^[lowpart:30:b.png\\^[transform5",
        "a.png^[mask:(b.png^[resize:3x5)^[transformFYR90",
    };
}

}  // namespace tessalune::fuzz

FUZZ_TARGET(input) {
    using namespace tessalune;
    const client::ImageFiles files = [](std::string_view name) {
        const std::size_t hash = std::hash<std::string_view>()(name);
        // Both sides lie in 1 to 32, so no file is empty: a hash of 100 gives a width of 1 + 100 %
        // 32 = 5 and a height of 1 + 100 / 32 % 32 = 4.
        client::Image image(1 + hash % 32, 1 + hash / 32 % 32);
        for (std::size_t index = 0; index < image.pixels.size(); ++index) {
            // The shift is at most 47, which stays within a 64-bit hash; the shades repeat after
            // 48 pixels.
            const auto shade = static_cast<std::uint8_t>(hash >> (index % 48));
            image.pixels[index] = {shade, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(~shade),
                                   static_cast<std::uint8_t>(hash >> 8 ^ index)};
        }
        return image;
    };
    // BadData is an accepted answer to a malformed text. Any other exception leaves the target.
    try {
        const client::Image image = client::compose_image(input, files);
        fuzz::require(image.width > 0 && image.height > 0 && image.width <= client::max_image_side &&
                          image.height <= client::max_image_side &&
                          image.pixels.size() == std::size_t(image.width) * image.height,
                      "an image has a size within bounds, and pixels for it");
    } catch (const BadData&) {
    }
}
