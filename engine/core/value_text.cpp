// The stored form of a Value: {"name":"Ada\n","home":(1,2.5,-3),"seen":[true,nothing,inf]}
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <fmt/compile.h>

#include "engine/core/error.h"
#include "engine/core/text.h"
#include "engine/core/value.h"

namespace tessalune {
namespace {

// The outermost value has depth 0, so a value may stand inside 100 containers. The limit also
// bounds the recursion of read_value.
constexpr int max_nesting = 100;

/// Bytes that a text holds as they are, without an escape.
constexpr auto plain_bytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = ' '; byte < 0x7f; ++byte) {
        plain[byte] = byte != '"' && byte != '\\';
    }
    return plain;
}();

/// Whether eight bytes at once are all plain: a byte below ' ', a quote or a backslash shows as a borrow into
/// its high bit, and one of 0x7f or above as a high bit of its own or of its successor.
bool are_plain(std::uint64_t bytes) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    const auto has_below = [&](std::uint64_t word, std::uint64_t bound) {
        // For a newline, 0x0a - 0x20 gives 0xea, whose high bit is set; for 'A', 0x41 - 0x20 gives
        // 0x21, where it is clear. A borrow can wrongly mark the byte above, but only if a lower
        // byte was rightly marked, so the answer for the whole word stays exact.
        return (word - ones * bound) & ~word;
    };
    const std::uint64_t control = has_below(bytes, ' ');
    // The xor turns a quote into zero, and zero is the only byte below 1. The backslash is found
    // in the same way.
    const std::uint64_t quote = has_below(bytes ^ (ones * '"'), 1);
    const std::uint64_t backslash = has_below(bytes ^ (ones * '\\'), 1);
    return ((control | quote | backslash | bytes | (bytes + ones)) & highs) == 0;
}

/// How many bytes at the start of the text are plain.
std::size_t plain_prefix(std::string_view text) {
    std::size_t plain = 0;
    for (std::uint64_t word = 0; plain + sizeof word <= text.size(); plain += sizeof word) {
        // The copy allows a text that starts at any address. Byte order does not matter, because
        // the word gets a single yes or no.
        std::memcpy(&word, text.data() + plain, sizeof word);
        if (!are_plain(word)) {
            break;
        }
    }
    // Finds the exact byte in the word that failed, and also covers the last bytes when fewer than
    // eight are left.
    while (plain < text.size() && plain_bytes[static_cast<unsigned char>(text[plain])]) {
        ++plain;
    }
    return plain;
}

/// The text in quotes, with `before` (a comma or nothing) in front and `after` (a colon or nothing) behind.
void write_text(std::string& out, std::string_view text, std::string_view before = {},
                std::string_view after = {}) {
    const std::size_t plain = plain_prefix(text);
    if (plain == text.size()) {
        // Most texts are plain letters alone, which go in at one stroke.
        const std::size_t at = out.size();
        // The 2 is for the quotes: the key name with a comma before and a colon behind takes 1 + 4
        // + 2 + 1 = 8 bytes.
        out.resize(at + before.size() + text.size() + 2 + after.size());
        char* to = std::copy(before.begin(), before.end(), out.data() + at);
        *to++ = '"';
        to = std::copy(text.begin(), text.end(), to);
        *to++ = '"';
        std::copy(after.begin(), after.end(), to);
        return;
    }
    out += before;
    out += '"';
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    // The prefix cut off above is pure ASCII, so the cut cannot split a character. One bad
    // sequence in the rest makes every byte from 0x80 up in it an escape, even those of good
    // characters; the bytes still read back the same.
    const bool is_readable = is_valid_utf8(text);
    for (const char letter : text) {
        const auto byte = static_cast<unsigned char>(letter);
        if (letter == '"' || letter == '\\') {
            out += {'\\', letter};
        } else if (letter == '\n') {
            out += "\\n";
        } else if (byte < ' ' || byte == 0x7f || (byte >= 0x80 && !is_readable)) {
            // The two digits are fixed, because read_escape takes exactly two: a tab becomes \x09.
            fmt::format_to(std::back_inserter(out), "\\x{:02x}", byte);
        } else {
            out += letter;
        }
    }
    out += '"';
    out += after;
}

