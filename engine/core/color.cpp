/*
 * Reads a colour from hex digits or from a name, and writes it as hex digits. A leading # decides
 * which way the text is read, and text that fits neither gives nothing.
 */
#include "engine/core/color.h"

#include <array>
#include <charconv>

#include "engine/core/text.h"

namespace tessalune {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t hex;
};

// Names must be in lower case here, because parse_color lowers its input before it compares.
constexpr NamedColor named_colors[] = {
    {"aqua", 0x00ffff},       {"beige", 0xf5f5dc},     {"black", 0x000000},     {"blue", 0x0000ff},
    {"brown", 0xa52a2a},      {"crimson", 0xdc143c},   {"cyan", 0x00ffff},      {"darkblue", 0x00008b},
    {"darkgray", 0xa9a9a9},   {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9},  {"darkred", 0x8b0000},
    {"fuchsia", 0xff00ff},    {"gold", 0xffd700},      {"gray", 0x808080},      {"green", 0x008000},
    {"grey", 0x808080},       {"indigo", 0x4b0082},    {"lightblue", 0xadd8e6}, {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lime", 0x00ff00},      {"magenta", 0xff00ff},
    {"maroon", 0x800000},     {"navy", 0x000080},      {"olive", 0x808000},     {"orange", 0xffa500},
    {"pink", 0xffc0cb},       {"purple", 0x800080},    {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"tan", 0xd2b48c},        {"teal", 0x008080},      {"violet", 0xee82ee},    {"white", 0xffffff},
    {"yellow", 0xffff00},
};

std::optional<Color> parse_hex(std::string_view digits) {
    // Three or four digits are one per channel, six or eight are two. Any other length, none
    // included, fails the next test.
    const std::size_t width = digits.size() <= 4 ? 1 : 2;
    if (digits.size() != 3 * width && digits.size() != 4 * width) {
        return std::nullopt;
    }
    // Opacity stays at 255 when the text has only three channels.
    std::array<std::uint8_t, 4> channels = {0, 0, 0, 255};
    for (std::size_t index = 0; index * width < digits.size(); ++index) {
        const char* first = digits.data() + index * width;
        // Parsing must use up the channel's full width, so "1g" is refused although it starts with
        // a digit.
        if (std::from_chars(first, first + width, channels[index], 16).ptr != first + width) {
            return std::nullopt;
        }
        // Doubles a single digit: 8 becomes 0x88 and f becomes 0xff, so the short form reaches
        // full strength.
        channels[index] *= width == 1 ? 0x11 : 1;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

std::optional<Color> parse_color(std::string_view text) {
    if (text.starts_with('#')) {
        return parse_hex(text.substr(1));
    }
    const std::string name = to_lower(text);
    for (const NamedColor& color : named_colors) {
        if (color.name == name) {
            return Color::rgb(color.hex);
        }
    }
    return std::nullopt;
}

// Opacity is written even when it is 255, and parse_color reads the result back to the same
// colour.
std::string color_text(Color color) {
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", color.r, color.g, color.b, color.a);
}

}  // namespace tessalune
