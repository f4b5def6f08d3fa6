// The brushes that put a drawing or a shape at a place.

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "tools/media/textures/canvas.h"

namespace tessalune::media {
namespace {

// The character for shade 0 of a grid's first, second, third and fourth ramp.
constexpr std::string_view ramp_starts = "0aAs";

// Builds the map from grid characters to colours: first '.', then the ramps in word order, then
// the options.
std::map<char, Color> read_legend(const Step& step) {
    if (step.words().size() > ramp_starts.size()) {
        step.statement().fail("a grid takes four ramps at most; give further colours as x=ramp.shade");
    }
    std::map<char, Color> legend{{'.', {}}};
    for (std::size_t index = 0; index < step.words().size(); ++index) {
        for (int shade = 0; shade < Ramp::size; ++shade) {
            // Characters count up from the ramp's start: 'd' is shade 3 of the second ramp, as 'a'
            // is its shade 0.
            legend[static_cast<char>(ramp_starts[index] + shade)] = step.ramp(index).shade(shade);
        }
    }
    for (const auto& [name, value] : step.options()) {
        if (name.size() == 1) {
            // Coming last, an option can replace a ramp's character or '.'. Longer names, such as
            // "at", are not characters and are skipped.
            legend[name.front()] = step.to_color(value);
        }
    }
    return legend;
}

void mark(const Step& step, Canvas& canvas, Point at, char character) {
    constexpr std::string_view relief = "=-.+*";
    if (const auto index = relief.find(character); index != relief.npos) {
        // The position gives the steps: '=' is -2, '-' is -1, '+' is 1 and '*' is 2. The '.' only
        // holds the place of 0, since the legend has it already.
        canvas.shade(at.x, at.y, static_cast<int>(index) - 2);
    } else if (character == '_') {
        canvas.image.at(at.x, at.y) = {};
    } else {
        step.statement().fail(fmt::format("the grid gives '{}' no colour", character));
    }
}

void grid(const Step& step, Canvas& canvas) {
    const auto legend = read_legend(step);
    const auto origin = step.point("at", {});
    const auto& rows = step.statement().rows;
    if (rows.empty()) {
        step.statement().fail("a grid needs rows");
    }
    // The first row's width can stand for all because the parser refuses rows of unequal width.
    const Point size{static_cast<int>(rows.front().size()), static_cast<int>(rows.size())};
    // If both opposite corners lie on the canvas, so does the whole grid, and the pixel accesses
    // below stay in range.
    if (!canvas.image.contains(origin.x, origin.y) ||
        !canvas.image.contains(origin.x + size.x - 1, origin.y + size.y - 1)) {
        step.statement().fail(fmt::format("a grid of {} by {} does not fit here", size.x, size.y));
    }
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            // The legend is asked first, so an option can give a colour to a relief character or
            // to '_'.
            if (const auto color = legend.find(rows[y][x]); color != legend.end()) {
                canvas.image.paint(origin.x + x, origin.y + y, color->second);
            } else {
                mark(step, canvas, {origin.x + x, origin.y + y}, rows[y][x]);
            }
        }
    }
}

// Visits the pixels of the step's box, with whether each is on its lit and on its shaded edge.
template <class Visit>
void each_in_box(const Step& step, Canvas& canvas, Visit visit) {
    const auto at = step.point("at", {});
    const auto size = step.extent("size", canvas.size());
    // Walking the canvas rather than the box drops whatever part of the box hangs over the edge,
    // so visitors only get valid pixels. The default size is the full canvas even when "at" moves
    // the box, in which case its far edges fall outside and are not visited.
    canvas.each_pixel([&](int x, int y) {
        const Point within{x - at.x, y - at.y};
        if (within.x >= 0 && within.y >= 0 && within.x < size.x && within.y < size.y) {
            // In a box one pixel wide or high, a pixel can be on both edges at once.
            visit(x, y, within.x == 0 || within.y == 0, within.x == size.x - 1 || within.y == size.y - 1);
        }
    });
}

void fill(const Step& step, Canvas& canvas) {
    const auto color = step.color(0);
    each_in_box(step, canvas, [&](int x, int y, bool, bool) { canvas.image.paint(x, y, color); });
}

void erase(const Step& step, Canvas& canvas) {
    // Assigns the default colour instead of painting it, so what was there is replaced and not
    // blended with.
    each_in_box(step, canvas, [&](int x, int y, bool, bool) { canvas.image.at(x, y) = {}; });
}

void shade(const Step& step, Canvas& canvas) {
    const int steps = step.integer(0);
    each_in_box(step, canvas, [&](int x, int y, bool, bool) { canvas.shade(x, y, steps); });
}

void border(const Step& step, Canvas& canvas) {
    const auto lit_color = step.color(0);
    // With a single colour, both edges use it.
    const auto shaded_color = step.color(step.words().size() > 1 ? 1 : 0);
    each_in_box(step, canvas, [&](int x, int y, bool lit, bool shaded) {
        if (lit || shaded) {
            // Shaded wins where the edges meet, at the top right and bottom left corners.
            canvas.image.paint(x, y, shaded ? shaded_color : lit_color);
        }
    });
}

void bevel(const Step& step, Canvas& canvas) {
    const int height = step.integer(0);
    each_in_box(step, canvas,
                [&](int x, int y, bool lit, bool shaded) { canvas.shade(x, y, height * (lit - shaded)); });
}

// Visits the pixels of the ellipse in the step's box, with a distance from 0 at its centre to 1 at its rim.
template <class Visit>
void each_in_ellipse(const Step& step, Canvas& canvas, Visit visit) {
    const auto at = step.point("at", {});
    const auto size = step.extent("size", canvas.size());
    canvas.each_pixel([&](int x, int y) {
        // Adding 0.5 measures from pixel centres, which keeps the shape symmetric: at a size of 4,
        // columns 0 and 3 lie at -0.75 and 0.75. The corner pixel's distance is then about 1.06,
        // so it is left out.
        const double distance =
            std::hypot(2 * (x - at.x + 0.5) / size.x - 1, 2 * (y - at.y + 0.5) / size.y - 1);
        if (distance < 1) {
            visit(x, y, distance);
        }
    });
}

void disc(const Step& step, Canvas& canvas) {
    const auto color = step.color(0);
    each_in_ellipse(step, canvas, [&](int x, int y, double) { canvas.image.paint(x, y, color); });
}

void glow(const Step& step, Canvas& canvas) {
    const auto color = step.color(0);
    // The same hue at zero opacity, so that only the opacity changes towards the rim.
    const Color faded{color.r, color.g, color.b, 0};
    each_in_ellipse(step, canvas, [&](int x, int y, double distance) {
        // The share falls from 1 at the centre through 0.375 halfway to 0 at the rim, and flattens
        // out there, so no hard edge shows.
        canvas.image.paint(x, y, mix(faded, color, (1 - distance) * (1 - distance) * (1 + distance)));
    });
}

// The "?" lets a grid take its legend as options of one character; the other brushes accept only a
// place and a size.
constexpr Brush brushes[] = {
    {"grid", "at ?", grid},        {"fill", "at size", fill},   {"erase", "at size", erase},
    {"border", "at size", border}, {"shade", "at size", shade}, {"bevel", "at size", bevel},
    {"disc", "at size", disc},     {"glow", "at size", glow},
};

}  // namespace

std::span<const Brush> mark_brushes() {
    return brushes;
}

}  // namespace tessalune::media
