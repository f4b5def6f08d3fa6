// What the player has set in the pause menu, kept from one game to the next.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "engine/core/settings.h"

namespace tessalune::client {

struct Preferences {
    /// Nodes.
    int view_range = 160;
    /// Degrees.
    int field_of_view = 72;
    /// Both in percent.
    int volume = 80, mouse_speed = 100;
    bool shadows = true;

    bool operator==(const Preferences&) const = default;

    /// Takes over those that are set, each within its bounds.
    void read(const Settings& settings);
    /// In the form that `Settings::read` takes.
    std::string text() const;
};

struct Slider {
    std::string_view key, title, unit;
    int Preferences::*value;
    int min, max, step;
};

constexpr std::array<Slider, 4> preference_sliders = {{
    {"view_range", "View range", " nodes", &Preferences::view_range, 32, 256, 16},
    {"field_of_view", "Field of view", "°", &Preferences::field_of_view, 50, 110, 2},
    {"volume", "Volume", " %", &Preferences::volume, 0, 100, 5},
    {"mouse_speed", "Mouse speed", " %", &Preferences::mouse_speed, 10, 300, 10},
}};

}  // namespace tessalune::client
