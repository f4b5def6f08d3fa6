// Flat drawing, in pixels from the upper left corner of the window.
#pragma once

#include <string_view>

#include "client/render/pictures.h"
#include "engine/core/color.h"
#include "engine/forms/form.h"

struct ImDrawList;

namespace tessalune::client {

class Fonts;

constexpr bool contains(Rect rect, Vec2 point) {
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}
constexpr Rect inset(Rect rect, double by) {
    return {rect.x + by, rect.y + by, rect.width - 2 * by, rect.height - 2 * by};
}
/// The point at those shares of the width and the height.
constexpr Vec2 point_in(Rect rect, Vec2 share) {
    return {rect.x + rect.width * share.x, rect.y + rect.height * share.y};
}
constexpr Vec2 centered = {0.5, 0.5};
constexpr Vec2 left_middle = {0, 0.5};

constexpr Color faded(Color color, double opacity) {
    color.a = std::uint8_t(color.a * std::clamp(opacity, 0.0, 1.0));
    return color;
}

struct TextStyle {
    /// Of a line, in pixels.
    double height = 16;
    Color color;
    bool bold = false, italic = false;
    /// Only light text gets one.
    bool shadow = true;

    bool operator==(const TextStyle&) const = default;
};

class Canvas {
public:
    Canvas(ImDrawList& list, Fonts& fonts) : list_(list), fonts_(fonts) {}

    void fill(Rect rect, Color color, double rounding = 0);
    void gradient(Rect rect, Color top, Color bottom);
    /// Lies inside the rectangle.
    void outline(Rect rect, Color color, double thickness = 1, double rounding = 0);
    void line(Vec2 from, Vec2 to, Color color, double thickness);
    void triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    /// `part` is measured in shares of the picture.
    void picture(Rect rect, Picture picture, Rect part = {0, 0, 1, 1}, Color tint = {});
    /// Stretches all but `border` pixels at each edge, which are drawn `zoom` times their size.
    void nine_slice(Rect rect, Picture picture, int border, double zoom);

    // These take a player's text, with its colours and line breaks.
    Vec2 measure(std::string_view marked, const TextStyle& style);
    /// `anchor` says which point of the text, in shares of its size, lies at `at`.
    void text(Vec2 at, std::string_view marked, const TextStyle& style, Vec2 anchor = {});

    // These take one plain line.
    double line_width(std::string_view line, const TextStyle& style);
    void text_line(Vec2 at, std::string_view line, const TextStyle& style);

    void push_clip(Rect rect);
    void pop_clip();

private:
    ImDrawList& list_;
    Fonts& fonts_;
};

}  // namespace tessalune::client
