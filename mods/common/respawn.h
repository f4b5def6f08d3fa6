// What those who place respawning players ask of each other. A package that keeps respawn points of its own
// answers here, and one that places players by a rule of its own stands back for those who have such a point:
//
//     if (const auto* points = packages.find<RespawnPoints>(); points && points->has_respawn_point(name))
#pragma once

#include <string_view>

namespace tessalune {

class RespawnPoints {
public:
    /// Whether the player will be placed at a point of this package's when they respawn.
    virtual bool has_respawn_point(std::string_view player_name) const = 0;

protected:
    ~RespawnPoints() = default;
};

}  // namespace tessalune
