/*
 * Turns text into numbers, positions and words and back, and gives no value where the input does
 * not fit as a whole. The parsers build on each other: `parse_pos` cuts at commas and hands each
 * piece to `parse_number`, which trims and reads it through `parse_whole_text`. White space and
 * letter case mean ASCII only, so the bytes of UTF-8 characters pass through unchanged. No
 * function keeps state between calls.
 */
#include "engine/core/text.h"

#include <charconv>

namespace tessalune {
namespace {

constexpr std::string_view white_space = " \t\n\r\f\v";
constexpr auto nowhere = std::string_view::npos;

// Succeeds only if the number uses up the whole trimmed text, so "3 apples" and the empty text
// give none. A number out of the type's range is refused too, not clamped.
template <class Number>
std::optional<Number> parse_whole_text(std::string_view text) {
    text = trim(text);
    // `from_chars` takes no plus sign, so one is removed here. Without the second test "+-5" would
    // be read as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    Number number{};
    const char* last = text.data() + text.size();
    const auto [end, fault] = std::from_chars(text.data(), last, number);
    return fault == std::errc() && end == last ? std::optional(number) : std::nullopt;
}

bool is_continuation(char byte) {
    return (byte & 0xc0) == 0x80;
}

/// The bytes of the character with which `text` starts; 0 if that is malformed.
std::size_t character_size(std::string_view text) {
    // Indexed by size: the lowest code that needs that many bytes. A smaller one is an overlong
    // form, as in "\xc0\xaf", which decodes to 0x2f and is refused because it is below 0x80.
    constexpr char32_t least_for_size[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        return 1;
    }
    const std::size_t size = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    if (lead < 0xc0 || lead >= 0xf8 || size > text.size()) {
        return 0;
    }
    // Keeps the lead byte's payload: 5, 4 or 3 bits for sizes 2, 3 and 4. The bytes e2 82 ac start
    // with 2 and become 0x20ac.
    char32_t code = lead & (0x7f >> size);
    for (const char byte : text.substr(1, size - 1)) {
        if (!is_continuation(byte)) {
            return 0;
        }
        code = code << 6 | (byte & 0x3f);
    }
    const bool is_surrogate = code >= 0xd800 && code <= 0xdfff;
    return code < least_for_size[size] || code > 0x10ffff || is_surrogate ? 0 : size;
}

}  // namespace

std::string number_text(double number) {
    // Zero is handled apart because -0.0 would otherwise show as "-0".
    return number == 0 ? "0" : fmt::format("{:.14g}", number);
}

std::string pos_text(Vec3 pos) {
    return fmt::format("({},{},{})", number_text(pos.x), number_text(pos.y), number_text(pos.z));
}

std::optional<double> parse_number(std::string_view text) {
    const auto number = parse_whole_text<double>(text);
    // `from_chars` also reads "inf" and "nan", which end here.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<int> parse_int(std::string_view text) {
    return parse_whole_text<int>(text);
}

std::optional<Vec3> parse_pos(std::string_view text) {
    text = trim(text);
    if (text.starts_with('(') && text.ends_with(')')) {
        text = text.substr(1, text.size() - 2);
    }
    const std::vector<std::string> pieces = split(text, ',');
    // `split` keeps empty pieces, so "1,2,3," has four and is refused, and "1,,3" fails at its
    // empty second piece.
    if (pieces.size() != 3) {
        return std::nullopt;
    }
    Vec3 pos;
    for (int axis = 0; axis < 3; ++axis) {
        const auto coordinate = parse_number(pieces[axis]);
        if (!coordinate) {
            return std::nullopt;
        }
        pos[axis] = *coordinate;
    }
    return is_inside_world(pos) ? std::optional(pos) : std::nullopt;
}

bool is_yes(std::string_view text) {
    const std::string word = to_lower(trim(text));
    // A word that is no number counts as 0 and thus as no.
    return word == "true" || word == "yes" || word == "y" || parse_number(word).value_or(0) != 0;
}

std::string_view trim(std::string_view text) {
    // For text that is all white space both searches find nothing: the first then removes
    // everything, and the second wraps from `npos` to a length of 0.
    text.remove_prefix(std::min(text.find_first_not_of(white_space), text.size()));
    return text.substr(0, text.find_last_not_of(white_space) + 1);
}

std::string to_lower(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z') {
            letter += 'a' - 'A';
        }
    }
    return lower;
}

std::string capitalize(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') {
        result[0] -= 'a' - 'A';
    }
    return result;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    // n separators give n + 1 pieces, so the empty text gives one empty piece.
    for (auto end = text.find(separator); end != nowhere; end = text.find(separator)) {
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    // The text is trimmed before each round, so it starts with the word just stored, and that
    // word's size is what to skip.
    for (text = trim(text); !text.empty(); text = trim(text.substr(words.back().size()))) {
        words.emplace_back(text.substr(0, text.find_first_of(white_space)));
    }
    return words;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (const std::string& piece : pieces) {
        // Compares addresses, not contents, so a later piece equal to the first still gets its
        // separator.
        if (&piece != &pieces.front()) {
            joined += separator;
        }
        joined += piece;
    }
    return joined;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    // What was put in is not searched again: "aaa" with "aa" to "a" gives "aa". An empty `from`
    // would match forever, so it leaves the text as it is.
    for (auto found = text.find(from); found != nowhere && !from.empty(); found = text.find(from)) {
        result.append(text.substr(0, found)).append(to);
        text.remove_prefix(found + from.size());
    }
    result += text;
    return result;
}

bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t size = character_size(text);
        if (size == 0) {
            return false;
        }
        text.remove_prefix(size);
    }
    return true;
}

std::string_view truncate_utf8(std::string_view text, std::size_t max_bytes) {
    // Steps back while the cut would fall inside a character. In "aö", bytes 61 c3 b6, a limit of
    // 2 points at b6, goes back to c3 and leaves "a".
    while (max_bytes > 0 && max_bytes < text.size() && is_continuation(text[max_bytes])) {
        --max_bytes;
    }
    return text.substr(0, max_bytes);
}

}  // namespace tessalune
