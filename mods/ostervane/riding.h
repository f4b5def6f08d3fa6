// What is kept of a player seated on a dragon or a wyvern: their look before seating, which the player
// visual on the creature's back takes over, and the bars of the dragon's stats on their screen.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects/entity.h"
#include "engine/scene/hud.h"

namespace tessalune::ostervane {

class Ostervane;

struct MountedPlayer {
    Box collision;
    std::vector<std::string> textures;
    Vec3 visual_size;
    std::string mesh;
    std::string nametag;
    Color nametag_color;
    std::optional<Color> nametag_background;
    /// The creature that carries them.
    ObjectRef dragon;
    /// The visual on its back.
    ObjectRef fake_player;
    /// A dragon's rider or passenger only: health, hunger, stamina and breath.
    std::optional<std::array<HudId, 4>> huds;
    /// The percentages that those bars show, so that a bar whose figure has not moved is left alone.
    std::array<double, 4> shown_stats{};
    bool passenger = false;
};

/// The player as others see them while seated, on the creature's back. It never outlives the seat, nor
/// is it saved.
class MountedPlayerVisual : public Entity {
public:
    explicit MountedPlayerVisual(Ostervane& package);
    void on_activate(const Value& state, double seconds_away) override;
    void on_step(double dtime, const MoveResult& move) override;

private:
    Ostervane& package_;
};

}  // namespace tessalune::ostervane
