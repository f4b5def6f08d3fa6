// The keyboard and the mouse during one frame.
#pragma once

#include <array>
#include <bitset>
#include <string>

#include <SDL_scancode.h>

#include "engine/core/geometry.h"

namespace tessalune::client {

/// A place on the keyboard, whatever letter the layout puts there.
using Key = SDL_Scancode;

struct MouseButton {
    bool down = false;
    /// In this frame.
    bool pressed = false, released = false;
};

struct Input {
    /// Pixels from the upper left corner, and the way that the mouse has come since the last frame.
    Vec2 mouse, motion;
    /// Notches away from the player.
    int wheel = 0;
    MouseButton left, middle, right;
    bool double_click = false;

    std::bitset<SDL_NUM_SCANCODES> held;
    /// The key that went down in this frame, unless it went into `text`.
    Key pressed = SDL_SCANCODE_UNKNOWN;
    std::string text;

    bool wants_to_quit = false;
    bool lost_focus = false;

    bool shift() const { return held[SDL_SCANCODE_LSHIFT] || held[SDL_SCANCODE_RSHIFT]; }
    bool control() const { return held[SDL_SCANCODE_LCTRL] || held[SDL_SCANCODE_RCTRL]; }
    bool any_button_pressed() const { return left.pressed || middle.pressed || right.pressed; }
};

}  // namespace tessalune::client
