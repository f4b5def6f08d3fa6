/*
 * Keeps one form alive across newer versions from the server and runs it frame by frame. A frame
 * lays the form out, finds what is under the mouse, moves stacks and then draws the panel, the
 * elements and what floats above them. State between frames is kept by element index, typed text
 * by field name, and show drops what no longer matches. Fields to be sent wait in sent_ until run
 * hands them out at its end.
 */
#include "client/ui/form_view.h"

#include "engine/core/translation.h"

namespace tessalune::client {

using namespace element;

namespace {

constexpr double checkbox_height = 0.5;       // slot edges
constexpr double model_spin = 30;             // degrees a second
constexpr double model_turn_per_pixel = 0.8;  // degrees

}  // namespace

FormView::FormView(Gui& gui, Renderer& renderer, const Content& content, Inventories& inventories)
    : gui_(gui),
      renderer_(renderer),
      content_(content),
      inventories_(inventories),
      carrier_(content, inventories) {}

void FormView::show(ParsedForm form) {
    // An element counts as the same if index, name and kind all agree. This compares with the old
    // form_, so it has to be done before the new form is moved in.
    const auto stays = [&](std::size_t index) {
        return index < form.elements.size() && form.elements[index].name == form_.elements[index].name &&
               form.elements[index].kind.index() == form_.elements[index].kind.index();
    };
    std::erase_if(memory_, [&](const auto& entry) { return !stays(entry.first); });
    for (auto& [index, memory] : memory_) {
        // The element is the same but its text may differ, so a block laid out for the old text
        // must not pass as current.
        memory.block_width = 0;
    }
    for (auto* index : {&held_, &open_dropdown_}) {
        *index = *index && stays(**index) ? *index : std::nullopt;
    }
    // Once the server has seen a text, its answer says what the field holds.
    std::erase_if(typed_, [](const auto& entry) { return entry.second.sent == entry.second.text; });
    form_ = std::move(form);

    // In a form with slots, the key that opened it should still close it.
    if (std::exchange(is_new_, false) && form_.lists().empty()) {
        // The exchange above is evaluated first, so only the first version shown can choose a
        // focus. The first named field whose corner lies within the form wins.
        for (const FormElement& element : form_.elements) {
            const bool is_inside =
                contains({0, 0, form_.size.x, form_.size.y}, {element.rect.x, element.rect.y});
            if (!focus_ && is_any<TextInput>(element) && !element.name.empty() && is_inside) {
                focus_ = element.name;
            }
        }
    }
}

std::optional<Fields> FormView::run() {
    const Input& input = gui_.input();
    // Tooltips go by the dropdown as it was when the frame began, whatever the controls do to
    // open_dropdown_ in the loop.
    const auto was_open = open_dropdown_;
    tooltip_.clear();
    layout_ = {form_, gui_.screen()};
    // Needs the new layout_, and comes before held_ and handle_stacks, which both use what it
    // finds.
    find_hovered();
    // A press on empty space clears held_, as hovered_ is empty then.
    held_ = input.left.pressed ? hovered_ : held_;
    handle_stacks();
    draw_panel();
    for (std::size_t index = 0; index < form_.elements.size(); ++index) {
        FormElement& element = form_.elements[index];
        const bool hovered = hovered_ == index;
        const bool held = held_ == index;
        const Widget widget = {element,
                               index,
                               bounds(element),
                               text_style(element),
                               hovered,
                               held,
                               hovered && held && input.left.released};
        // The kind is passed on mutable, so a control can change its value within form_, where
        // send reads it.
        std::visit([&](auto& kind) { run(widget, kind); }, element.kind);
        // Tests the rect and not `hovered`, because labels and tooltip areas are never hovered. An
        // element's own tooltip replaces the item description that a list has just set, and later
        // elements replace earlier ones.
        if (!element.tooltip.empty() && !was_open && contains(widget.rect, input.mouse)) {
            tooltip_ = element.tooltip;
        }
    }
    draw_overlay();
    // Let go only after the elements have run, since `clicked` needs held_ in the very frame of
    // the release.
    held_ = input.left.down ? held_ : std::nullopt;
    return std::exchange(sent_, std::nullopt);
}

TextStyle FormView::text_style(const FormElement& element) const {
    // Text follows the form's scale: at 64 pixels a slot edge, twice the default font size asks
    // for the style of 128.
    TextStyle style = Gui::text_style(layout_.unit * element.style.font_size / Style{}.font_size);
    style.color = element.style.text_color.value_or(style.color);
    style.bold = element.style.bold;
    return style;
}

Rect FormView::bounds(const FormElement& element) {
    Rect rect = layout_.on_screen(element.rect);
    if (const auto* list = std::get_if<List>(&element.kind)) {
        // Spacing runs from corner to corner, so 8 columns at 1.25 add 7 * 1.25 = 8.75 edges to
        // the width of the first slot.
        rect.width += (list->columns - 1) * list->spacing.x * layout_.unit;
        rect.height += (list->rows - 1) * list->spacing.y * layout_.unit;
    } else if (const auto* tabs = std::get_if<Tabs>(&element.kind)) {
        rect.height = tab_height * layout_.unit;
        rect.y -= rect.height;
        for (const std::string& caption : tabs->captions) {
            rect.width += tab_width(caption, text_style(element));
        }
    } else if (const auto* checkbox = std::get_if<Checkbox>(&element.kind)) {
        rect.height = checkbox_height * layout_.unit;
        // A checkbox's y is the middle of its line, so the rect moves up by half its height.
        rect.y -= rect.height / 2;
        rect.width = rect.height * 1.3 + gui_.canvas().measure(checkbox->label, text_style(element)).x;
    }
    return rect;
}

void FormView::find_hovered() {
    const Vec2 mouse = gui_.input().mouse;
    hovered_.reset();
    hovered_slot_.reset();
    // Goes on to the last element, as later ones are drawn on top and so win. An open dropdown
    // keeps everything from being hovered.
    for (std::size_t index = 0; index < form_.elements.size() && !open_dropdown_; ++index) {
        const FormElement& element = form_.elements[index];
        if (is_any<Label, element::Image, ItemImage, ColorBox, TooltipArea>(element) ||
            !contains(bounds(element), mouse)) {
            continue;
        }
        if (const auto* list = std::get_if<List>(&element.kind); list && list->columns > 0) {
            // Half of the gap around a slot counts as the slot, so that no click falls between two.
            const Vec2 first = point_in(layout_.on_screen(element.rect), centered);
            // Counts whole steps from the centre of the first slot. With a step of 80 pixels, a
            // mouse 130 pixels to the right is at 1.625, which rounds to column 2.
            const int column = round_to_int((mouse.x - first.x) / (list->spacing.x * layout_.unit));
            const int row = round_to_int((mouse.y - first.y) / (list->spacing.y * layout_.unit));
            const int slot = list->first_slot + row * list->columns + column;
            // A place past the inventory's end has no slot, so whatever lies beneath keeps the
            // mouse.
            if (slot >= std::ssize(inventories_.list(list->address))) {
                continue;
            }
            hovered_slot_ = {list->address, slot};
        } else if (hovered_ && is_any<Hypertext, Model>(element)) {
            // These two take the mouse only if nothing before them did; hovered_slot_ stays too,
            // as it belongs to that earlier element.
            continue;
        } else {
            // An element on top of a list covers its slots. Without this, a click on it would also
            // move a stack.
            hovered_slot_.reset();
        }
        hovered_ = index;
    }
}

void FormView::handle_stacks() {
    using Grip = Carrier::Grip;
    const Input& input = gui_.input();
    const Grip grip = input.right.pressed ? Grip::few : input.middle.pressed ? Grip::ten : Grip::all;
    // A release comes before all else, so a press of another button in the same frame does nothing
    // to the stacks.
    if (input.left.released || input.right.released || input.middle.released) {
        carrier_.release(hovered_slot_);
    } else if (!hovered_slot_) {
        // extent includes tabs and buttons that stick out, so a click on those does not drop the
        // stack.
        if (input.any_button_pressed() && !contains(layout_.extent, input.mouse) && !open_dropdown_) {
            carrier_.drop(grip);
        }
    } else if (!input.any_button_pressed()) {
        carrier_.pass_over(*hovered_slot_);
    } else if (input.shift()) {
        // If the ring names no next list, the slot's own list is the target.
        carrier_.send(*hovered_slot_, form_.next_in_ring(hovered_slot_->list).value_or(hovered_slot_->list));
    } else {
        carrier_.press(*hovered_slot_, grip);
    }
}

void FormView::draw_panel() {
    Canvas canvas = gui_.canvas();
    const Rect panel = layout_.on_screen({0, 0, form_.size.x, form_.size.y});
    if (form_.backdrop) {
        canvas.fill(gui_.screen(), *form_.backdrop);
    }
    if (form_.fill) {
        // A fill wins over the standard panel, which is drawn only if the form brings no
        // background either.
        canvas.fill(panel, *form_.fill);
    } else if (form_.background_count == 0) {
        draw_well(canvas, panel, palette::panel);
    }
}

void FormView::draw_overlay() {
    Canvas overlay = gui_.overlay();
    const Vec2 mouse = gui_.input().mouse;
    if (const ItemStack stack = carrier_.shown_on_mouse(); !stack.empty()) {
        // Insetting a point by a negative half unit gives a square of one slot, centred on the
        // mouse. A carried stack also hides the tooltip.
        draw_stack(overlay, renderer_, inset({mouse.x, mouse.y}, -layout_.unit / 2), stack);
    } else if (!tooltip_.empty() && !gui_.input().left.down) {
        draw_tooltip(overlay, mouse, gui_.screen(), tooltip_, Gui::text_style(gui_.unit()), form_.colors);
    }
}

void FormView::send(const std::string& name, const std::string& value, bool quit) {
    Fields fields = quit ? quit_fields() : Fields{};
    for (const FormElement& element : form_.elements) {
        if (const auto* input = std::get_if<TextInput>(&element.kind)) {
            const auto typed = typed_.find(element.name);
            // Typed text counts only while the form still gives the text it was typed over. If the
            // server has changed that, the server's text is sent.
            const bool is_current = typed != typed_.end() && typed->second.given == input->text;
            fields.values[element.name] = is_current ? typed->second.text : plain_text(input->text);
        } else if (const auto* bar = std::get_if<Scrollbar>(&element.kind)) {
            fields.values[element.name] = fmt::format("VAL:{}", bar->value);
        } else if (const auto* dropdown = std::get_if<Dropdown>(&element.kind);
                   dropdown && dropdown->selected >= 1 &&
                   dropdown->selected <= std::ssize(dropdown->entries)) {
            // `selected` counts from 1, so 1 is entries[0]. With 0 or a number past the end, the
            // dropdown adds no field.
            fields.values[element.name] = dropdown->entries[dropdown->selected - 1];
        }
    }
    // Marks every text as sent, so that show can drop those the player has not edited since.
    for (auto& [field, typed] : typed_) {
        typed.sent = typed.text;
    }
    // Written after the loop, so it replaces the value collected under the same name. Nameless
    // elements all share the empty key, which is then removed.
    fields.values[name] = value;
    fields.values.erase("");
    sent_ = std::move(fields);
}

void FormView::run(const Widget& widget, const List& list) {
    Canvas canvas = gui_.canvas();
    // With 32 slots in the inventory, an 8 by 4 list from slot 10 shows 22. A first_slot past the
    // end makes this negative, and nothing is drawn.
    const int count =
        std::min(list.columns * list.rows, int(inventories_.list(list.address).size()) - list.first_slot);
    for (int place = 0; place < count; ++place) {
        const SlotAddress slot = {list.address, list.first_slot + place};
        const Rect rect = layout_.slot(widget.element, place);
        // Two lists may show the same slot; only the one under the mouse lights up.
        const bool hovered = widget.hovered && hovered_slot_ == slot;
        const ItemStack stack = carrier_.shown_in(slot);
        canvas.fill(rect, hovered ? form_.colors.hovered : form_.colors.slot);
        canvas.outline(inset(rect, -1), form_.colors.border);
        draw_stack(canvas, renderer_, rect, stack);
        if (hovered && !stack.empty()) {
            tooltip_ = content_.description(stack);
        }
    }
}

void FormView::run(const Widget& widget, const Label& label) {
    gui_.canvas().text({widget.rect.x, widget.rect.y - widget.text.height / 2}, label.text, widget.text);
}

void FormView::run(const Widget& widget, const element::Image& image) {
    // Borders grow in whole steps: 80 pixels a slot edge give 1.67, rounded to 2.
    const double zoom = std::max(1.0, std::round(layout_.unit / 48));
    gui_.canvas().nine_slice(widget.rect, renderer_.image(image.image), image.border, zoom);
}

void FormView::run(const Widget& widget, const ItemImage& image) {
    Canvas canvas = gui_.canvas();
    draw_stack(canvas, renderer_, widget.rect, image.item);
}

void FormView::run(const Widget& widget, const ColorBox& box) {
    gui_.canvas().fill(widget.rect, box.color);
}

void FormView::run(const Widget& widget, const Model& model) {
    constexpr double largest_side = 1024;
    Vec2& turn = memory_[widget.index].turn;
    // Skips the frame of the press, whose motion may stem from before it. Pitch stops at 60
    // degrees either way, while yaw turns on freely.
    if (widget.held && model.view.mouse_control && !gui_.input().left.pressed) {
        turn.x = std::clamp(turn.x - gui_.input().motion.y * model_turn_per_pixel, -60.0, 60.0);
        turn.y -= gui_.input().motion.x * model_turn_per_pixel;
    }
    const double spin = model.view.spins ? gui_.time() * model_spin : 0;
    // The sides are limited one by one, so a rect of 1500 by 600 asks for a preview of 1024 by
    // 600. The lower limit keeps a very flat element from asking for 0 pixels.
    const Picture picture =
        renderer_.model_preview({.mesh = model.mesh,
                                 .textures = model.textures,
                                 .pitch = model.view.rotation.x + turn.x,
                                 .yaw = model.view.rotation.y + turn.y + spin,
                                 .frames = {model.view.frames.x, model.view.frames.y},
                                 .speed = model.view.speed,
                                 .width = int(std::clamp(widget.rect.width, 1.0, largest_side)),
                                 .height = int(std::clamp(widget.rect.height, 1.0, largest_side))});
    gui_.canvas().picture(widget.rect, picture);
}

}  // namespace tessalune::client
