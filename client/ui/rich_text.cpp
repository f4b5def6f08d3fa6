/*
 * Turns text into spans, which are stretches of letters sharing one style and alignment, and lays
 * them out in lines. One way in takes text with color runs, the other takes markup with tags,
 * which a reader follows with a stack of open looks. The constructor of TextBlock does all the
 * breaking and placing with a measuring function it is given; drawing only paints the stored
 * words, so a block suits the width it was made for.
 */
#include "client/ui/rich_text.h"

#include <span>

#include "engine/core/text.h"
#include "engine/core/translation.h"

namespace tessalune::client {

namespace {

constexpr double line_spacing = 1.15;
constexpr double usual_size = 16, big_size = 24, bigger_size = 36;
constexpr std::size_t deepest_nesting = 64;

double alignment_named(std::string_view name) {
    return name == "center" ? 0.5 : name == "right" ? 1 : 0;
}

// The last entry of `open_` is the look for the next letter. The first is the style given by the
// caller; it is never removed, so `back()` always exists.
class MarkupReader {
public:
    explicit MarkupReader(const TextStyle& style)
        : pixels_per_size_(style.height / usual_size), open_{{"", style}} {}

    std::vector<Span> read(std::string_view markup) {
        for (std::size_t index = 0; index < markup.size(); ++index) {
            // A "<" opens a tag only if the next angle bracket is a ">". In "1 < 2 <b>" the first
            // one meets another "<" and is therefore kept as a letter.
            const std::size_t tag_end = markup[index] == '<' ? markup.find_first_of("<>", index + 1) : index;
            if (tag_end != markup.npos && tag_end > index && markup[tag_end] == '>') {
                read_tag(split_words(markup.substr(index + 1, tag_end - index - 1)));
                index = tag_end;
            } else {
                // A backslash is skipped and the letter after it taken as it is, so that "\<"
                // shows "<". At the very end of the text the backslash itself is shown.
                index += markup[index] == '\\' && index + 1 < markup.size() ? 1 : 0;
                add_letter(markup[index]);
            }
        }
        return std::move(spans_);
    }

private:
    void add_letter(char letter) {
        const Span& look = open_.back();
        // Starts a new span only when the look has changed. The copied entry has an empty text, so
        // the span begins empty.
        if (spans_.empty() || spans_.back().style != look.style ||
            spans_.back().alignment != look.alignment) {
            spans_.push_back(look);
        }
        spans_.back().text += letter;
    }

    void read_tag(const std::vector<std::string>& words) {
        // An empty tag "<>" counts as "img", one of the names that are passed over.
        const std::string name = words.empty() ? "img" : words[0];
        if (name.starts_with('/')) {
            // A closing tag ends the innermost open one, whatever its name.
            open_.resize(std::max<std::size_t>(1, open_.size() - 1));
        } else if (name == "global") {
            // Changes every open look, so that the attributes still hold after the tags around
            // them close. Letters already read keep theirs.
            for (Span& look : open_) {
                set_attributes(look, words);
            }
        } else if (name != "img" && name != "item" && name != "tag" && open_.size() < deepest_nesting) {
            open_.push_back(opened(open_.back(), name));
            set_attributes(open_.back(), words);
        }
    }

    Span opened(Span look, std::string_view name) const {
        look.style.bold |= name == "b";
        look.style.italic |= name == "i";
        if (name == "big" || name == "bigger") {
            look.style.height *= (name == "big" ? big_size : bigger_size) / usual_size;
        } else if (name == "center" || name == "left" || name == "right") {
            look.alignment = alignment_named(name);
        }
        // Sizes multiply when nested: from 16, "big" gives 24, then 36, 54, 81, and is then held
        // at 96.
        look.style.height = std::min(look.style.height, 96 * pixels_per_size_);
        return look;
    }

