/*
 * Parses table text by recursive descent, with a single byte position that the methods of one
 * reader share and move forward. The entry point steps over an optional "return" and reads one
 * value; that value's first characters decide which method reads it, and tables call back for
 * their keys and values. Each method starts with the position on its token and leaves it just
 * behind. Any fault throws with the current position, so no partial value gets out.
 */
#include "mods/plandrel/table_text.h"

#include <charconv>
#include <cmath>

#include "engine/core/error.h"

namespace tessalune::plandrel {
namespace {

// These letter tests are plain ASCII. Unlike std::isspace and its kin they depend on no locale and
// accept a negative char, which bytes above 127 can be.
bool is_space(char letter) {
    return letter == ' ' || letter == '\t' || letter == '\n' || letter == '\r' || letter == '\f' ||
           letter == '\v';
}

bool is_digit(char letter) {
    return letter >= '0' && letter <= '9';
}

bool is_name_start(char letter) {
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') || letter == '_';
}

bool is_name_letter(char letter) {
    return is_name_start(letter) || is_digit(letter);
}

// The -1 also answers the '\0' that peek gives at the end of the text, which is what stops the
// digit loops there.
int hex_digit(char letter) {
    if (is_digit(letter)) {
        return letter - '0';
    }
    if (letter >= 'a' && letter <= 'f') {
        return letter - 'a' + 10;
    }
    if (letter >= 'A' && letter <= 'F') {
        return letter - 'A' + 10;
    }
    return -1;
}

// Code 0xe9 takes the two-byte form: 0xe9 >> 6 is 3, giving 0xc3, and the low six bits 0x29 give
// 0xa9. The caller refuses codes above 0x10ffff, so four bytes are enough.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Holds a view, not a copy, so the text must outlive the reader. The position is never reset to
// the start, so one reader reads one document.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    Value document() {
        skip_space();
        if (word_ahead("return")) {
            at_ += 6;
        }
        Value value = item(0);
        skip_space();
        if (at_ != text_.size()) {
            fail("text after the table");
        }
        return value;
    }

private:
    [[noreturn]] void fail(std::string_view what) const {
        throw BadData("{} at byte {} of the table text", what, at_);
    }

    // Looking past the end gives '\0' instead of reading out of bounds. A zero byte in the text
    // looks the same, so code that must know the end compares the position with the size.
    char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    bool word_ahead(std::string_view word) const {
        // The letter after the word is tested too, so "trueish" is not taken for "true".
        return text_.substr(at_).starts_with(word) && !is_name_letter(peek(word.size()));
    }

    void skip_space() {
        while (at_ < text_.size()) {
            if (is_space(text_[at_])) {
                ++at_;
            } else if (peek() == '-' && peek(1) == '-') {
                // A comment, to the end of the line.
                while (at_ < text_.size() && text_[at_] != '\n') {
                    ++at_;
                }
            } else {
                return;
            }
        }
    }

    // The depth is the number of tables already open, and a nested table alone raises it. Number
    // comes last as the fallback, so whatever fits no other form ends in its "no value" fault.
    Value item(int depth) {
        skip_space();
        const char letter = peek();
        if (letter == '{') {
            return table(depth + 1);
        }
        if (letter == '"' || letter == '\'') {
            return quoted();
        }
        if (letter == '[' && (peek(1) == '[' || peek(1) == '=')) {
            return long_string();
        }
        if (word_ahead("true")) {
            at_ += 4;
            return true;
        }
        if (word_ahead("false")) {
            at_ += 5;
            return false;
        }
        if (word_ahead("nil")) {
            at_ += 3;
            return {};
        }
        return number();
    }

    Value table(int depth) {
        // The outermost table has depth 1, so 64 levels pass and the 65th fails. The limit bounds
        // the recursion, which hostile or damaged text could otherwise drive until the call stack
        // overflows.
        if (depth > max_table_nesting) {
            fail("tables nested too deep");
        }
        ++at_;
        Value::List items;
        Value::Map named;
        while (true) {
            skip_space();
            if (peek() == '}') {
                ++at_;
                break;
            }
            if (at_ >= text_.size()) {
                fail("a table that does not end");
            }
            // A bracket followed by '[' or '=' opens a long string, which is a plain item; any
            // other bracket opens a key.
            if (peek() == '[' && peek(1) != '[' && peek(1) != '=') {
                ++at_;
                const Value key = item(depth);
                skip_space();
                expect(']');
                skip_space();
                expect('=');
                std::string name;
                if (const auto text = key.text()) {
                    // Keys are stored as text whatever their kind, so [1.5] becomes "1.5". The
                    // finite test matters for a very long hexadecimal key, whose value can
                    // overflow to infinity.
                    name = *text;
                } else if (const auto number = key.number(); number && std::isfinite(*number)) {
                    name = fmt::format("{}", *number);
                } else {
                    fail("a key that is neither text nor number");
                }
                named.emplace_back(std::move(name), item(depth));
            } else if (is_name_start(peek()) && !word_ahead("true") && !word_ahead("false") &&
                       !word_ahead("nil")) {
                // A bare name must be a key here, because the condition has already left true,
                // false and nil to be read as plain items.
                const std::size_t start = at_;
                while (is_name_letter(peek())) {
                    ++at_;
                }
                std::string name(text_.substr(start, at_ - start));
                skip_space();
                expect('=');
                named.emplace_back(std::move(name), item(depth));
            } else {
                items.push_back(item(depth));
            }
            skip_space();
            // A separator may also stand before the closing brace: "{1, 2,}" reads like "{1, 2}",
            // while "{1 2}" fails.
            if (peek() == ',' || peek() == ';') {
                ++at_;
            } else if (peek() != '}') {
                fail("a table item without a separator");
            }
        }
        // An empty table has no keys and so becomes an empty list.
        if (named.empty()) {
            return Value::list(std::move(items));
        }
        for (std::size_t index = 0; index < items.size(); ++index) {
            // Plain items are numbered from 1 among themselves, whatever keys stand between them:
            // {"a", k = 2, "b"} gives k, then "1" for "a" and "2" for "b".
            named.emplace_back(fmt::format("{}", index + 1), std::move(items[index]));
        }
        return Value::map(std::move(named));
    }

