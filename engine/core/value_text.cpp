// The stored form of a Value: {"name":"Ada\n","home":(1,2.5,-3),"seen":[true,nothing,inf]}
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include <fmt/compile.h>

#include "engine/core/error.h"
#include "engine/core/text.h"
#include "engine/core/value.h"

namespace tessalune {
namespace {

constexpr int max_nesting = 100;

bool is_plain_ascii(unsigned char byte) {
    return byte >= ' ' && byte < 0x7f && byte != '"' && byte != '\\';
}

void write_text(std::string& out, std::string_view text) {
    out += '"';
    // Runs of plain letters go in whole: most texts are nothing else.
    std::size_t plain = 0;
    while (plain < text.size() && is_plain_ascii(static_cast<unsigned char>(text[plain]))) {
        ++plain;
    }
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) {
        out += '"';
        return;
    }
    const bool is_readable = is_valid_utf8(text);
    for (const char letter : text) {
        const auto byte = static_cast<unsigned char>(letter);
        if (letter == '"' || letter == '\\') {
            out += {'\\', letter};
        } else if (letter == '\n') {
            out += "\\n";
        } else if (byte < ' ' || byte == 0x7f || (byte >= 0x80 && !is_readable)) {
            fmt::format_to(std::back_inserter(out), "\\x{:02x}", byte);
        } else {
            out += letter;
        }
    }
    out += '"';
}

/// As fmt's "{}" writes it, the shortest text that reads back exactly. Whole numbers, which most saved
/// numbers are, go straight to digits; fmt writes these without an exponent too.
void write_number(std::string& out, double number) {
    constexpr double plain_whole_numbers = 1e15;
    if (number == std::trunc(number) && std::abs(number) < plain_whole_numbers &&
        !(number == 0 && std::signbit(number))) {
        char digits[24];
        const auto end =
            std::to_chars(std::begin(digits), std::end(digits), static_cast<std::int64_t>(number)).ptr;
        out.append(digits, end);
        return;
    }
    fmt::format_to(std::back_inserter(out), FMT_COMPILE("{}"), number);
}

void write_value(std::string& out, const Value& value) {
    std::string_view separator;
    if (value.is_list()) {
        out += '[';
        for (const Value& item : value.items()) {
            out += std::exchange(separator, ",");
            write_value(out, item);
        }
        out += ']';
    } else if (value.is_map()) {
        out += '{';
        for (const auto& [key, item] : value.entries()) {
            out += std::exchange(separator, ",");
            write_text(out, key);
            out += ':';
            write_value(out, item);
        }
        out += '}';
    } else if (const auto number = value.number()) {
        write_number(out, *number);
    } else if (const auto text = value.text()) {
        write_text(out, *text);
    } else if (const auto flag = value.flag()) {
        out += *flag ? "true" : "false";
    } else if (const auto position = value.position()) {
        out += '(';
        write_number(out, position->x);
        out += ',';
        write_number(out, position->y);
        out += ',';
        write_number(out, position->z);
        out += ')';
    } else {
        out += "nothing";
    }
}

/// Throws BadData.
class Parser {
public:
    explicit Parser(std::string_view text) : rest_(trim(text)) {}

    Value read_all() {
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

    bool take(std::string_view word) {
        rest_ = trim(rest_);
        const bool found = rest_.starts_with(word);
        rest_.remove_prefix(found ? word.size() : 0);
        return found;
    }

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
            return Vec3{read_number_before(","), read_number_before(","), read_number_before(")")};
        }
        if (take("true")) {
            return true;
        }
        if (take("false")) {
            return false;
        }
        return take("nothing") ? Value() : Value(read_number_before(""));
    }

    template <class ReadElement>
    void read_sequence(std::string_view closer, ReadElement read_element) {
        if (take(closer)) {
            return;
        }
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
            const char digits[] = {take_byte(), take_byte()};
            unsigned char byte = 0;
            require(std::from_chars(digits, std::end(digits), byte, 16).ptr == std::end(digits));
            return static_cast<char>(byte);
        }
        require(code == 'n' || code == '"' || code == '\\');
        return code == 'n' ? '\n' : code;
    }

    std::string_view rest_;
};

}  // namespace

std::string serialize(const Value& value) {
    std::string text;
    if (!value.is_nothing()) {
        write_value(text, value);
    }
    return text;
}

std::optional<Value> deserialize(std::string_view text) {
    try {
        return std::make_optional(Parser(text).read_all());
    } catch (const BadData&) {
        return std::nullopt;
    }
}

}  // namespace tessalune