/// A number of at most four decimals that reads back exactly, as its digits, which is the shortest text for
/// it: below a billion two numbers of so few decimals are further apart than any two doubles. False for
/// others.
bool write_short_decimal(std::string& out, double number) {
    constexpr double largest = 1e9;
    constexpr int most_decimals = 4;
    // Written as a negation so that NaN is turned away too.
    if (!(std::abs(number) < largest) || number == 0) {
        return false;
    }
    std::int64_t scale = 1;
    for (int decimals = 1; decimals <= most_decimals; ++decimals) {
        scale *= 10;
        const double scaled = std::round(number * static_cast<double>(scale));
        // Fewer decimals are tried first, so no zeros trail. For -0.05, one decimal gives -1 / 10,
        // which differs; two give -5 / 100, which matches.
        if (scaled / static_cast<double>(scale) != number) {
            continue;
        }
        const auto digits = static_cast<std::int64_t>(std::abs(scaled));
        char text[32];
        char* end = text;
        // The sign is written by hand, because the whole part of -0.05 is 0 and would lose it.
        if (number < 0) {
            *end++ = '-';
        }
        end = std::to_chars(end, std::end(text), digits / scale).ptr;
        *end++ = '.';
        const std::int64_t fraction = digits % scale;
        // Going place by place keeps the zeros after the point: a fraction of 5 at scale 100 is
        // written as 05.
        for (std::int64_t place = scale / 10; place > 0; place /= 10) {
            *end++ = static_cast<char>('0' + fraction / place % 10);
        }
        out.append(text, end);
        return true;
    }
    return false;
}

/// As fmt's "{}" writes it, the shortest text that reads back exactly. Whole numbers and short decimals,
/// which most saved numbers are, go straight to digits; fmt writes these without an exponent too.
void write_number(std::string& out, double number) {
    constexpr double plain_whole_numbers = 1e15;
    // Negative zero would lose its sign in the cast to an integer, so it goes on to fmt, as do
    // infinity and NaN. Below the bound the cast is exact.
    if (number == std::trunc(number) && std::abs(number) < plain_whole_numbers &&
        !(number == 0 && std::signbit(number))) {
        char digits[24];
        const auto end =
            std::to_chars(std::begin(digits), std::end(digits), static_cast<std::int64_t>(number)).ptr;
        out.append(digits, end);
        return;
    }
    if (!write_short_decimal(out, number)) {
        fmt::format_to(std::back_inserter(out), FMT_COMPILE("{}"), number);
    }
}

/// Throws BadData.
class Parser {
public:
    // The parser keeps only a view, which it shortens from the front as it reads, so the text must
    // outlive it.
    explicit Parser(std::string_view text) : rest_(trim(text)) {}

    Value read_all() {
        // An empty text is nothing, the counterpart of what serialize writes for it. Whatever is
        // left after the value makes the whole text malformed.
        Value value = rest_.empty() ? Value() : read_value(0);
        require(rest_.empty());
        return value;
    }

private:
    static void require(bool condition) {
        if (!condition) {
            throw BadData("malformed value");
        }
    }

    // The word is used up only if it is there, so callers can try one alternative after another.
    // An empty word is always found.
    bool take(std::string_view word) {
        rest_ = trim(rest_);
        const bool found = rest_.starts_with(word);
        rest_.remove_prefix(found ? word.size() : 0);
        return found;
    }

    // Does not trim, so spaces inside quotes survive. Running out of bytes here is how a text
    // without its closing quote fails.
    char take_byte() {
        require(!rest_.empty());
        const char byte = rest_.front();
        rest_.remove_prefix(1);
        return byte;
    }

    Value read_value(int depth) {
        require(depth <= max_nesting);
        if (take("\"")) {
            return read_rest_of_text();
        }
        if (take("[")) {
            Value::List items;
            read_sequence("]", [&] { items.push_back(read_value(depth + 1)); });
            return Value::list(std::move(items));
        }
        if (take("{")) {
            return read_rest_of_map(depth);
        }
        if (take("(")) {
            // Braces guarantee that the three reads run from left to right; as arguments of an
            // ordinary call they could run in any order.
            return Vec3{read_number_before(","), read_number_before(","), read_number_before(")")};
        }
        if (take("true")) {
            return true;
        }
        if (take("false")) {
            return false;
        }
        // Numbers come last because they have no opening mark. This is also where inf and nan are
        // read, since from_chars knows them.
        return take("nothing") ? Value() : Value(read_number_before(""));
    }

    template <class ReadElement>
    void read_sequence(std::string_view closer, ReadElement read_element) {
        if (take(closer)) {
            return;
        }
        // After a comma another element must follow, so [1,] fails when the closing bracket is
        // read as a number.
        do {
            read_element();
        } while (take(","));
        require(take(closer));
    }

    Value read_rest_of_map(int depth) {
        Value::Map entries;
        read_sequence("}", [&] {
            require(take("\""));
            std::string key = read_rest_of_text();
            require(take(":"));
            entries.emplace_back(std::move(key), read_value(depth + 1));
        });
        return Value::map(std::move(entries));
    }

