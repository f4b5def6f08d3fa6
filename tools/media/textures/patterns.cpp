// The brushes that cover a canvas with a material. All tile, and all are lit from the upper left.

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/media/textures/canvas.h"
#include "tools/media/textures/chance.h"

namespace tessalune::media {
namespace {

// The share must lie from 0 up to but not including 1: with four choices 0.5 gives index 2, while
// 1 would index past the end. That is why rings clamps its radius first.
int pick(const std::vector<int>& choices, double share) {
    return choices[static_cast<std::size_t>(share * static_cast<double>(choices.size()))];
}

// Deals `shades` out in equal shares, from the noise's lowest pixels to its highest. Going by rank gives
// every seed and every frame the same brightness.
template <class Paint>
void deal_by_noise(const Step& step, Canvas& canvas, const std::vector<int>& shades, Paint paint) {
    const TilingNoise noise{step.integer("seed", 0), step.extent("cells", {4, 4}), step.count("churn", 1)};
    const double grain = step.integer("grain", 25) / 100.0;
    const bool veined = step.statement().has_word("veins");
    const auto size = canvas.size();
    std::vector<std::pair<double, Point>> pixels;
    canvas.each_pixel([&](int x, int y) {
        // Position and time run from 0 to just under 1, and the noise repeats after 1, so neither
        // the tile's edges nor the end of the loop show a seam.
        const double smooth =
            noise.at(1.0 * x / size.x, 1.0 * y / size.y, 1.0 * canvas.frame / canvas.frames);
        // Veins fold the noise at 0.5: that value becomes the peak, 1, while 0.2 and 0.8 both drop
        // to 0.1. The top ranks then follow the lines where the noise crosses its middle.
        const double height = veined ? 1 - 3 * std::abs(smooth - 0.5) : smooth;
        // A grain of 25 makes a quarter of the height random per pixel. The frame is not among the
        // arguments of `chance`, so the speckle stands still while the noise churns.
        pixels.emplace_back(std::lerp(height, chance(noise.seed, x, y, -1), grain), Point{x, y});
    });
    std::ranges::stable_sort(pixels, {}, &std::pair<double, Point>::first);
    // The highest pixels are painted and the rest keep their colour: `cover` 25 on a 16 by 16 tile
    // gives 256 * 25 / 100 = 64.
    const auto covered = pixels.size() * std::min(step.count("cover", 100), 100) / 100;
    for (std::size_t rank = 0; rank < covered; ++rank) {
        // With 256 pixels and four shades, ranks 0 to 63 take the first shade and 64 to 127 the
        // second. A shade listed twice gets a double share.
        paint(pixels[pixels.size() - covered + rank].second, shades[rank * shades.size() / covered]);
    }
}

void mottle(const Step& step, Canvas& canvas) {
    const auto& ramp = step.ramp(0);
    deal_by_noise(step, canvas, step.list("shades", {3, 4, 4, 5}),
                  [&](Point at, int shade) { canvas.image.at(at.x, at.y) = ramp.shade(shade); });
}

// Unlike mottle, this moves the colours already on the canvas, so it belongs after the steps that
// paint them. By default a sixth of the pixels get -1, a sixth get 1 and the rest stay.
void weather(const Step& step, Canvas& canvas) {
    deal_by_noise(step, canvas, step.list("shades", {-1, 0, 0, 0, 0, 1}),
                  [&](Point at, int steps) { canvas.shade(at.x, at.y, steps); });
}

// Stones lie in staggered rows, each a little out of place; a pixel belongs to the nearest.
int nearest_stone(double x, double y, Point cells, int seed) {
    constexpr double stray = 0.7;
    int nearest = 0;
    double least = std::numeric_limits<double>::max();
    for (int stone = 0; stone < cells.x * cells.y; ++stone) {
        const int row = stone / cells.x;
        // Odd rows are moved half a cell: with three stones to a row, stone 4 starts from 1.5 in
        // row 1.
        const double centre_x = stone % cells.x + row % 2 * 0.5 + stray * chance(seed, stone, 0);
        const double centre_y = row + stray * chance(seed, stone, 1);
        // The remainder measures the short way round the tile: with three cells across, a gap of
        // 2.8 becomes -0.2. Stones near one edge thus reach over the opposite one.
        const double across = std::remainder(x * cells.x - centre_x, cells.x);
        const double down = std::remainder(y * cells.y - centre_y, cells.y);
        if (const double distance = across * across + down * down; distance < least) {
            least = distance;
            nearest = stone;
        }
    }
    return nearest;
}

void cobbles(const Step& step, Canvas& canvas) {
    const auto& ramp = step.ramp(0);
    const auto cells = step.extent("cells", {3, 3});
    const auto shades = step.list("shades", {3, 4, 5});
    const auto joint = step.color("joint", ramp.shade(1));
    const int seed = step.integer("seed", 0);
    const auto size = canvas.size();
    const auto stone = [&](int x, int y) {
        return nearest_stone(1.0 * wrap(x, size.x) / size.x, 1.0 * wrap(y, size.y) / size.y, cells, seed);
    };
    const auto is_joint = [&](int x, int y) {
        // Looking just right and down keeps the joint on one side of each border; looking all four
        // ways would mark both stones and double its width.
        return stone(x, y) != stone(x + 1, y) || stone(x, y) != stone(x, y + 1);
    };
    canvas.each_pixel([&](int x, int y) {
        // A pixel right of or below a joint gets 1, one left of or above a joint gets -1, and one
        // with joints on both sides gets 0.
        const int light =
            (is_joint(x - 1, y) || is_joint(x, y - 1)) - (is_joint(x + 1, y) || is_joint(x, y + 1));
        const int shade = pick(shades, chance(seed, stone(x, y), 2)) + light;
        canvas.image.paint(x, y, is_joint(x, y) ? joint : ramp.shade(shade));
    });
}

void bricks(const Step& step, Canvas& canvas) {
    const auto& ramp = step.ramp(0);
    const auto brick = step.extent("size", {8, 4});
    const auto offsets = step.list("offsets", {0, brick.x / 2});
    const auto shades = step.list("shades", {3, 4, 4, 5});
    const auto joint = step.color("joint", ramp.shade(1));
    const int seed = step.integer("seed", 0);
    canvas.each_pixel([&](int x, int y) {
        const int course = y / brick.y;
        // Wrapping gives both halves of a brick cut by the edge one number and so one shade: on 16
        // pixels with offset 4, x = 12 and x = 0 both fall in brick 0. For this the width must be
        // a multiple of the brick's.
        const int along = wrap(x + offsets[course % offsets.size()], canvas.image.width());
        const Point within{along % brick.x, y % brick.y};
        const bool lit = within.x == 0 || within.y == 0;
        // In a brick 4 high, row 0 is lit and row 3 is joint; shading row 2 as well would leave a
        // single plain row.
        const bool shaded = within.x == brick.x - 2 || (within.y == brick.y - 2 && brick.y > 4);
        const int shade = pick(shades, chance(seed, along / brick.x, course)) + lit - shaded;
        const bool is_joint = within.x == brick.x - 1 || within.y == brick.y - 1;
        canvas.image.paint(x, y, is_joint ? joint : ramp.shade(shade));
    });
}

void planks(const Step& step, Canvas& canvas) {
    const auto& ramp = step.ramp(0);
    const int breadth = step.count("breadth", 4);
    const auto ends = step.list("ends", {-1});
    const auto size = canvas.size();
    // Three cells across but one per pixel row: the noise changes slowly along a board and quickly
    // from row to row, which makes streaks.
    const TilingNoise grain{step.integer("seed", 0), {3, size.y}};
    canvas.each_pixel([&](int x, int y) {
        const int end = ends[y / breadth % ends.size()];
        const double streak = grain.at(1.0 * x / size.x, 1.0 * y / size.y);
        int shade = Ramp::middle + (y % breadth == 0 ? streak > 0.3 : (streak > 0.72) - (streak < 0.3));
        if (y % breadth == breadth - 1) {
            shade = streak > 0.22 ? 2 : 1;
        } else if (end >= 0 && x == end) {
            shade = 2;
        } else if (end >= 0 && x == wrap(end + 1, size.x)) {
            // The next board's first pixel catches the light; after an end in the last column that
            // is column 0.
            ++shade;
        }
        canvas.image.at(x, y) = ramp.shade(shade);
    });
}

// Furrows wander up the trunk and now and then close; the ridge beside each catches the light.
void bark(const Step& step, Canvas& canvas) {
    const auto& ramp = step.ramp(0);
    const int furrows = step.count("furrows", 4);
    const int seed = step.integer("seed", 0);
    const auto size = canvas.size();
    // Height and width change places here, so the streaks run up the trunk.
    const TilingNoise fibre{seed, {3, size.x}};
    canvas.each_pixel([&](int x, int y) {
        const double value = fibre.at(1.0 * y / size.y, 1.0 * x / size.x);
        canvas.image.at(x, y) = ramp.shade(Ramp::middle + (value > 0.7) - (value < 0.3));
    });
    const TilingNoise sway{seed + 1, {3, furrows}};
    const TilingNoise depth{seed + 2, {4, furrows}};
    for (int furrow = 0; furrow < furrows; ++furrow) {
        for (int y = 0; y < size.y; ++y) {
            const double height = 1.0 * y / size.y;
            const double around = 1.0 * furrow / furrows;
            const int x = static_cast<int>(around * size.x + 2.6 * sway.at(height, around));
            const double deep = depth.at(height, around);
            // Up to 0.2 the furrow is closed and the fibre shows, so the fibre has to be painted
            // first.
            if (deep > 0.2) {
                canvas.wrapped(x, y) = ramp.shade(deep > 0.58 ? 1 : 2);
                canvas.wrapped(x + 1, y) = ramp.shade(deep > 0.68 ? 6 : 5);
            }
        }
    }
}

// Growth rings are round at the heart and take the trunk's square shape towards the bark.
void rings(const Step& step, Canvas& canvas) {
    const auto& ramp = step.ramp(0);
    const auto shades = step.list("shades", {2, 5, 5, 3, 5, 3, 5, 4});
    const TilingNoise wobble{step.integer("seed", 0), {3, 3}};
    const auto size = canvas.size();
    canvas.each_pixel([&](int x, int y) {
        const double across = std::abs(2 * (x + 0.5) / size.x - 1);
        const double down = std::abs(2 * (y + 0.5) / size.y - 1);
        const double square = std::max(across, down);
        // Near the heart the round distance counts almost alone; at the rim the square one has
        // four fifths of the weight. The noise then bends the rings a little.
        const double radius = std::lerp(std::hypot(across, down), square, 0.8 * square) +
                              0.08 * (wobble.at(1.0 * x / size.x, 1.0 * y / size.y) - 0.5);
        // Corners can come out beyond 1; clamped to 0.999 they take the last of eight shades,
        // index 7.
        canvas.image.at(x, y) = ramp.shade(pick(shades, std::clamp(radius, 0.0, 0.999)));
    });
}

// Heat falls with height and towards the sides; noise that rises once a loop tears it into tongues.
void flames(const Step& step, Canvas& canvas) {
    constexpr int coolest_shade = 2;
    const auto& ramp = step.ramp(0);
    const auto size = canvas.size();
    const int seed = step.integer("seed", 0);
    const TilingNoise tongues{seed, {step.count("tongues", 3), 1}, 3};
    const TilingNoise eddies{seed + 1, {tongues.cells.x + 1, 3}};
    const double time = 1.0 * canvas.frame / canvas.frames;
    canvas.each_pixel([&](int x, int y) {
        const double across = (x + 0.5) / size.x;
        const double down = (y + 0.5) / size.y;
        const double side = std::abs(2 * across - 1);
        // Adding the time makes the pattern rise by one tile height per loop, after which the
        // noise repeats and the last frame leads back to the first.
        const double eddy = eddies.at(across, down + time);
        // The sway fades towards the bottom, so the tongues stay rooted while their tips swing.
        const double swayed = across * tongues.cells.x + (eddy - 0.5) * (1 - down) * 1.4;
        const double peak = 1 - 2 * std::abs(swayed - std::floor(swayed) - 0.5);
        // At the bottom centre, with a peak of 1 and both noises at 0.5, this is about 0.05 + 0.09
        // + 0.225 + 0.225 = 0.59, which becomes shade 2 + 5 = 7.
        const double heat = down - 0.95 + 0.45 * peak * (1.2 - down) + 0.45 * tongues.at(across, 0, time) +
                            0.45 * eddy - 0.25 * side * side;
        // Without heat the pixel keeps what earlier steps painted.
        if (heat > 0) {
            canvas.image.at(x, y) = ramp.shade(coolest_shade + static_cast<int>(heat * 7.5 + 0.6));
        }
    });
}

// The second column names the options a statement may give; `Painter::run` passes it to Step, so a
// new option must be listed here too.
constexpr Brush brushes[] = {
    {"mottle", "shades cells grain cover churn seed", mottle},
    {"weather", "shades cells grain cover churn seed", weather},
    {"cobbles", "shades cells joint seed", cobbles},
    {"bricks", "shades size offsets joint seed", bricks},
    {"planks", "breadth ends seed", planks},
    {"bark", "furrows seed", bark},
    {"rings", "shades seed", rings},
    {"flames", "tongues seed", flames},
};

}  // namespace

std::span<const Brush> pattern_brushes() {
    return brushes;
}

}  // namespace tessalune::media
