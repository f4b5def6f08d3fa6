// The look that forms, menus and the HUD share.
#pragma once

#include "client/render/renderer.h"
#include "client/ui/canvas.h"
#include "engine/forms/parser.h"

namespace tessalune::client {

namespace palette {
constexpr Color panel = Color::rgb(0x2b2a31, 0xf4);
constexpr Color edge = Color::rgb(0x121116);
constexpr Color button = Color::rgb(0x55525e);
constexpr Color well = Color::rgb(0x0c0b10, 0xb0);
constexpr Color accent = Color::rgb(0xe2b659);
constexpr Color dim_text = Color::rgb(0xc4c0cc);
/// Behind text that lies over the world.
constexpr Color shade = Color::rgb(0x000000, 0x70);
}  // namespace palette

enum class Touch { none, hovered, pressed };

/// Mixes in white, or for a negative share black.
Color lightened(Color color, double share);

/// Stands out, and sinks in when pressed.
void draw_raised(Canvas& canvas, Rect rect, Color color, Touch touch);
/// A hollow for text or for a slider.
void draw_well(Canvas& canvas, Rect rect, Color color = palette::well);
/// The icon with the count and, for a worn tool, what is left of it.
void draw_stack(Canvas& canvas, Renderer& renderer, Rect slot, const ItemStack& stack);
/// Beside the mouse, but within the screen.
void draw_tooltip(Canvas& canvas, Vec2 mouse, Rect screen, std::string_view text, TextStyle style,
                  const ListColors& colors);
/// Text on a shade, to be read against any sky.
void draw_caption(Canvas& canvas, Vec2 at, std::string_view text, const TextStyle& style, Vec2 anchor,
                  Color shade = palette::shade);

}  // namespace tessalune::client
