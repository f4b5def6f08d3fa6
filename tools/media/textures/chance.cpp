/*
 * Derives repeatable randomness from whole numbers alone, with no state kept between calls. The
 * noise hashes the corners of a wrapped lattice and eases between them, by column, then row, then
 * moment. Point spreading draws candidates from the same hash and keeps the one farthest from the
 * points already chosen.
 */
#include "tools/media/textures/chance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessalune::media {
namespace {

// Eases between the values at the whole numbers on either side of `position`.
template <class Value>
double ease(double position, int period, Value value) {
    const int before = static_cast<int>(std::floor(position));
    const double share = position - before;
    // Both neighbours are wrapped, so the last cell eases into the first and the noise tiles. The
    // curve is flat at both ends: a share of 0.25 becomes 0.15625.
    return std::lerp(value(wrap(before, period)), value(wrap(before + 1, period)),
                     share * share * (3 - 2 * share));
}

int squared_gap(Point point, const std::vector<Point>& others, Point size) {
    int least = std::numeric_limits<int>::max();
    for (const auto& other : others) {
        // The shorter way round counts: on a width of 16, x = 1 and x = 15 are 2 apart, not 14.
        // With no other points the gap stays at the largest int.
        const int x = std::min(wrap(point.x - other.x, size.x), wrap(other.x - point.x, size.x));
        const int y = std::min(wrap(point.y - other.y, size.y), wrap(other.y - point.y, size.y));
        least = std::min(least, x * x + y * y);
    }
    return least;
}

}  // namespace

double chance(int seed, int x, int y, int z) {
    std::uint64_t state = 0;
    for (const int part : {seed, x, y, z}) {
        // The parts are mixed in one after another, so swapping x and y gives another result.
        state = (state + static_cast<std::uint32_t>(part) + 1) * 0x9e3779b97f4a7c15;
        state = (state ^ state >> 31) * 0xd6e8feb86659fd93;
        state ^= state >> 29;
    }
    // The top 53 bits fill a double exactly, and scaling by 2 to the power -53 keeps the result
    // below 1.
    return std::ldexp(static_cast<double>(state >> 11), -53);
}

double TilingNoise::at(double x, double y, double time) const {
    return ease(time * moments, moments, [&](int moment) {
        return ease(y * cells.y, cells.y, [&](int row) {
            // Each row starts somewhere else, which hides the lattice's columns.
            const double start = chance(seed, -1, row) * cells.x;
            return ease(x * cells.x + start, cells.x,
                        [&](int column) { return chance(seed, column, row, moment); });
        });
    });
}

std::vector<Point> spread_points(int seed, int count, Point size) {
    constexpr int candidates = 12;
    std::vector<Point> points;
    for (int index = 0; index < count; ++index) {
        Point best;
        int best_gap = -1;
        for (int attempt = 0; attempt < candidates; ++attempt) {
            const Point point{static_cast<int>(chance(seed, index, attempt, 0) * size.x),
                              static_cast<int>(chance(seed, index, attempt, 1) * size.y)};
            // Starting from -1, the first candidate is accepted even at gap 0; ties keep the
            // earlier one.
            if (const int gap = squared_gap(point, points, size); gap > best_gap) {
                best = point;
                best_gap = gap;
            }
        }
        points.push_back(best);
    }
    return points;
}

}  // namespace tessalune::media
