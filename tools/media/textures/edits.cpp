// The brushes that change the whole of what has been painted so far.

#include <algorithm>

#include "tools/media/textures/canvas.h"

namespace tessalune::media {
namespace {

// Gives each pixel of a picture of the new `size` the colour at `origin(x, y)` of the old one.
template <class Origin>
void rearrange(Canvas& canvas, Point size, Origin origin) {
    // The copy is needed because pixels are read from places that may already have been
    // overwritten.
    Canvas before = canvas;
    canvas.image = Image(size.x, size.y);
    canvas.each_pixel([&](int x, int y) {
        const Point from = origin(x, y);
        // Wrapping lets an origin lie outside the old picture, which the brushes below rely on for
        // negative coordinates.
        canvas.image.at(x, y) = before.wrapped(from.x, from.y);
    });
}

bool is_sideways(const Step& step) {
    if (step.word(0) != "x" && step.word(0) != "y") {
        step.statement().fail("the direction is x or y");
    }
    return step.word(0) == "x";
}

void flip(const Step& step, Canvas& canvas) {
    const bool sideways = is_sideways(step);
    rearrange(canvas, canvas.size(), [&](int x, int y) {
        // Wrapped, -1 - x is the mirrored column: at a width of 16, x = 0 reads -1, which is
        // column 15.
        return sideways ? Point{-1 - x, y} : Point{x, -1 - y};
    });
}

void mirror(const Step& step, Canvas& canvas) {
    const bool sideways = is_sideways(step);
    const auto size = canvas.size();
    rearrange(canvas, size, [&](int x, int y) {
        // The left or upper half is kept and reflected onto the other: at a width of 16, column 15
        // reads column 0 and column 3 reads itself.
        return sideways ? Point{std::min(x, size.x - 1 - x), y} : Point{x, std::min(y, size.y - 1 - y)};
    });
}

void turn(const Step& step, Canvas& canvas) {
    if (step.integer(0) % 90 != 0) {
        step.statement().fail("a turn is a multiple of 90 degrees, clockwise");
    }
    // wrap turns a negative angle into clockwise quarters: -90 gives -1, hence 3.
    for (int quarter = 0; quarter < wrap(step.integer(0) / 90, 4); ++quarter) {
        // Width and height swap on every quarter, so the size is asked for anew each time. The new
        // top left pixel reads (0, -1), the old bottom left one, which makes the turn clockwise.
        rearrange(canvas, {canvas.size().y, canvas.size().x}, [](int x, int y) { return Point{y, -1 - x}; });
    }
}

void roll(Canvas& canvas, Point by, int times) {
    // Reading from the opposite direction moves the picture by the given amount; what leaves one
    // edge enters at the other.
    rearrange(canvas, canvas.size(), [&](int x, int y) { return Point{x - by.x * times, y - by.y * times}; });
}

void shift(const Step& step, Canvas& canvas) {
    roll(canvas, step.point(0), 1);
}

void scroll(const Step& step, Canvas& canvas) {
    // Frame 0 stays in place. The loop closes without a jump when the move times the number of
    // frames is a multiple of the size, such as 2 pixels over 8 frames on a width of 16.
    roll(canvas, step.point(0), canvas.frame);
}

void enlarge(const Step& step, Canvas& canvas) {
    constexpr int largest_factor = 16;
    if (step.integer(0) < 1 || step.integer(0) > largest_factor) {
        step.statement().fail("the factor is between 1 and 16");
    }
    canvas.image = canvas.image.enlarged(step.integer(0));
}

void fade(const Step& step, Canvas& canvas) {
    const int percent = std::clamp(step.integer(0), 0, 100);
    canvas.each_pixel([&](int x, int y) {
        auto& alpha = canvas.image.at(x, y).a;
        // Scales the opacity already there, rounding down: 255 at 50 percent becomes 127, and a
        // second fade works on that.
        alpha = static_cast<std::uint8_t>(alpha * percent / 100);
    });
}

void recolor(const Step& step, Canvas& canvas) {
    const auto& from = step.ramp(0).shades;
    const auto& to = step.ramp(1);
    canvas.each_pixel([&](int x, int y) {
        auto& pixel = canvas.image.at(x, y);
        // Opacity is set to 255 for the comparison only, so translucent pixels match as well; the
        // pixel's own opacity is put back below.
        const auto found = std::ranges::find(from, Color{pixel.r, pixel.g, pixel.b, 255});
        if (found != from.end()) {
            const auto color = to.shade(static_cast<int>(found - from.begin()));
            pixel = {color.r, color.g, color.b, pixel.a};
        }
    });
}

// Without a colour, an outline is the darkest shade of what it touches: one lighter on the lit side.
void outline(const Step& step, Canvas& canvas) {
    constexpr Point neighbours[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Neighbours are looked up in the copy, or fresh outline pixels would grow outlines of their
    // own.
    const Image before = canvas.image;
    canvas.each_pixel([&](int x, int y) {
        // Later neighbours overwrite earlier ones, so the order matters: a pixel touched from the
        // left or above ends up with the darkest shade even if it is also touched from the right
        // or below.
        for (const auto& [right, down] : neighbours) {
            if (before.at(x, y).a != 0 || !before.contains(x + right, y + down) ||
                before.at(x + right, y + down).a == 0) {
                continue;
            }
            const auto darkest = canvas.shades.shifted(before.at(x + right, y + down), -Ramp::size);
            // A neighbour to the right or below means that this pixel is on the shape's left or
            // upper side; the comparison then counts as 1 step lighter.
            canvas.image.at(x, y) =
                step.words().empty() ? canvas.shades.shifted(darkest, right + down > 0) : step.color(0);
        }
    });
}

constexpr Brush brushes[] = {
    {"flip", "", flip},   {"mirror", "", mirror},   {"turn", "", turn},
    {"shift", "", shift}, {"scroll", "", scroll},   {"enlarge", "", enlarge},
    {"fade", "", fade},   {"recolor", "", recolor}, {"outline", "", outline},
};

}  // namespace

std::span<const Brush> edit_brushes() {
    return brushes;
}

}  // namespace tessalune::media