    double read_number_before(std::string_view closer) {
        rest_ = trim(rest_);
        double number = 0;
        // from_chars skips no spaces, hence the trim before it. A number too large for a double,
        // such as 1e999, sets the fault and is refused.
        const auto [end, fault] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), number);
        rest_.remove_prefix(end - rest_.data());
        require(fault == std::errc() && take(closer));
        return number;
    }

    std::string read_rest_of_text() {
        std::string text;
        for (char letter = take_byte(); letter != '"'; letter = take_byte()) {
            text += letter == '\\' ? read_escape() : letter;
        }
        return text;
    }

    char read_escape() {
        const char code = take_byte();
        if (code == 'x') {
            // The braces fix the order of the two reads, so the first byte is the high digit.
            const char digits[] = {take_byte(), take_byte()};
            unsigned char byte = 0;
            // Both characters must be used up: 41 gives 'A', while 4g stops after the 4 and is
            // refused.
            require(std::from_chars(digits, std::end(digits), byte, 16).ptr == std::end(digits));
            return static_cast<char>(byte);
        }
        require(code == 'n' || code == '"' || code == '\\');
        return code == 'n' ? '\n' : code;
    }

    std::string_view rest_;
};

}  // namespace

// Only at the top is nothing an empty text; inside a list or map it is written as a word.
std::string serialize(const Value& value) {
    ValueWriter out;
    if (!value.is_nothing()) {
        out.write(value);
    }
    return out.take();
}

void ValueWriter::separate() {
    // The flag tells whether a finished value stands right before this place. In [1,2] the 1 finds
    // it false and sets it, so the 2 gets a comma.
    if (std::exchange(after_value_, true)) {
        out_ += ',';
    }
}

void ValueWriter::begin_list() {
    separate();
    out_ += '[';
    after_value_ = false;
}

void ValueWriter::end_list() {
    out_ += ']';
    // The closed list is itself a value of its parent, so what follows needs a comma. That is why
    // one flag serves all levels without a stack.
    after_value_ = true;
}

void ValueWriter::begin_map() {
    separate();
    out_ += '{';
    after_value_ = false;
}

void ValueWriter::end_map() {
    out_ += '}';
    after_value_ = true;
}

void ValueWriter::key(std::string_view key) {
    // Leaves the flag false, so the value after the colon gets no comma; that value sets it again
    // for the next key.
    write_text(out_, key, std::exchange(after_value_, false) ? "," : "", ":");
}

void ValueWriter::nothing() {
    separate();
    out_ += "nothing";
}

void ValueWriter::flag(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
}

void ValueWriter::number(double number) {
    separate();
    write_number(out_, number);
}

void ValueWriter::text(std::string_view text) {
    // Does the work of separate(), but hands the comma on so that write_text can add it in the
    // same stroke.
    write_text(out_, text, std::exchange(after_value_, true) ? "," : "");
}

void ValueWriter::position(Vec3 position) {
    separate();
    out_ += '(';
    write_number(out_, position.x);
    out_ += ',';
    write_number(out_, position.y);
    out_ += ',';
    write_number(out_, position.z);
    out_ += ')';
}

// Goes in unchecked, so it must be one complete value in stored form. An empty text would leave a
// gap that does not read back; nothing() is the call for that case.
void ValueWriter::stored(std::string_view written) {
    separate();
    out_ += written;
}

void ValueWriter::value(const Value& value) {
    if (value.is_list()) {
        begin_list();
        for (const Value& item : value.items()) {
            // The parameter hides the method of the same name, hence `this->`; the locals below do
            // the same.
            this->value(item);
        }
        end_list();
    } else if (value.is_map()) {
        begin_map();
        for (const auto& [name, item] : value.entries()) {
            key(name);
            this->value(item);
        }
        end_map();
    } else if (const auto number = value.number()) {
        this->number(*number);
    } else if (const std::string* text = value.text_if()) {
        this->text(*text);
    } else if (const auto flag = value.flag()) {
        this->flag(*flag);
    } else if (const auto position = value.position()) {
        this->position(*position);
    } else {
        nothing();
    }
}

std::optional<Value> deserialize(std::string_view text) {
    try {
        // An empty text succeeds and holds nothing, whereas nullopt means malformed. Exceptions
        // other than BadData pass through.
        return std::make_optional(Parser(text).read_all());
    } catch (const BadData&) {
        return std::nullopt;
    }
}

}  // namespace tessalune
