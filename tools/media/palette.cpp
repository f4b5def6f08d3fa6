/*
 * Reads named ramps of shades from a source and resolves colour words against them. A ramp is
 * either spread around one colour, towards a dark and a light tint, or drawn through several.
 * Statements are added in order, and a colour word in one may name a ramp that an earlier one
 * defined.
 */
#include "tools/media/palette.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/core.h>

namespace tessalune::media {
namespace {

Color parse_hex(std::string_view text, const Statement& where) {
    unsigned value = 0;
    const auto end = text.data() + text.size();
    // Six digits after the first character, which the caller has found to be '#'. Parsing stops at
    // a character that is not a hex digit, so `ptr` then falls short of the end.
    if (text.size() != 7 || std::from_chars(text.data() + 1, end, value, 16).ptr != end) {
        where.fail(fmt::format("'{}' is not a colour like #8a7f6e", text));
    }
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value), 255};
}

Ramp ramp_around(Color middle) {
    constexpr Color shadow{22, 14, 38, 255};
    constexpr Color sunlight{255, 248, 214, 255};
    // Negative shares lean towards the shadow, positive ones towards the sunlight. The 0 at index
    // 4 keeps the given colour as it is.
    constexpr double shares[Ramp::size] = {-0.72, -0.48, -0.29, -0.13, 0, 0.13, 0.3, 0.58};
    Ramp ramp;
    for (int index = 0; index < Ramp::size; ++index) {
        ramp.shades[index] = mix(middle, shares[index] < 0 ? shadow : sunlight, std::abs(shares[index]));
    }
    return ramp;
}

Ramp ramp_through(const std::vector<Color>& stops) {
    Ramp ramp;
    for (int index = 0; index < Ramp::size; ++index) {
        // Spreads the shades evenly over the stops, of which there must be at least two. With 3
        // stops and 8 shades, index 3 lies at 6/7, between the first two.
        const double position = index * (stops.size() - 1.0) / (Ramp::size - 1);
        // The last index lands on the last stop, which has no successor; stepping back one gives a
        // share of 1 instead.
        const auto before = std::min(static_cast<std::size_t>(position), stops.size() - 2);
        ramp.shades[index] = mix(stops[before], stops[before + 1], position - before);
    }
    return ramp;
}

}  // namespace

Color Ramp::shade(int index) const {
    // Stepping past either end stays at the end shade.
    return shades[std::clamp(index, 0, size - 1)];
}

Palette::Palette(const Source& source) {
    for (const auto& statement : source.statements) {
        if (statement.keyword != "ramp") {
            statement.fail("a palette holds only ramps");
        }
        add(statement);
    }
}

void Palette::add(const Statement& statement) {
    // A name and one to `size` colours.
    statement.expect_words(2, Ramp::size + 1);
    std::vector<Color> stops;
    for (std::size_t index = 1; index < statement.words.size(); ++index) {
        stops.push_back(color(statement.words[index], statement));
    }
    const auto ramp = stops.size() == 1 ? ramp_around(stops.front()) : ramp_through(stops);
    // An existing ramp is not replaced by `emplace`, which reports the duplicate.
    if (!ramps_.emplace(statement.word(0), ramp).second) {
        statement.fail(fmt::format("there is already a ramp '{}'", statement.word(0)));
    }
}

const Ramp& Palette::ramp(std::string_view name, const Statement& where) const {
    const auto found = ramps_.find(name);
    if (found == ramps_.end()) {
        where.fail(fmt::format("there is no ramp '{}'", name));
    }
    return found->second;
}

Color Palette::color(std::string_view text, const Statement& where) const {
    // Opacity comes off first and the rest is resolved by recursion: "red.2/50" takes shade 2 and
    // then 255 * 50 / 100 = 127.5, rounded to 128.
    if (const auto slash = text.rfind('/'); slash != text.npos) {
        const double percent = where.to_number(text.substr(slash + 1));
        if (percent < 0 || percent > 100) {
            where.fail(fmt::format("the opacity of '{}' is not between 0 and 100", text));
        }
        Color result = color(text.substr(0, slash), where);
        result.a = static_cast<std::uint8_t>(std::lround(result.a * percent / 100));
        return result;
    }
    // Tested before the ramps, so a ramp of this name could not be reached.
    if (text == "none") {
        return {};
    }
    if (text.starts_with('#')) {
        return parse_hex(text, where);
    }
    const auto dot = text.find('.');
    // A bare name means the middle shade. Fractions are cut off below, so "red.2.7" gives shade 2.
    const double shade = dot == text.npos ? Ramp::middle : where.to_number(text.substr(dot + 1));
    if (shade < 0 || shade >= Ramp::size) {
        where.fail(fmt::format("the shade of '{}' is not between 0 and {}", text, Ramp::size - 1));
    }
    return ramp(text.substr(0, dot), where).shade(static_cast<int>(shade));
}

}  // namespace tessalune::media
