// What lies over a player's view of the world.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace tessalune {

struct HudElement {
    enum class Type { image, text, statbar };

    Type type = Type::image;
    std::string name;
    /// As a share of the screen, from its upper left corner.
    Vec2 position;
    /// Pixels.
    Vec2 offset;
    /// -1 puts the element left of or above its position, 0 centres it, and 1 puts it right or below.
    Vec2 alignment;
    /// Of an image: a factor, or if negative a percentage of the screen.
    Vec2 scale = {1, 1};
    /// The text, or the name of the image.
    std::string text;
    Color color;
    /// Of a stat bar: how many half images, the size of one in pixels, and whether it runs right (0),
    /// left (1), down (2) or up (3).
    int number = 0;
    Vec2 size;
    int direction = 0;
    int z_index = 0;

    bool operator==(const HudElement&) const = default;
};

using HudId = std::uint32_t;

struct Hud {
    /// Which of the built-in parts are shown.
    struct Flags {
        bool hotbar = true, healthbar = true, breathbar = true, crosshair = true, wielditem = true;
        bool minimap = true, minimap_radar = true;

        bool operator==(const Flags&) const = default;
    };

    Flags flags;
    std::string hotbar_image, hotbar_selected_image;
    std::map<HudId, HudElement> elements;

    bool operator==(const Hud&) const = default;
};

/// The first slots of the list "main".
constexpr int hotbar_size = 8;

}  // namespace tessalune
