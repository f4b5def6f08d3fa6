// The mapping kit: whoever carries one can open the minimap. In creative mode everybody can, and may use
// the radar too.
#pragma once

#include "engine/server/package.h"

namespace tessalune::map {

constexpr std::string_view mapping_kit = "map:mapping_kit";

class Map : public Package {
public:
    explicit Map(const Services& services);

    /// Allows the minimap and the radar from what the player carries. Other packages may replace it.
    std::function<void(Player& player)> update_hud_flags;
};

}  // namespace tessalune::map
