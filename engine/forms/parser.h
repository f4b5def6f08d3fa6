// Reads a form's text into typed elements. The client draws them; the server learns from them which
// inventories a player may reach.
//
// Whatever the form's version, all measures come out in slot edges from the form's upper left corner.
// Any text is safe to parse: a faulty element is left out and noted in `problems`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/color.h"
#include "engine/forms/form.h"

namespace tessalune {

constexpr std::size_t max_form_elements = 20'000;
/// Of all a form's lists together.
constexpr int max_form_slots = 4096;

/// One list of one inventory.
struct ListAddress {
    enum class Owner { player, context, node, detached };

    Owner owner = Owner::player;
    /// Of a node's inventory.
    Pos pos;
    /// Of a detached one.
    std::string detached;
    std::string list;

    bool operator==(const ListAddress&) const = default;
};

namespace element {

struct Style {
    std::optional<Color> background, text_color;
    std::string background_image;
    double font_size = 16;
    bool bold = false;
    bool border = true;
};

/// The element's rectangle is its first slot.
struct List {
    ListAddress address;
    int columns = 0, rows = 0, first_slot = 0;
    Vec2 spacing;
};

/// Starts at its rectangle's corner, which is the middle of the first line's left end.
struct Label {
    std::string text;
};

struct Image {
    std::string image;
    /// Pixels at each edge that keep their size when the image is stretched.
    int border = 0;
};

struct ItemImage {
    std::string item;
};

struct ColorBox {
    Color color;
};

struct Hypertext {
    std::string markup;
};

struct Model {
    std::string mesh;
    std::vector<std::string> textures;
    Form::ModelView view;
};

/// Shows nothing but its tooltip.
struct TooltipArea {};

struct Button {
    std::string label, image, item;
    bool exits = false;
};

/// Stands on its rectangle's corner. `current`, like every `selected` below, counts from 1.
struct Tabs {
    std::vector<std::string> captions;
    int current = 0;
};

/// Placed like a label.
struct Checkbox {
    std::string label;
    bool checked = false;
};

struct Dropdown {
    std::vector<std::string> entries;
    int selected = 0;
};

struct Scrollbar {
    bool vertical = false;
    int value = 0, min = 0, max = 1000, small_step = 10;
};

struct Table {
    struct Column {
        bool is_color = false;
        /// 0 is left and 1 is right.
        double alignment = 0;
        /// In letters.
        double least_width = 0;
    };

    /// There is at least one.
    std::vector<Column> columns = {{}};
    std::vector<std::string> cells;
    int selected = 0;
    Color text_color, background = Color::rgb(0x000000, 0x90);
    Color highlight = Color::rgb(0x4f7a46), highlight_text;
};

/// A field, or with `multiline` a text area.
struct TextInput {
    std::string label, text;
    bool multiline = false;
    bool closes_on_enter = true;
};

}  // namespace element

struct FormElement {
    using Kind = std::variant<element::List, element::Label, element::Image, element::ItemImage,
                              element::ColorBox, element::Hypertext, element::Model, element::TooltipArea,
                              element::Button, element::Tabs, element::Checkbox, element::Dropdown,
                              element::Scrollbar, element::Table, element::TextInput>;

    Kind kind;
    Rect rect;
    std::string name, tooltip;
    element::Style style;
};

struct ListColors {
    Color slot = Color::rgb(0x000000, 0x69), hovered = Color::rgb(0x5a5a5a), border = Color::rgb(0x141318);
    Color tooltip = Color::rgb(0x30434c), tooltip_text;
};

struct ParsedForm {
    Vec2 size;
    Vec2 position = {0.5, 0.5}, anchor = {0.5, 0.5}, padding = {0.05, 0.05};
    /// Behind the form, and behind the whole screen.
    std::optional<Color> fill, backdrop;
    ListColors colors;
    /// In the order of drawing: the first `background_count` are frames and backgrounds.
    std::vector<FormElement> elements;
    std::size_t background_count = 0;
    std::vector<ListAddress> ring;
    std::vector<std::string> problems;

    /// Every list that the form shows or has in its ring, each once.
    std::vector<ListAddress> lists() const;
    /// Where a shift-click sends a stack from that list.
    std::optional<ListAddress> next_in_ring(const ListAddress& from) const;
};

/// The prefix is read first, unless the form declines it.
ParsedForm parse_form(std::string_view text, std::string_view prefix = {});

}  // namespace tessalune
