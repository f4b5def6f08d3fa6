// Meat for the dragons' tests, which the game's animals would otherwise bring.
#pragma once

#include "engine/server/package.h"

namespace tessalune::ostervane {

class Larder : public Package {
public:
    explicit Larder(const Services& services) : Package(services) {
        content.register_item("larder:meat_raw", {.groups = {{"food_meat", 1}}});
        content.register_item("larder:meat_cooked", {.groups = {{"food_meat", 1}}});
    }
};

}  // namespace tessalune::ostervane
