// Writes forms. A form travels and is stored as text, a run of `element[argument;argument]`; this builder
// escapes whatever it is given, so no player's text can become an element.
//
//     Form form({8, 9});
//     form.label({0, 0}, title).list(node_inventory(pos), "main", {0, 0.5}, {8, 4});
//     form.button({3, 8, 2, 1}, "ok", "OK");
//     player.show_form("chest", form);
//
// Without a version, a form is measured in inventory slots with their spacing. From version 2 on, the unit
// is one slot's edge, there is no padding, and a list's slots lie 1.25 units apart.
//
// Without a version, buttons, fields and dropdowns are one line high, in the middle of their rectangle, and
// a label or a checkbox lies in the row of slots that starts at its y. With one, they fill their rectangle,
// and y is the middle of a label's first line. A field's label stands above it, and tabs stand on their y.
// Nothing is clipped: an element may lie outside its form.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"

namespace tessalune {

/// The newest form language that the client speaks.
constexpr int form_language_version = 4;

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};

// Whose inventory a list shows.
constexpr std::string_view current_player = "current_player";
/// The node whose metadata holds the form.
constexpr std::string_view context_node = "context";
std::string node_inventory(Pos pos);
std::string detached_inventory(std::string_view name);

/// Puts a backslash before each backslash, comma, semicolon and square bracket.
std::string form_escape(std::string_view text);

class Form {
public:
    using Text = std::string_view;
    using Texts = std::vector<std::string>;
    using Properties = std::vector<std::pair<std::string, std::string>>;

    /// A fragment, to be appended to a form or used as the form prefix.
    Form() = default;
    explicit Form(Vec2 size, int version = 1);

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    Form& append(const Form& fragment);

    // The window.
    Form& position(Vec2 share_of_screen);
    Form& anchor(Vec2 share_of_form);
    Form& padding(Vec2 share_of_screen);
    Form& no_prefix();
    Form& background_color(Text color, bool full_screen = false);
    Form& background(Rect rect, Text image);
    /// Covers the whole form. With a border, in pixels of the image, the corners keep their size.
    Form& frame(Text image, int border = 0);

    // Inventories.
    /// `slots` is columns by rows; `first_slot` counts from 0.
    Form& list(Text inventory, Text list, Vec2 at, Vec2 slots, int first_slot = 0);
    /// A shift-click moves a stack to the next list of the ring.
    Form& list_ring(Text inventory, Text list);
    /// Rings the last two lists.
    Form& list_ring();
    Form& list_colors(Text slot, Text hovered, Text border = "", Text tooltip = "", Text tooltip_text = "");

    // What only shows.
    Form& label(Vec2 at, Text text);
    Form& image(Rect rect, Text image);
    Form& item_image(Rect rect, Text item);
    Form& box(Rect rect, Text color);
    /// Marked-up text: <b>, <i>, <big>, <center>, <style ...> and <global ...>.
    Form& hypertext(Rect rect, Text name, Text markup);
    struct ModelView {
        /// Degrees about x and y.
        Vec2 rotation;
        bool spins = false;
        bool mouse_control = true;
        /// The first and last frame, and frames a second.
        Vec2 frames;
        double speed = 30;
    };
    Form& model(Rect rect, Text name, Text mesh, const Texts& textures, const ModelView& view);
    Form& tooltip(Text element_name, Text text);
    Form& tooltip(Rect area, Text text);

    // What sends the form. A button sends its label under its name.
    Form& button(Rect rect, Text name, Text label);
    /// Also closes the form.
    Form& exit_button(Rect rect, Text name, Text label);
    Form& image_button(Rect rect, Text image, Text name, Text label = "", bool border = true);
    Form& item_image_button(Rect rect, Text item, Text name, Text label = "");
    /// Sends the tab's number. `current` counts from 1, like all that is shown.
    Form& tab_header(Vec2 at, Text name, const Texts& captions, int current, bool transparent = false,
                     bool border = true);
    /// Sends "true" or "false".
    Form& checkbox(Vec2 at, Text name, Text label, bool checked);
    /// Sends the entry's text.
    Form& dropdown(Rect rect, Text name, const Texts& entries, int selected);
    /// Sends "CHG:" and the value when it was moved, else "VAL:" and the value.
    Form& scrollbar(Rect rect, Text name, bool vertical, int value);
    /// For the scrollbars that follow: min, max, smallstep, largestep, thumbsize, arrows.
    Form& scrollbar_options(const Properties& options);
    /// Sends "CHG:row:column" for a click and "DCL:row:column" for a double click.
    Form& table(Rect rect, Text name, const Texts& cells, int selected_row = 0);
    struct Column {
        /// "text", or "color" for a column of colours for those after it.
        std::string type;
        /// align ("left", "center" or "right") and the least width, in letters.
        Properties options;
    };
    Form& table_columns(const std::vector<Column>& columns);
    /// For the tables that follow: color, background, highlight, highlight_text and border.
    Form& table_options(const Properties& options);

    // Texts, which are sent along with everything else. Enter in a field sends the form and closes it.
    Form& field(Rect rect, Text name, Text label, Text text);
    /// The one field of a form without a size, shown in a small dialog with a button.
    Form& dialog_field(Text name, Text label, Text text);
    Form& stay_open_on_enter(Text field_name);
    /// Without a name it cannot be edited.
    Form& text_area(Rect rect, Text name, Text label, Text text);

    /// For the elements that follow, by name or by type; several may be given with commas between. A type is
    /// the name of the function above. The properties are bgcolor, bgimg, textcolor, font ("bold"),
    /// font_size (16 is usual) and border ("false").
    Form& style(Text names, const Properties& properties);
    Form& style_type(Text types, const Properties& properties);

private:
    /// The arguments are already escaped.
    Form& element(Text type, std::initializer_list<std::string> arguments);

    std::string text_;
};

}  // namespace tessalune
