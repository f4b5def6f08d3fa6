/*
 * Fits a form, measured in slot edges, onto a screen measured in pixels. The constructor settles
 * the area that must be visible, then the pixels per slot edge, then the corner. on_screen and
 * slot merely apply the resulting origin and unit.
 */
#include "client/ui/form_layout.h"

namespace tessalune::client {

using namespace element;

namespace {

constexpr double slots_per_screen_height = 13.5;

Rect united(Rect a, Rect b) {
    const Vec2 first = {std::min(a.x, b.x), std::min(a.y, b.y)};
    return {first.x, first.y, std::max(a.x + a.width, b.x + b.width) - first.x,
            std::max(a.y + a.height, b.y + b.height) - first.y};
}

/// What must be on the screen: the form, and the buttons and backgrounds that stick out near it.
Rect needed_area(const ParsedForm& form) {
    constexpr double near = 3;
    const Rect panel = {0, 0, std::max(form.size.x, 1.0), std::max(form.size.y, 1.0)};
    Rect area = panel;
    for (const FormElement& element : form.elements) {
        const Rect rect = element.rect;
        if (is_any<Tabs>(element)) {
            // Tabs stand on top of their element's y, so a row at y 0 lifts the area to -0.68. The
            // empty rect stretches it upwards only.
            area = united(area, {0, std::max(rect.y - tab_height, -near), 0, 0});
        } else if (is_any<Button, Dropdown, element::Image>(element) &&
                   contains(inset(panel, -near), {rect.x, rect.y})) {
            area = united(area, rect);
        }
    }
    return area;
}

/// The place nearest to `wanted` at which something of that length lies within the screen.
double kept_within(double wanted, double length, double screen) {
    // A length greater than the screen gives 0, so the start stays visible and the end runs over.
    return std::max(0.0, std::min(wanted, screen - length));
}

}  // namespace

double slot_edge(Rect screen) {
    return std::round(std::clamp(screen.height / slots_per_screen_height, 32.0, 144.0));
}

FormLayout::FormLayout(const ParsedForm& form, Rect screen) {
    const Rect area = needed_area(form);
    const Vec2 free = {1 - 2 * std::clamp(form.padding.x, 0.0, 0.4),
                       1 - 2 * std::clamp(form.padding.y, 0.0, 0.4)};
    const double fitting = std::min(screen.width * free.x / area.width, screen.height * free.y / area.height);
    // Whole pixels, at most the usual slot edge: with 80 usual and 64.8 fitting, this gives 64.
    unit = std::max(1.0, std::floor(std::min(slot_edge(screen), fitting)));

    const Vec2 anchor = point_in(screen, form.position);
    extent = {0, 0, area.width * unit, area.height * unit};
    extent.x =
        kept_within(anchor.x + (area.x - form.size.x * form.anchor.x) * unit, extent.width, screen.width);
    extent.y =
        kept_within(anchor.y + (area.y - form.size.y * form.anchor.y) * unit, extent.height, screen.height);
    // extent starts where the outermost part does, origin at the form's own (0, 0).
    origin = {std::round(extent.x - area.x * unit), std::round(extent.y - area.y * unit)};
}

Rect FormLayout::on_screen(Rect rect) const {
    return {origin.x + rect.x * unit, origin.y + rect.y * unit, rect.width * unit, rect.height * unit};
}

Rect FormLayout::slot(const FormElement& element, int place) const {
    const List& list = std::get<List>(element.kind);
    // Needs columns other than 0. With 8 columns, place 10 is column 2, row 1.
    const int column = place % list.columns;
    const int row = place / list.columns;
    return on_screen({element.rect.x + column * list.spacing.x, element.rect.y + row * list.spacing.y, 1, 1});
}

}  // namespace tessalune::client