    void expect(char letter) {
        if (peek() != letter) {
            fail(fmt::format("no '{}'", letter));
        }
        ++at_;
    }

    // Remembers which quote opened the string, so the other kind may stand inside it unescaped. A
    // bare line break is a fault; one after a backslash is handled by escape.
    Value quoted() {
        const char quote = text_[at_++];
        std::string out;
        while (true) {
            if (at_ >= text_.size() || peek() == '\n') {
                fail("a string that does not end");
            }
            const char letter = text_[at_++];
            if (letter == quote) {
                return out;
            }
            if (letter != '\\') {
                out += letter;
                continue;
            }
            escape(out);
        }
    }

    // Called with the position just behind the backslash; consumes one escape and appends what it
    // stands for.
    void escape(std::string& out) {
        const char letter = peek();
        ++at_;
        switch (letter) {
        case 'n': out += '\n'; return;
        case 't': out += '\t'; return;
        case 'r': out += '\r'; return;
        case 'a': out += '\a'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'v': out += '\v'; return;
        case '\\': out += '\\'; return;
        case '"': out += '"'; return;
        case '\'': out += '\''; return;
        case '\n': out += '\n'; return;
        case 'z':
            // This escape adds nothing to the string; it swallows the white space that follows,
            // line breaks included.
            while (is_space(peek())) {
                ++at_;
            }
            return;
        case 'x': {
            // Exactly two digits are read: \x41 is 4 * 16 + 1 = 65, the letter A.
            const int high = hex_digit(peek());
            const int low = hex_digit(peek(1));
            if (high < 0 || low < 0) {
                fail("a bad \\x escape");
            }
            at_ += 2;
            out += static_cast<char>(high * 16 + low);
            return;
        }
        case 'u': {
            expect('{');
            std::uint32_t code = 0;
            int digits = 0;
            // Eight hexadecimal digits fill 32 bits, so the code cannot overflow before its range
            // is checked. A ninth digit fails at the closing brace.
            while (hex_digit(peek()) >= 0 && digits < 8) {
                code = code * 16 + static_cast<std::uint32_t>(hex_digit(peek()));
                ++at_;
                ++digits;
            }
            expect('}');
            if (digits == 0 || code > 0x10ffff) {
                fail("a bad \\u escape");
            }
            append_utf8(out, code);
            return;
        }
        default: break;
        }
        if (!is_digit(letter)) {
            fail("an unknown escape");
        }
        int code = letter - '0';
        // At most three digits belong to the escape, so \0651 gives the byte 65 and then a plain
        // '1'.
        for (int more = 0; more < 2 && is_digit(peek()); ++more) {
            code = code * 10 + (text_[at_++] - '0');
        }
        if (code > 255) {
            fail("a decimal escape beyond 255");
        }
        out += static_cast<char>(code);
    }

    Value long_string() {
        ++at_;
        std::size_t level = 0;
        while (peek() == '=') {
            ++level;
            ++at_;
        }
        expect('[');
        // The closing bracket must repeat the same count of '=': a string opened by "[==[" may
        // hold "]]" and ends at "]==]". No escapes are read inside.
        const std::string close = "]" + std::string(level, '=') + "]";
        // A line break right after the opening bracket is not part of the string.
        if (peek() == '\r' || peek() == '\n') {
            ++at_;
        }
        const std::size_t end = text_.find(close, at_);
        if (end == std::string_view::npos) {
            fail("a long string that does not end");
        }
        std::string out(text_.substr(at_, end - at_));
        at_ = end + close.size();
        return out;
    }

    Value number() {
        const std::size_t start = at_;
        bool negative = false;
        if (peek() == '-') {
            negative = true;
            ++at_;
        }
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            at_ += 2;
            double value = 0;
            int digits = 0;
            while (hex_digit(peek()) >= 0) {
                // Summed as a double, so a long number loses precision instead of wrapping round.
                // 0x1F gives 1 * 16 + 15 = 31.
                value = value * 16 + hex_digit(peek());
                ++at_;
                ++digits;
            }
            if (digits == 0) {
                fail("a bad number");
            }
            return negative ? -value : value;
        }
        // Only gathers the letters that may belong to a number. A sign counts just after an
        // exponent letter, so "1e-5" is taken whole and "1-5" stops before the minus.
        while (is_digit(peek()) || peek() == '.' || peek() == 'e' || peek() == 'E' ||
               ((peek() == '+' || peek() == '-') && at_ > start &&
                (text_[at_ - 1] == 'e' || text_[at_ - 1] == 'E'))) {
            ++at_;
        }
        double value = 0;
        const char* first = text_.data() + start + (negative ? 1 : 0);
        const char* last = text_.data() + at_;
        const auto [end, fault] = std::from_chars(first, last, value);
        // The conversion must use up all the gathered letters: "1.2.3" stops at the second dot and
        // fails. A value out of range, such as 1e999, fails as well.
        if (first == last || fault != std::errc{} || end != last) {
            // Moved back so that the message names where the bad token begins.
            at_ = start;
            fail("no value");
        }
        return negative ? -value : value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

Value read_table_text(std::string_view text) {
    return Reader(text).document();
}

}  // namespace tessalune::plandrel
