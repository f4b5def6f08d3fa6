// Where on the screen a form goes, and how large.
#pragma once

#include "client/ui/canvas.h"
#include "engine/forms/parser.h"

namespace tessalune::client {

/// In slot edges.
constexpr double tab_height = 0.68;

/// The edge of an inventory slot on that screen, in pixels: the measure of all else.
double slot_edge(Rect screen);

template <class... Kinds>
bool is_any(const FormElement& element) {
    return (std::holds_alternative<Kinds>(element.kind) || ...);
}

struct FormLayout {
    FormLayout() = default;
    /// Shrinks a form that is too large, and moves one that would reach over the screen's edge.
    FormLayout(const ParsedForm& form, Rect screen);

    Rect on_screen(Rect rect) const;
    /// Of an element that is a list; `place` counts the slots that it shows, from 0.
    Rect slot(const FormElement& element, int place) const;

    /// Pixels to a slot's edge.
    double unit = 1;
    /// The form's corner, and all that it covers with what sticks out.
    Vec2 origin;
    Rect extent;
};

}  // namespace tessalune::client
