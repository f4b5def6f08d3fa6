// Arithmetic on angles in radians that goes the short way round.
#pragma once

#include <cmath>

#include "engine/core/geometry.h"

namespace tessalune::pollimar {

/// The signed turn that leads from one angle to the other, at most half a circle.
inline double angle_diff(double from, double to) {
    return std::remainder(to - from, 2 * pi);
}

/// The angle of the two directions mixed, with `weight` as the share of the second.
inline double blend_angles(double from, double to, double weight) {
    return std::atan2((1 - weight) * std::sin(from) + weight * std::sin(to),
                      (1 - weight) * std::cos(from) + weight * std::cos(to));
}

}  // namespace tessalune::pollimar
