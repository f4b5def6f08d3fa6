// Text in several styles, broken into lines: hypertext, long read-only texts and the chat.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/canvas.h"

namespace tessalune::client {

struct Span {
    /// Plain; may hold line breaks.
    std::string text;
    TextStyle style;
    /// 0 is left and 1 is right.
    double alignment = 0;
};

/// A player's text, cut where its colour changes.
std::vector<Span> spans_of_text(std::string_view marked, const TextStyle& style);
/// Hypertext. `style` is that of size 16. Unknown tags are passed over, and "\<" is the sign itself.
std::vector<Span> spans_of_markup(std::string_view markup, const TextStyle& style);

class TextBlock {
public:
    using Measure = std::function<double(std::string_view text, const TextStyle& style)>;

    struct Word {
        Vec2 at;
        std::string text;
        TextStyle style;
    };

    TextBlock() = default;
    /// Breaks lines at spaces, and inside a word only when that is wider than the block.
    TextBlock(const std::vector<Span>& spans, double width, const Measure& measure);
    TextBlock(const std::vector<Span>& spans, double width, Canvas& canvas);

    /// Of the widest line, and of all lines.
    Vec2 size() const { return size_; }
    const std::vector<Word>& words() const { return words_; }
    void draw(Canvas& canvas, Vec2 at, double opacity = 1) const;

private:
    struct Line {
        std::size_t first_word = 0;
        /// Up to the end of the last word, and with the spaces after it.
        double width = 0, pen = 0;
        double height = 0, alignment = 0;
    };

    void add_word(std::string_view word, const Span& span, const Measure& measure);
    void end_line(double least_height);

    double width_ = 0;
    Vec2 size_;
    Line line_;
    std::vector<Word> words_;
};

}  // namespace tessalune::client
