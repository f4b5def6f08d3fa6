// What a texture's steps paint on, and the words of one step.
#pragma once

#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "tools/media/image.h"
#include "tools/media/palette.h"
#include "tools/media/source.h"

namespace tessalune::media {

struct Point {
    int x = 0, y = 0;
};

// The palette read backwards, so that a painted pixel can still move along its ramp.
class Shades {
public:
    explicit Shades(const Palette& palette);

    // A colour of no ramp is mixed with white or black instead. Opacity is kept.
    Color shifted(Color color, int steps) const;

private:
    std::map<int, std::pair<const Ramp*, int>> origins_;
};

// A statement read as plain words and "name=value" options, where a value may be a list: "at=3,4".
class Step {
public:
    // `options` names those that are allowed, apart by spaces; "?" allows any name of one character.
    Step(const Statement& statement, std::string_view options, const Palette& palette);

    const Statement& statement() const { return statement_; }
    const std::vector<std::string_view>& words() const { return words_; }
    const std::map<std::string_view, std::string_view>& options() const { return options_; }

    std::string_view word(std::size_t index) const;
    int integer(std::size_t index) const { return integers(word(index), 1).front(); }
    Point point(std::size_t index) const { return to_point(word(index)); }
    const Ramp& ramp(std::size_t index) const { return palette_.ramp(word(index), statement_); }
    Color color(std::size_t index) const { return to_color(word(index)); }
    Color to_color(std::string_view text) const { return palette_.color(text, statement_); }

    int integer(std::string_view option, int otherwise) const;
    Point point(std::string_view option, Point otherwise) const;
    // Like integer() and point(), for what must be at least 1 and of a sane magnitude.
    int count(std::string_view option, int otherwise) const;
    Point extent(std::string_view option, Point otherwise) const;
    Color color(std::string_view option, Color otherwise) const;
    std::vector<int> list(std::string_view option, std::vector<int> otherwise) const;

private:
    // Any number of them when `expected` is 0.
    std::vector<int> integers(std::string_view text, std::size_t expected) const;
    Point to_point(std::string_view text) const;
    int checked_count(std::string_view option, int value) const;

    const Statement& statement_;
    const Palette& palette_;
    std::vector<std::string_view> words_;
    std::map<std::string_view, std::string_view> options_;
};

struct Canvas {
    Image image;
    const Shades& shades;
    int frame = 0;
    int frames = 1;

    Point size() const { return {image.width(), image.height()}; }
    // The pixel of the endless tiling.
    Color& wrapped(int x, int y);
    void shade(int x, int y, int steps);

    template <class Visit>
    void each_pixel(Visit visit) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                visit(x, y);
            }
        }
    }
};

// Never negative, unlike the remainder.
inline int wrap(int value, int period) {
    return (value % period + period) % period;
}

// A step that needs nothing but the canvas.
struct Brush {
    std::string_view keyword;
    std::string_view options;
    void (*apply)(const Step&, Canvas&);
};

std::span<const Brush> pattern_brushes();  // materials that tile
std::span<const Brush> mark_brushes();     // grids and shapes
std::span<const Brush> edit_brushes();     // changes to what is there

}  // namespace tessalune::media
