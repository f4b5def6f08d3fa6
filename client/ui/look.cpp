/*
 * Builds the shared widgets from fills, gradients, outlines and text on the canvas it is given.
 * Nothing is remembered between calls, so the look depends on the arguments and on the order of
 * painting: ground first, then rim, then content. Shades and rims take their opacity from the
 * color passed in, so that a widget fades as a whole.
 */
#include "client/ui/look.h"

namespace tessalune::client {

namespace {

constexpr double corner_rounding = 3;  // pixels

void draw_wear(Canvas& canvas, Rect slot, int wear) {
    const double left = 1 - double(wear) / max_wear;
    const Rect bar = {slot.x + slot.width * 0.1, slot.y + slot.height * 0.84, slot.width * 0.8,
                      std::max(2.0, slot.height * 0.07)};
    // Goes from green over yellow to red as the tool wears. With three quarters left, red is 230 *
    // 0.5 = 115 and green stays at 230; at one half both are 230.
    const auto channel = [](double share) { return std::uint8_t(230 * std::min(1.0, 2 * share)); };
    // The dark ground spans the full length, so the part that is used up remains visible.
    canvas.fill(inset(bar, -1), palette::edge);
    canvas.fill({bar.x, bar.y, bar.width * left, bar.height}, {channel(1 - left), channel(left), 40});
}

}  // namespace

// Opacity is kept. A share of 0.5 takes a channel of 100 to 177, halfway to 255; -0.5 takes it to
// 50.
Color lightened(Color color, double share) {
    const auto mix = [&](std::uint8_t channel) {
        return std::uint8_t(std::lerp(channel, share > 0 ? 255 : 0, std::abs(share)));
    };
    return {mix(color.r), mix(color.g), mix(color.b), color.a};
}

void draw_raised(Canvas& canvas, Rect rect, Color color, Touch touch) {
    const Color face = lightened(color, touch == Touch::hovered ? 0.14 : touch == Touch::pressed ? -0.2 : 0);
    // The sign turns the gradient around: lit from above at rest, dark at the top when pressed,
    // which makes the face look sunken.
    const double bulge = touch == Touch::pressed ? -0.06 : 0.08;
    const double opacity = color.a / 255.0;
    canvas.gradient(inset(rect, 1), lightened(face, bulge), lightened(face, -bulge));
    canvas.outline(inset(rect, 1), faded(Color::rgb(0xffffff, 0x28), opacity));
    canvas.outline(rect, faded(palette::edge, opacity), 1, corner_rounding);
}

void draw_well(Canvas& canvas, Rect rect, Color color) {
    canvas.fill(rect, color, corner_rounding);
    canvas.outline(rect, faded(Color::rgb(0xffffff, 0x38), color.a / 255.0), 1, corner_rounding);
}

void draw_stack(Canvas& canvas, Renderer& renderer, Rect slot, const ItemStack& stack) {
    if (stack.empty()) {
        return;
    }
    canvas.picture(inset(slot, std::min(slot.width, slot.height) * 0.06), renderer.item_icon(stack));
    if (stack.wear() > 0) {
        draw_wear(canvas, slot, stack.wear());
    }
    if (stack.count() > 1) {
        const TextStyle style = {.height = std::clamp(slot.height * 0.32, 10.0, 40.0), .bold = true};
        // Anchored at its lower right corner, so that longer numbers grow to the left and stay in
        // the slot's corner.
        canvas.text(point_in(slot, {0.95, 0.98}), std::to_string(stack.count()), style, {1, 1});
    }
}

void draw_tooltip(Canvas& canvas, Vec2 mouse, Rect screen, std::string_view text, TextStyle style,
                  const ListColors& colors) {
    const double margin = style.height * 0.4;
    const Vec2 size = canvas.measure(text, style);
    Rect box = {0, 0, size.x + 2 * margin, size.y + 2 * margin};
    // The outer `max` wins: a box wider than the screen starts at the left edge, so that the
    // beginning can be read. With the mouse at 1900, a screen of 1920 and a box of 200, x becomes
    // 1720.
    box.x = std::max(0.0, std::min(mouse.x + style.height, screen.width - box.width));
    box.y = std::max(0.0, std::min(mouse.y + style.height, screen.height - box.height));
    canvas.fill(box, colors.tooltip, corner_rounding);
    canvas.outline(box, palette::edge, 1, corner_rounding);
    style.color = colors.tooltip_text;
    canvas.text({box.x + margin, box.y + margin}, text, style);
}

void draw_caption(Canvas& canvas, Vec2 at, std::string_view text, const TextStyle& style, Vec2 anchor,
                  Color shade) {
    const Vec2 size = canvas.measure(text, style);
    // Without this test an empty text would still leave a small patch of shade, because the
    // rectangle is widened by a margin.
    if (size.x > 0) {
        const Rect rect = {at.x - size.x * anchor.x, at.y - size.y * anchor.y, size.x, size.y};
        canvas.fill(inset(rect, -style.height * 0.22), faded(shade, style.color.a / 255.0), corner_rounding);
        canvas.text({rect.x, rect.y}, text, style);
    }
}

}  // namespace tessalune::client
