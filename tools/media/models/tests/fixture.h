// Builds a catalogue from a source text, with a palette of two ramps.
#pragma once

#include <gmock/gmock.h>

#include "tools/media/models/catalogue.h"

namespace tessalune::media {

inline Catalogue catalogue_of(std::string_view text) {
    const Palette palette(parse_source("ramp red #c03030\nramp blue #3030c0", "test.palette"));
    return Catalogue({palette, {parse_source(text, "test.models")}});
}

MATCHER_P3(IsAt, x, y, z, "") {
    *result_listener << "is at " << arg.x << ", " << arg.y << ", " << arg.z;
    return glm::distance(Point(arg), Point(x, y, z)) < 1e-4;
}

}  // namespace tessalune::media
