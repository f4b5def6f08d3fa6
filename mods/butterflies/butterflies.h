// Butterflies: nodes that flutter in bright light and hide, as an invisible node, in the dark. A node timer
// looks at the light every 30 s. They come with new grassland and deciduous forest, near flowers.
#pragma once

#include "engine/server/package.h"

namespace tessalune::butterflies {

struct Colour {
    std::string_view name, description;
};

constexpr Colour colours[] = {
    {"white", "White Butterfly"}, {"red", "Red Butterfly"}, {"violet", "Violet Butterfly"}};

/// The light at which butterflies come out.
constexpr int least_light = 11;
constexpr double light_check_seconds = 30;

class Butterflies : public Package {
public:
    explicit Butterflies(const Services& services);

private:
    void register_butterfly(const Colour& colour);
    void register_decoration();
    bool check_light(Pos pos, const std::string& visible, const std::string& hidden);
};

}  // namespace tessalune::butterflies
