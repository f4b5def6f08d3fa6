// Chance for textures: functions of a seed and a place, so that a source always gives the same picture.
#pragma once

#include <vector>

#include "tools/media/textures/canvas.h"

namespace tessalune::media {

// From 0 up to 1.
double chance(int seed, int x, int y = 0, int z = 0);

// Smooth noise from 0 to 1 that repeats when `x`, `y` or `time` grows by 1.
struct TilingNoise {
    int seed = 0;
    Point cells{4, 4};
    int moments = 1;

    double at(double x, double y, double time = 0) const;
};

// Points that keep their distance, also across the edges of a tile of this size.
std::vector<Point> spread_points(int seed, int count, Point size);

}  // namespace tessalune::media
