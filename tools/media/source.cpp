/*
 * Parses the indented text format into a tree of statements. The text is first cut into meaningful
 * lines with their indentation and place, then `read_block` nests them recursively, splitting
 * statements into words and collecting grid rows under their owner. The `Statement` accessors let
 * readers of particular formats fetch words and numbers, and they throw a `SourceError` naming the
 * statement's place when something does not fit.
 */
#include "tools/media/source.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/core.h>

#include "tools/media/disk.h"

namespace tessalune::media {
namespace {

// Small enough for the cast to a 32-bit int.
constexpr double largest_integer = 1e9;

struct Line {
    std::size_t indent;
    // A view into the text being parsed, so a line must not outlive it. Statements copy what they
    // keep.
    std::string_view text;
    std::string place;

    [[noreturn]] void fail(std::string_view message) const {
        throw SourceError(fmt::format("{}: {}", place, message));
    }
};

std::vector<Line> meaningful_lines(std::string_view text, const std::string& file) {
    std::vector<Line> lines;
    // Blank and comment lines are counted though not kept, so places match the file.
    for (int number = 1; !text.empty(); ++number) {
        const auto end = std::min(text.find('\n'), text.size());
        const auto line = text.substr(0, end);
        // The last line may lack a newline, hence the limit on what is removed.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Carriage returns are trimmed like spaces, so `  noise\r` gives indent 2 and the text
        // `noise`.
        const auto first = line.find_first_not_of(" \r");
        if (first == line.npos || line[first] == '#') {
            continue;
        }
        const auto length = line.find_last_not_of(" \r") + 1 - first;
        lines.push_back({first, line.substr(first, length), fmt::format("{}:{}", file, number)});
        // The line is stored first so that its place can be used for the error. Comment lines may
        // contain tabs, as they were skipped above.
        if (line.find('\t') != line.npos) {
            lines.back().fail("use spaces, not tabs");
        }
    }
    return lines;
}

std::vector<std::string> split_words(const Line& line) {
    std::vector<std::string> words;
    const auto text = line.text;
    for (std::size_t at = 0; at != text.npos; at = text.find_first_not_of(' ', at)) {
        // A quote counts only at the start of a word, where it allows spaces and even an empty
        // word.
        if (text[at] == '"') {
            const auto end = text.find('"', at + 1);
            if (end == text.npos) {
                line.fail("a quote is not closed");
            }
            words.emplace_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
            continue;
        }
        const auto word = text.substr(at, text.find(' ', at) - at);
        // Only a lone `#` starts a comment here, so a word such as `#fff` is kept.
        if (word == "#") {
            break;
        }
        words.emplace_back(word);
        at += word.size();
    }
    return words;
}

void add_row(Statement& owner, const Line& line) {
    // The search starts after the opening bar. The row `|ab.|` is stored as `ab.`, and anything
    // after the second bar is ignored.
    const auto end = line.text.find('|', 1);
    if (end == line.text.npos) {
        line.fail("a grid row ends with '|'");
    }
    owner.rows.emplace_back(line.text.substr(1, end - 1));
    if (owner.rows.back().size() != owner.rows.front().size()) {
        line.fail(fmt::format("this row is {} wide and the first {}", owner.rows.back().size(),
                              owner.rows.front().size()));
    }
}

// Gives `parent` the lines that are indented like the one at `next`, and theirs in turn.
void read_block(Statement& parent, const std::vector<Line>& lines, std::size_t& next) {
    // The first line sets the block's indentation. `next` is shared by all levels of the
    // recursion, so each line is consumed once, and a line with less indentation hands control
    // back to the caller.
    const auto indent = lines[next].indent;
    while (next < lines.size() && lines[next].indent >= indent) {
        const auto& line = lines[next++];
        // Indents of 0, 4 and 2 end here: the third line closes the inner block but does not fit
        // the outer one.
        if (line.indent != indent) {
            line.fail("the indentation matches no line above");
        }
        if (line.text.front() == '|') {
            if (indent == 0) {
                line.fail("a grid row belongs below a statement, indented");
            }
            add_row(parent, line);
            continue;
        }
        const auto words = split_words(line);
        parent.children.push_back(
            {.keyword = words.front(), .words = {words.begin() + 1, words.end()}, .place = line.place});
        if (next < lines.size() && lines[next].indent > indent) {
            // The nested call adds only below this child, so the reference to it stays valid.
            read_block(parent.children.back(), lines, next);
        }
    }
}

}  // namespace

void Statement::fail(std::string_view message) const {
    throw SourceError(fmt::format("{}: {}", place, message));
}

const std::string& Statement::word(std::size_t index) const {
    if (index >= words.size()) {
        fail(fmt::format("'{}' needs at least {} word(s) after it", keyword, index + 1));
    }
    return words[index];
}

double Statement::to_number(std::string_view text) const {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so `5x` fails. `inf` and `nan` do parse and are refused by
    // the last test.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        fail(fmt::format("'{}' is not a number", text));
    }
    return value;
}

double Statement::number(std::size_t index) const {
    return to_number(word(index));
}

int Statement::integer(std::size_t index) const {
    const double value = number(index);
    // The range is checked before the cast, which would be undefined for a value too large. `2.0`
    // and `1e3` pass as whole numbers.
    if (value != std::floor(value) || std::abs(value) > largest_integer) {
        fail(fmt::format("'{}' is not a whole number", word(index)));
    }
    return static_cast<int>(value);
}

void Statement::expect_words(std::size_t least, std::size_t most) const {
    if (words.size() < least || words.size() > most) {
        fail(fmt::format("'{}' takes {} to {} words, not {}", keyword, least, most, words.size()));
    }
}

double Statement::number_or(std::size_t index, double otherwise) const {
    // The fallback is for an absent word only; one that is present but malformed still fails.
    return index < words.size() ? number(index) : otherwise;
}

int Statement::integer_or(std::size_t index, int otherwise) const {
    return index < words.size() ? integer(index) : otherwise;
}

bool Statement::has_word(std::string_view text) const {
    return std::ranges::find(words, text) != words.end();
}

// Finds the first direct child with this keyword, or null. The pointer is valid only while
// `children` is unchanged.
const Statement* Statement::child(std::string_view name) const {
    const auto found = std::ranges::find(children, name, &Statement::keyword);
    return found == children.end() ? nullptr : &*found;
}

Source parse_source(std::string_view text, const std::filesystem::path& path) {
    const auto lines = meaningful_lines(text, path.string());
    Statement root;
    if (!lines.empty()) {
        // `read_block` takes its indentation from the first line, so without this check a wholly
        // indented file would be accepted.
        if (lines.front().indent != 0) {
            lines.front().fail("the first statement is not indented");
        }
        std::size_t next = 0;
        read_block(root, lines, next);
    }
    return {path, std::move(root.children)};
}

Source read_source(const std::filesystem::path& path) {
    return parse_source(read_bytes(path), path);
}

}  // namespace tessalune::media
