// Binoculars: whoever carries a pair, and anybody in creative mode, can zoom with the zoom key.
#pragma once

#include "engine/server/package.h"

namespace tessalune::binoculars {

constexpr std::string_view binoculars_item = "binoculars:binoculars";

class Binoculars : public Package {
public:
    explicit Binoculars(const Services& services);

    /// Sets the player's field of view for zooming from what they carry. Other packages may replace it.
    std::function<void(Player& player)> update_player_property;
};

}  // namespace tessalune::binoculars
