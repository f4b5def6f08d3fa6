// Numbers and positions as text, both ways, and the small string operations that the standard leaves out.
// Everything that parses is strict, and safe on a player's input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "engine/core/geometry.h"

namespace tessalune {

/// At most 14 significant digits and no trailing zeros: "3", "0.25".
std::string number_text(double number);
/// "(x,y,z)". Positions also format this way in `fmt::format` and in the log.
std::string pos_text(Vec3 pos);

/// Finite numbers only. Surrounding spaces are allowed.
std::optional<double> parse_number(std::string_view text);
std::optional<int> parse_int(std::string_view text);
/// "(x,y,z)" or "x,y,z", inside the world.
std::optional<Vec3> parse_pos(std::string_view text);
/// "true", "yes", "y" and any number but 0.
bool is_yes(std::string_view text);

std::string_view trim(std::string_view text);
std::string to_lower(std::string_view text);
/// "oak planks" becomes "Oak planks".
std::string capitalize(std::string_view text);
/// Keeps empty pieces.
std::vector<std::string> split(std::string_view text, char separator);
/// The pieces between runs of white space.
std::vector<std::string> split_words(std::string_view text);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

bool is_valid_utf8(std::string_view text);
/// The longest start of `text` that has at most `max_bytes` and splits no character.
std::string_view truncate_utf8(std::string_view text, std::size_t max_bytes);

}  // namespace tessalune

template <>
struct fmt::formatter<tessalune::Vec3> {
    constexpr auto parse(format_parse_context& context) { return context.begin(); }
    auto format(tessalune::Vec3 pos, format_context& context) const {
        return fmt::format_to(context.out(), "{}", tessalune::pos_text(pos));
    }
};

template <>
struct fmt::formatter<tessalune::Pos> : fmt::formatter<tessalune::Vec3> {};