    // The tag's own name comes along as the first word and matches no key as a rule. A color that
    // can't be parsed leaves the present one; such a size falls back to 16.
    void set_attributes(Span& look, const std::vector<std::string>& words) const {
        for (const std::string& word : words) {
            const std::string key = word.substr(0, word.find('='));
            const std::string value = replace_all(word.substr(word.find('=') + 1), "\"", "");
            if (key == "color") {
                look.style.color = parse_color(value).value_or(look.style.color);
            } else if (key == "size") {
                const double size = parse_number(value).value_or(usual_size);
                look.style.height = std::clamp(size, 1.0, 96.0) * pixels_per_size_;
            } else if (key == "halign") {
                look.alignment = alignment_named(value);
            }
        }
    }

    double pixels_per_size_;
    /// The look inside each tag that is open; their texts stay empty.
    std::vector<Span> open_;
    std::vector<Span> spans_;
};

}  // namespace

std::vector<Span> spans_of_text(std::string_view marked, const TextStyle& style) {
    std::vector<Span> spans;
    for (TextRun& run : text_runs(marked)) {
        spans.push_back({std::move(run.text), style});
        spans.back().style.color = run.color.value_or(style.color);
    }
    return spans;
}

std::vector<Span> spans_of_markup(std::string_view markup, const TextStyle& style) {
    return MarkupReader(style).read(plain_text(markup));
}

// Splits at blanks and line breaks. Words are joined to the line by the pen alone, so a word whose
// color changes halfway shows no gap.
TextBlock::TextBlock(const std::vector<Span>& spans, double width, const Measure& measure) : width_(width) {
    for (const Span& span : spans) {
        std::string_view rest = span.text;
        while (!rest.empty()) {
            const std::string_view word = rest.substr(0, rest.find_first_of(" \t\n"));
            if (!word.empty()) {
                add_word(word, span, measure);
            } else if (rest[0] == '\n') {
                end_line(span.style.height);
            } else {
                // Blanks move the pen but not the width of the line, so those at its end don't
                // disturb centring.
                line_.pen += measure(" ", span.style);
            }
            // When no word was found, the single separator is removed; removing at least one byte
            // lets the loop end.
            rest.remove_prefix(std::max<std::size_t>(word.size(), 1));
        }
    }
    // The last line has no line break to close it. The height of 0 keeps an empty one from adding
    // space.
    end_line(0);
}

TextBlock::TextBlock(const std::vector<Span>& spans, double width, Canvas& canvas)
    : TextBlock(spans, width, [&](std::string_view text, const TextStyle& style) {
          return canvas.line_width(text, style);
      }) {}

void TextBlock::add_word(std::string_view word, const Span& span, const Measure& measure) {
    const double word_width = measure(word, span.style);
    const std::string_view half = truncate_utf8(word, word.size() / 2);
    // A word wider than the block is halved until its parts fit: 300 pixels in a width of 100
    // become 150, then 75. A single letter can't be cut, so it is placed even if too wide.
    if (word_width > width_ && !half.empty()) {
        add_word(half, span, measure);
        add_word(word.substr(half.size()), span, measure);
        return;
    }
    if (line_.pen + word_width > width_) {
        end_line(0);
    }
    words_.push_back({{line_.pen, 0}, std::string(word), span.style});
    line_.width = line_.pen += word_width;
    line_.height = std::max(line_.height, span.style.height);
    // The last word added decides the alignment of the whole line.
    line_.alignment = span.alignment;
}

// Places words only now, because the height and width of a line are known once it is full. An
// empty line takes `least_height` instead.
void TextBlock::end_line(double least_height) {
    constexpr double share_above_baseline = 0.8;
    for (Word& word : std::span(words_).subspan(line_.first_word)) {
        // Moves the line by its share of the free space: 120 pixels centred in 200 shift by 40.
        word.at.x += (width_ - line_.width) * line_.alignment;
        word.at.y = size_.y + (line_.height - word.style.height) * share_above_baseline;
    }
    size_.x = std::max(size_.x, line_.width);
    size_.y += std::round((line_.height > 0 ? line_.height : least_height) * line_spacing);
    line_ = {.first_word = words_.size()};
}

void TextBlock::draw(Canvas& canvas, Vec2 at, double opacity) const {
    for (const Word& word : words_) {
        TextStyle style = word.style;
        style.color = faded(style.color, opacity);
        canvas.text_line({at.x + word.at.x, at.y + word.at.y}, word.text, style);
    }
}

}  // namespace tessalune::client
