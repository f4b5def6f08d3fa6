// A colour with opacity, and its text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessalune {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    /// From 0xrrggbb.
    static constexpr Color rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
        return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), alpha};
    }
    bool operator==(const Color&) const = default;
};

/// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a common English colour name.
std::optional<Color> parse_color(std::string_view text);
/// "#rrggbbaa".
std::string color_text(Color color);

}  // namespace tessalune
