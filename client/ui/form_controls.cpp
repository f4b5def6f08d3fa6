/*
 * Draws a form's controls and turns input on them into values to send, in the same pass each
 * frame. Each run() takes a widget with its place and mouse state, plus the element's data, which
 * some of them change at once. What must last between frames, such as scroll offsets, report times
 * and laid out text, sits in `memory_` under the widget's index, while typed text goes by field
 * name. scroll() serves tables and long text alike: it takes the content height, handles wheel and
 * drag, draws the bar and gives the offset to draw at.
 */
#include "client/ui/form_view.h"
#include "engine/core/translation.h"

namespace tessalune::client {

using namespace element;

namespace {

/// In lines of text.
constexpr double row_height = 1.35;
constexpr double lines_per_notch = 3;
/// In form units: rich text keeps this far off each side of its area, as print keeps off a page's edge.
constexpr double rich_text_margin = 0.5;

/// Seconds. A scrollbar that is dragged must not flood the server.
constexpr double drag_report_interval = 0.05;

/// Shrinks a caption that would not fit.
void draw_fitted(Canvas& canvas, Rect rect, std::string_view text, TextStyle style) {
    const double width = canvas.measure(text, style).x;
    if (const double room = rect.width - 6; width > room) {
        // Shrinks to 0.6 at the least, beyond which the text overhangs: room 80 for a width of 100
        // turns height 16 into 12.
        style.height = std::floor(style.height * std::max(room / width, 0.6));
    }
    canvas.text(point_in(rect, centered), text, style, centered);
}

void draw_table_row(Canvas& canvas, const Table& table, int row, Rect rect, const std::vector<double>& edges,
                    TextStyle style) {
    const bool selected = row + 1 == table.selected;
    if (selected) {
        canvas.fill(rect, table.highlight);
    }
    style.color = selected ? table.highlight_text : table.text_color;
    // Cells lie row after row, so with 3 columns row 2 starts at cell 6. The last row may be
    // short, hence the second test in the loop.
    const std::size_t first = row * table.columns.size();
    for (std::size_t column = 0; column < table.columns.size() && first + column < table.cells.size();
         ++column) {
        const std::string& cell = table.cells[first + column];
        const double alignment = table.columns[column].alignment;
        if (table.columns[column].is_color) {
            // A colour column shows nothing itself; it sets the colour for the cells after it in
            // this row, even a selected one.
            style.color = parse_color(cell).value_or(table.text_color);
        } else {
            // The gap of one text height that column_edges() adds is taken off, so right-aligned
            // text ends short of the next column.
            const double x = std::lerp(edges[column], edges[column + 1] - style.height, alignment);
            canvas.text({rect.x + x, rect.y + rect.height / 2}, cell, style, {alignment, 0.5});
        }
    }
}

}  // namespace

void FormView::run(const Widget& widget, const Button& button) {
    Canvas canvas = gui_.canvas();
    const Style& style = widget.element.style;
    Rect face = widget.rect;
    if (style.border) {
        draw_raised(canvas, face, style.background.value_or(palette::button), widget.touch());
        face = inset(face, std::min(face.height * 0.06, 3.0));
    }
    face.y += widget.touch() == Touch::pressed ? 1 : 0;
    const Color tint = widget.hovered && !style.border ? Color::rgb(0xd8d8d8) : Color{};
    canvas.picture(widget.rect, renderer_.image(style.background_image), {0, 0, 1, 1}, tint);
    canvas.picture(face, renderer_.image(button.image), {0, 0, 1, 1}, tint);
    const ItemStack stack = button.item;
    draw_stack(canvas, renderer_, face, stack);
    draw_fitted(canvas, face, button.label, widget.text);
    if (widget.hovered && !stack.empty()) {
        tooltip_ = content_.description(stack);
    }
    if (widget.clicked) {
        send(widget.element.name, button.label, button.exits);
    }
}

double FormView::tab_width(const std::string& caption, const TextStyle& style) {
    return std::round(gui_.canvas().measure(caption, style).x + layout_.unit * 0.7);
}

void FormView::run(const Widget& widget, const Tabs& tabs) {
    Canvas canvas = gui_.canvas();
    Rect place = widget.rect;
    for (int number = 1; number <= std::ssize(tabs.captions); ++number) {
        const std::string& caption = tabs.captions[number - 1];
        place.width = tab_width(caption, widget.text);
        const bool current = number == tabs.current;
        const bool hovered = widget.hovered && contains(place, gui_.input().mouse);
        // Other tabs start lower and are shorter by as much, so all bottoms line up: at height 50,
        // 6 down and 44 high.
        const double sunk = current ? 0 : place.height * 0.12;
        const Rect tab = {place.x, place.y + sunk, place.width - 2, place.height - sunk};
        TextStyle style = widget.text;
        style.color = current ? style.color : palette::dim_text;
        draw_raised(canvas, tab, current ? palette::button : palette::panel,
                    hovered && !current ? Touch::hovered : Touch::none);
        if (current) {
            canvas.fill({tab.x + 2, tab.y + 1, tab.width - 4, 2}, palette::accent);
        }
        canvas.text(point_in(tab, centered), caption, style, centered);
        if (hovered && !current && gui_.input().left.pressed) {
            send(widget.element.name, std::to_string(number));
        }
        place.x += place.width;
    }
}

void FormView::run(const Widget& widget, Checkbox& checkbox) {
    if (widget.clicked) {
        checkbox.checked = !checkbox.checked;
        send(widget.element.name, checkbox.checked ? "true" : "false");
    }
    Canvas canvas = gui_.canvas();
    const double side = widget.rect.height;
    const Rect box = inset({widget.rect.x, widget.rect.y, side, side}, side * 0.08);
    draw_well(canvas, box, lightened(palette::well, widget.hovered ? 0.2 : 0));
    if (checkbox.checked) {
        canvas.line(point_in(box, {0.2, 0.5}), point_in(box, {0.43, 0.75}), palette::accent, side / 8);
        canvas.line(point_in(box, {0.38, 0.75}), point_in(box, {0.78, 0.22}), palette::accent, side / 8);
    }
    canvas.text({widget.rect.x + side * 1.3, widget.rect.y + side / 2}, checkbox.label, widget.text,
                left_middle);
}

void FormView::run(const Widget& widget, Dropdown& dropdown) {
    Canvas canvas = gui_.canvas();
    const Rect rect = widget.rect;
    const double size = widget.text.height;
    draw_raised(canvas, rect, widget.element.style.background.value_or(palette::button), widget.touch());
    // Selection counts from 1; a number outside the entries leaves the box blank.
    if (dropdown.selected >= 1 && dropdown.selected <= std::ssize(dropdown.entries)) {
        canvas.push_clip({rect.x, rect.y, rect.width - size * 1.2, rect.height});
        canvas.text({rect.x + size * 0.4, rect.y + rect.height / 2}, dropdown.entries[dropdown.selected - 1],
                    widget.text, left_middle);
        canvas.pop_clip();
    }
    const Vec2 tip = {rect.x + rect.width - size * 0.7, rect.y + rect.height / 2 + size * 0.2};
    canvas.triangle({tip.x - size * 0.3, tip.y - size * 0.35}, {tip.x + size * 0.3, tip.y - size * 0.35}, tip,
                    palette::dim_text);
    // Opening and running the list exclude each other in one frame, so the click that opens it is
    // not also taken by run_entries(), where a press closes it.
    if (open_dropdown_ == widget.index) {
        run_entries(widget, dropdown);
    } else if (widget.clicked) {
        open_dropdown_ = widget.index;
    }
}

void FormView::run_entries(const Widget& widget, Dropdown& dropdown) {
    constexpr int most_rows = 12;
    Canvas overlay = gui_.overlay();
    const Input& input = gui_.input();
    const int count = int(dropdown.entries.size());
    const int rows = std::min(count, most_rows);
    double& first = memory_[widget.index].scroll;
    first = std::clamp<double>(first - input.wheel, 0, count - rows);

    Rect row = widget.rect;
    row.height = std::round(widget.text.height * 1.6);
    // Moved up when it would pass the bottom of the screen: 12 rows of 26 pixels on a height of
    // 720 start no lower than 408.
    row.y = std::min(row.y + widget.rect.height, gui_.screen().height - rows * row.height);
    draw_well(overlay, {row.x, row.y, row.width, rows * row.height}, Color::rgb(0x1d1c22));
    for (int entry = int(first); entry < int(first) + rows; ++entry, row.y += row.height) {
        const bool hovered = contains(row, input.mouse);
        if (hovered) {
            overlay.fill(inset(row, 1), palette::button);
        }
        TextStyle style = widget.text;
        style.color = entry + 1 == dropdown.selected ? palette::accent : Color{};
        overlay.text({row.x + style.height * 0.4, row.y + row.height / 2}, dropdown.entries[entry], style,
                     left_middle);
        if (hovered && input.left.pressed) {
            dropdown.selected = entry + 1;
            send(widget.element.name, dropdown.entries[entry]);
        }
    }
    // Comes after the loop, so that a press on an entry chooses it first; a press elsewhere just
    // closes the list.
    if (input.any_button_pressed()) {
        open_dropdown_.reset();
    }
}

void FormView::run(const Widget& widget, Scrollbar& bar) {
    const Input& input = gui_.input();
    const Rect rect = widget.rect;
    const double length = bar.vertical ? rect.height : rect.width;
    // At most half the length, which keeps `length - thumb` above zero for the division below.
    const double thumb =
        std::min(length / 2, std::max(layout_.unit * 0.4, bar.vertical ? rect.width : rect.height));
    // At least 1, so that an empty range does not divide by zero.
    const double range = std::max(1, bar.max - bar.min);

    int value = bar.value - (widget.hovered ? input.wheel * bar.small_step * (bar.vertical ? 1 : -1) : 0);
    if (widget.held) {
        const double along = bar.vertical ? input.mouse.y - rect.y : input.mouse.x - rect.x;
        // The thumb's middle follows the mouse: with length 200, thumb 20 and the mouse at 100,
        // (100 - 10) / 180 is half the range.
        value = bar.min + round_to_int((along - thumb / 2) / (length - thumb) * range);
    }
    value = std::clamp(value, bar.min, bar.max);
    double& sent_at = memory_[widget.index].sent_at;
    // While the button is down, a change waits until the interval has passed. `bar.value` then
    // stays old, so a drag that goes on finds the difference again in a later frame.
    if (value != bar.value && (!input.left.down || gui_.time() > sent_at + drag_report_interval)) {
        bar.value = value;
        sent_at = gui_.time();
        send(widget.element.name, fmt::format("CHG:{}", value));
    }

    Canvas canvas = gui_.canvas();
    // Uses `value`, not `bar.value`, so the thumb keeps up with the mouse between reports.
    const double start = (length - thumb) * (value - bar.min) / range;
    // The track is faint, so that a colour laid under it shows.
    draw_well(canvas, rect, faded(palette::well, 0.55));
    draw_raised(canvas,
                bar.vertical ? Rect{rect.x, rect.y + start, rect.width, thumb}
                             : Rect{rect.x + start, rect.y, thumb, rect.height},
                lightened(palette::button, 0.3), widget.held ? Touch::hovered : widget.touch());
}

double FormView::scroll(const Widget& widget, double content_height) {
    const Input& input = gui_.input();
    const Rect rect = widget.rect;
    double& scrolled = memory_[widget.index].scroll;
    const double hidden = content_height - rect.height;
    if (hidden <= 0) {
        // Forgets the old offset too, so content that grows again starts at the top.
        return scrolled = 0;
    }
    const Rect track = {rect.x + rect.width - scrollbar_width(), rect.y, scrollbar_width(), rect.height};
    // As large a part of the track as the visible part of the content: 200 of 800 pixels give 50,
    // but never shorter than the track is wide.
    const double thumb = std::max(rect.height * rect.height / content_height, track.width);
    if (widget.hovered) {
        scrolled -= input.wheel * lines_per_notch * widget.text.height;
    }
    // The bar lies inside the widget, so only a hold over the track drags it. The height test
    // avoids dividing by zero in a very low widget.
    if (widget.held && input.mouse.x >= track.x && rect.height > thumb) {
        scrolled = (input.mouse.y - rect.y - thumb / 2) / (rect.height - thumb) * hidden;
    }
    scrolled = std::clamp(scrolled, 0.0, hidden);
    Canvas canvas = gui_.canvas();
    canvas.fill(track, faded(palette::well, 0.4), track.width / 2);
    canvas.fill(inset({track.x, track.y + (rect.height - thumb) * scrolled / hidden, track.width, thumb}, 1),
                lightened(palette::button, 0.3), track.width / 2);
    return scrolled;
}

std::vector<double> FormView::column_edges(const Table& table, const TextStyle& style) {
    Canvas canvas = gui_.canvas();
    std::vector<double> edges = {style.height * 0.4};
    for (std::size_t column = 0; column < table.columns.size(); ++column) {
        double width = table.columns[column].least_width * canvas.line_width("0", style);
        for (std::size_t cell = column; cell < table.cells.size(); cell += table.columns.size()) {
            width = std::max(width, canvas.measure(table.cells[cell], style).x);
        }
        // There is one edge more than there are columns, and a colour column has no width, so its
        // two edges are equal.
        edges.push_back(edges.back() + (table.columns[column].is_color ? 0 : width + style.height));
    }
    return edges;
}

void FormView::run(const Widget& widget, Table& table) {
    Canvas canvas = gui_.canvas();
    const Input& input = gui_.input();
    // Rounded up, so 7 cells in 3 columns make 3 rows. There must be at least one column.
    const int rows = int((table.cells.size() + table.columns.size() - 1) / table.columns.size());
    const double height = std::max(1.0, std::round(widget.text.height * row_height));
    const std::vector<double> edges = column_edges(table, widget.text);
    draw_well(canvas, widget.rect, table.background);
    const double scrolled = scroll(widget, rows * height);

    Rect inside = widget.rect;
    // The same condition under which scroll() draws its bar, so rows end where the bar begins.
    inside.width -= rows * height > inside.height ? scrollbar_width() : 0;
    canvas.push_clip(inset(inside, 1));
    // Starts at the first row in sight: with height 22 and offset 50 that is row 2, drawn 6 pixels
    // above the top and cut by the clip.
    for (int row = int(scrolled / height); row < rows && row * height < scrolled + inside.height; ++row) {
        const Rect rect = {inside.x, inside.y + row * height - scrolled, inside.width, height};
        if (widget.hovered && input.left.pressed && contains(rect, input.mouse)) {
            // Finds the column, counted from 1. The outer edges are left out, so clicks beyond
            // them count for the first or last column: with edges 6, 50 and 90, 30 gives 1 and 60
            // gives 2.
            const auto column = std::upper_bound(edges.begin() + 1, edges.end() - 1, input.mouse.x - rect.x);
            table.selected = row + 1;
            send(widget.element.name, fmt::format("{}:{}:{}", input.double_click ? "DCL" : "CHG", row + 1,
                                                  column - edges.begin()));
        }
        draw_table_row(canvas, table, row, rect, edges, widget.text);
    }
    canvas.pop_clip();
}

void FormView::show_long_text(const Widget& widget, const std::function<std::vector<Span>()>& spans) {
    Canvas canvas = gui_.canvas();
    Memory& memory = memory_[widget.index];
    const double width = std::max(widget.rect.width, layout_.unit);
    // The layout is kept and redone only when the width changes, so `spans` is not called on other
    // frames.
    if (memory.block_width != width) {
        memory.block = TextBlock(spans(), width, canvas);
        // Records the width before room is made for the bar, since the next frame compares with
        // that one.
        memory.block_width = width;
        if (memory.block.size().y > widget.rect.height) {
            memory.block = TextBlock(spans(), width - scrollbar_width() * 1.5, canvas);
        }
    }
    const double scrolled = scroll(widget, memory.block.size().y);
    canvas.push_clip(widget.rect);
    memory.block.draw(canvas, {widget.rect.x, widget.rect.y - scrolled});
    canvas.pop_clip();
}

void FormView::run(const Widget& widget, const Hypertext& hypertext) {
    const double margin = std::min(rich_text_margin * layout_.unit, widget.rect.width / 4);
    Widget inside = widget;
    inside.rect = {widget.rect.x + margin, widget.rect.y, widget.rect.width - 2 * margin, widget.rect.height};
    show_long_text(inside, [&] { return spans_of_markup(hypertext.markup, widget.text); });
}

void FormView::run(const Widget& widget, const TextInput& input) {
    Canvas canvas = gui_.canvas();
    const std::string& name = widget.element.name;
    canvas.text({widget.rect.x, widget.rect.y - 2}, input.label, widget.text, {0, 1});
    // A field without a name is shown as text to read, which scrolls but takes no typing.
    if (name.empty()) {
        show_long_text(widget, [&] { return spans_of_text(input.text, widget.text); });
        return;
    }
    TypedText& typed = typed_[name];
    // What the player has typed gives way only when the form brings a different text; the same
    // text again leaves it alone.
    if (typed.given != input.text) {
        typed = {input.text, plain_text(input.text)};
    }
    if (widget.element.style.border) {
        draw_well(canvas, widget.rect);
    }
    const bool grabs_focus = focus_ == name;
    // The request is used up by the field that takes it, so later frames leave the focus alone.
    focus_ = grabs_focus ? std::nullopt : focus_;
    if (gui_.edit_text({name, widget.rect, widget.text, input.multiline, grabs_focus}, typed.text)) {
        send("key_enter_field", name, input.closes_on_enter);
        // Must follow send(): this adds to `sent_`, which has to hold a value by then.
        sent_->values["key_enter"] = "true";
    }
}

}  // namespace tessalune::client
