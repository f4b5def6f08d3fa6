/*
 * Cuts a form's text into elements and hands out each one's arguments in order, converted to the
 * type asked for. Splitting goes from the outside in, at brackets, then semicolons, then commas,
 * and backslashes are kept until the last step so that escaped separators survive each level. A
 * missing or malformed argument throws BadData, which the caller handles for each element; text
 * whose brackets do not match ends the splitting instead.
 */
#include "engine/forms/syntax.h"

#include "engine/core/error.h"
#include "engine/core/text.h"

namespace tessalune {

namespace {

/// Keeps every product of a form's numbers far from overflow.
constexpr double largest_number = 1e6;

// Steps over the character after each backslash: in `a\]b]` the bracket at index 4 is found, not
// the one at 2. A backslash at the very end simply ends the search.
std::size_t find_unescaped(std::string_view text, char wanted) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\\') {
            ++index;
        } else if (text[index] == wanted) {
            return index;
        }
    }
    return text.npos;
}

std::vector<std::string_view> split_unescaped(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // Empty text gives no pieces, which is how an element without arguments is at_end() from the
    // start. After a separator the loop runs once more, so "a;" gives "a" and an empty piece.
    while (!text.empty() || !pieces.empty()) {
        const std::size_t end = find_unescaped(text, separator);
        pieces.push_back(text.substr(0, end));
        if (end == text.npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return pieces;
}

std::string unescape(std::string_view text) {
    std::string plain;
    for (std::size_t index = 0; index < text.size(); ++index) {
        // A lone backslash at the end has nothing to escape and is kept.
        if (text[index] == '\\' && index + 1 < text.size()) {
            ++index;
        }
        plain += text[index];
    }
    return plain;
}

double bounded_number(std::string_view text) {
    const auto number = parse_number(text);
    if (!number || std::abs(*number) > largest_number) {
        throw BadData("a number is malformed or too large");
    }
    return *number;
}

}  // namespace

ElementReader::ElementReader(std::string_view type, std::string_view arguments)
    : type_(type), arguments_(split_unescaped(arguments, ';')) {}

// The one place where arguments are used up, so each reader method checks for a missing one.
// Surplus arguments raise no error.
std::string_view ElementReader::take() {
    if (at_end()) {
        throw BadData("an argument is missing");
    }
    return arguments_[next_++];
}

std::string ElementReader::text() {
    return unescape(take());
}

std::vector<std::string> ElementReader::texts() {
    std::vector<std::string> entries;
    // Splits before unescaping, so `a\,b,c` gives "a,b" and "c".
    for (const std::string_view entry : split_unescaped(take(), ',')) {
        entries.push_back(unescape(entry));
    }
    return entries;
}

// Unlike the other readers, accepts a missing argument and gives no properties.
Form::Properties ElementReader::properties() {
    return at_end() ? Form::Properties{} : to_properties(texts());
}

double ElementReader::number() {
    return bounded_number(take());
}

bool ElementReader::flag() {
    return is_yes(take());
}

Vec2 ElementReader::pair() {
    const auto numbers = split_unescaped(take(), ',');
    if (numbers.size() != 2) {
        throw BadData("two numbers are expected");
    }
    return {bounded_number(numbers[0]), bounded_number(numbers[1])};
}

Rect ElementReader::rect() {
    // Two statements fix the order: the corner is one argument and the size the next. Negative
    // sizes pass.
    const Vec2 corner = pair();
    const Vec2 size = pair();
    return {corner.x, corner.y, size.x, size.y};
}

Color ElementReader::color() {
    const auto color = parse_color(text());
    if (!color) {
        throw BadData("a colour is malformed");
    }
    return *color;
}

std::vector<ElementReader> split_elements(std::string_view text, std::size_t max_count,
                                          std::vector<std::string>& problems) {
    std::vector<ElementReader> elements;
    while (!trim(text).empty()) {
        const std::size_t open = text.find('[');
        const std::size_t close = find_unescaped(text, ']');
        // A missing opening bracket is npos and so also counts as lying after the closing one.
        // Elements read before the break are kept, and a text of exactly max_count elements is
        // still accepted.
        if (close == text.npos || open > close || elements.size() == max_count) {
            problems.emplace_back("the form is cut off or has too many elements");
            break;
        }
        // For "label[0,0;Hi]" the brackets are at 5 and 12, which leaves the 6 characters
        // "0,0;Hi".
        elements.emplace_back(trim(text.substr(0, open)), text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
    return elements;
}

// Splits at the first equals sign, so a value may contain more of them. Entries without one are
// dropped, which lets table columns pass their type word along; order and repeated keys are kept.
Form::Properties to_properties(const std::vector<std::string>& entries) {
    Form::Properties properties;
    for (const std::string& entry : entries) {
        if (const std::size_t sign = entry.find('='); sign != entry.npos) {
            properties.emplace_back(entry.substr(0, sign), entry.substr(sign + 1));
        }
    }
    return properties;
}

}  // namespace tessalune
