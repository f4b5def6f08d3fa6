// The same automatic exposure for every player: the eye adapts between dark and bright, quicker into the
// light.
#pragma once

#include "engine/server/package.h"

namespace tessalune::dynamic_exposure {

constexpr Exposure exposure = {
    .luminance_min = -5,
    .luminance_max = -2,
    .exposure_correction = 0,
    .speed_dark_bright = 200,
    .speed_bright_dark = 100,
    .center_weight_power = 1.25,
};

class DynamicExposure : public Package {
public:
    explicit DynamicExposure(const Services& services);
};

}  // namespace tessalune::dynamic_exposure
