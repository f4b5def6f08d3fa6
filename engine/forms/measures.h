// Turns the numbers that a form of some version is written in into slot edges.
#pragma once

#include "engine/forms/form.h"

namespace tessalune {

class Measures {
public:
    explicit Measures(int version = 1) : in_slots_(version < 2) {}

    /// From one slot of a list to the next.
    Vec2 spacing() const { return in_slots_ ? Vec2{1.25, 1.15} : Vec2{1.25, 1.25}; }

    Vec2 form_size(Vec2 size) const {
        const Rect inside = area({0, 0, size.x, size.y});
        return in_slots_ ? Vec2{inside.width + 2 * margin, inside.height + 2 * margin + foot} : size;
    }
    /// For a picture: one unit is as large as one slot.
    Rect picture(Rect rect) const {
        if (in_slots_) {
            rect.x = margin + rect.x * spacing().x;
            rect.y = margin + rect.y * spacing().y;
        }
        return rect;
    }
    /// Covers as many slots as it has units, with the gaps between them.
    Rect area(Rect rect) const {
        rect = picture(rect);
        if (in_slots_) {
            rect.width = std::max(rect.width, (rect.width - 1) * spacing().x + 1);
            rect.height = std::max(rect.height, (rect.height - 1) * spacing().y + 1);
        }
        return rect;
    }
    /// For what holds one line of text.
    Rect line(Rect rect) const {
        Rect line = area(rect);
        if (in_slots_ || rect.height <= 0) {
            line.y += (rect.height - line_height) / 2;
            line.height = line_height;
        }
        return line;
    }
    /// The middle of a label's left end.
    Rect text_start(Vec2 at) const {
        Rect start = picture({at.x, at.y});
        start.y += in_slots_ ? line_height / 2 : 0;
        return start;
    }
    /// Tabs stand on the form's edge, not on its margin.
    Rect tab_foot(Vec2 at) const {
        return in_slots_ ? Rect{at.x * spacing().x, at.y * spacing().y} : Rect{at.x, at.y};
    }

private:
    static constexpr double margin = 0.375;
    /// Rows are usually set a little apart, so the last one needs some room.
    static constexpr double foot = 0.2;
    static constexpr double line_height = 0.72;

    bool in_slots_;
};

}  // namespace tessalune
