/*
 * Wraps texts in escape sequences and later resolves them into coloured runs. `Translator::mark`
 * and `colorize` build the spans. `Resolver` takes them apart by recursive descent, with `rest_`
 * as the one cursor that its methods move forward. `read` collects the runs of one part,
 * `read_parts` calls it one level deeper for each part of a span, and `fill` or `insert` adds the
 * results to the caller's runs. The domain is skipped, and the pattern is shown as it stands.
 */
#include "engine/core/translation.h"

namespace tessalune {
namespace {

// A marked span is: its opening mark, a header (the domain or the colour), one or more parts that each
// begin with `part_mark`, and `end_mark`. A translated span's parts are its pattern and then its arguments.
constexpr char escape = '\x1b';
constexpr std::string_view translation_mark = "\x1bT";
constexpr std::string_view color_mark = "\x1bK";
constexpr std::string_view part_mark = "\x1bP";
constexpr std::string_view end_mark = "\x1bZ";

// Marked text may come from a peer, and placeholders that repeat could multiply it without end.
constexpr int max_nesting = 16;
constexpr std::size_t max_filled_bytes = 1 << 20;

using Runs = std::vector<TextRun>;

// Joins text of the same colour to the last run, so neighbouring runs differ in colour and none is
// empty.
void append(Runs& runs, std::string_view text, std::optional<Color> color) {
    if (text.empty()) {
        return;
    }
    if (runs.empty() || runs.back().color != color) {
        runs.push_back({"", color});
    }
    runs.back().text += text;
}

class Resolver {
public:
    explicit Resolver(std::string_view marked) : rest_(marked) {}

    /// Reads to the end of the present part, or at depth 0 to the end of the text.
    Runs read(std::optional<Color> color, int depth) {
        Runs runs;
        while (!rest_.empty()) {
            append(runs, take_plain(), color);
            // The mark is left in place, for `read_parts` to tell whether another part follows or
            // the span ends.
            if (depth > 0 && (rest_.starts_with(part_mark) || rest_.starts_with(end_mark))) {
                break;
            }
            if (depth < max_nesting && take(translation_mark)) {
                // Steps over the domain, which would otherwise show up as text.
                take_plain();
                fill(runs, read_parts(color, depth));
            } else if (depth < max_nesting && take(color_mark)) {
                const std::optional<Color> inner = parse_color(take_plain());
                // A colour that cannot be read leaves the text in the colour around it.
                for (const Runs& part : read_parts(inner ? inner : color, depth)) {
                    insert(runs, part);
                }
            } else if (!take(part_mark) && !take(end_mark)) {
                take({&escape, 1});
            }
        }
        return runs;
    }

private:
    bool take(std::string_view mark) {
        const bool found = rest_.starts_with(mark);
        rest_.remove_prefix(found ? mark.size() : 0);
        return found;
    }

    std::string_view take_plain() {
        const std::string_view plain = rest_.substr(0, rest_.find(escape));
        rest_.remove_prefix(plain.size());
        return plain;
    }

    std::vector<Runs> read_parts(std::optional<Color> color, int depth) {
        std::vector<Runs> parts;
        while (take(part_mark)) {
            parts.push_back(read(color, depth + 1));
        }
        // A missing end mark is no fault: the span then ends with the text.
        take(end_mark);
        return parts;
    }

    void insert(Runs& runs, const Runs& part) {
        for (const TextRun& run : part) {
            // The count is shared by all spans of one text and tested before adding, so the last
            // run goes in whole and may pass the limit. It also bounds nested spans, whose text is
            // counted again at each level.
            if (filled_bytes_ > max_filled_bytes) {
                return;
            }
            filled_bytes_ += run.text.size();
            append(runs, run.text, run.color);
        }
    }

    void fill(Runs& runs, const std::vector<Runs>& parts) {
        if (parts.empty()) {
            return;
        }
        // Part 0 is the pattern, so "@1" is `parts[1]`. With arguments "a" and "b", "@2 by @1"
        // gives "b by a", while "@3" has no argument and stays as written. "@10" is "@1" and then
        // a 0. An argument keeps the colours it was read with, not that of its placeholder.
        for (const TextRun& pattern : parts.front()) {
            const std::string_view text = pattern.text;
            for (std::size_t index = 0; index < text.size(); ++index) {
                const char code = text[index] == '@' && index + 1 < text.size() ? text[index + 1] : '\0';
                if (code >= '1' && code <= '9' && code - '0' < std::ssize(parts)) {
                    // The increment steps over the sign's second character, so the "@" that "@@1"
                    // yields is not read again as a placeholder.
                    insert(runs, parts[text[++index] - '0']);
                } else if (code == 'n' || code == '@') {
                    append(runs, text[++index] == 'n' ? "\n" : "@", pattern.color);
                } else {
                    append(runs, text.substr(index, 1), pattern.color);
                }
            }
        }
    }

    std::string_view rest_;
    std::size_t filled_bytes_ = 0;
};

}  // namespace

std::string Translator::mark(std::string_view text, const std::vector<std::string>& arguments) const {
    if (text.empty()) {
        return {};
    }
    std::string marked(translation_mark);
    marked.append(domain_).append(part_mark).append(text);
    // Arguments go in unescaped, which is what lets an argument be a translated or coloured text
    // itself.
    for (const std::string& argument : arguments) {
        marked.append(part_mark).append(argument);
    }
    marked += end_mark;
    return marked;
}

std::string colorize(std::string_view color, std::string_view text) {
    return fmt::format("{}{}{}{}{}", color_mark, color, part_mark, text, end_mark);
}

std::vector<TextRun> text_runs(std::string_view marked) {
    return Resolver(marked).read(std::nullopt, 0);
}

std::string plain_text(std::string_view marked) {
    std::string plain;
    for (const TextRun& run : text_runs(marked)) {
        plain += run.text;
    }
    return plain;
}

}  // namespace tessalune
