/*
 * Turns a form's text into a ParsedForm in two passes over the same elements. The first picks up
 * the version, the size and the refusal of the prefix, because measures and frames depend on them;
 * the second reads the prefix and then the form's own elements. Readers for groups of elements are
 * tried in turn until one knows the type, and most results go through add(), which settles the
 * style from the style elements seen so far. Options for scrollbars and tables likewise affect
 * just what follows, while tooltips and backgrounds wait for finish(). BadData ends one element,
 * not the parse.
 */
#include "engine/forms/parser.h"

#include <map>
#include <set>

#include "engine/core/error.h"
#include "engine/core/text.h"
#include "engine/forms/measures.h"
#include "engine/forms/syntax.h"

namespace tessalune {

namespace {

using namespace element;

constexpr std::size_t max_problems = 16;
constexpr std::size_t max_table_columns = 64;
// Already in slot edges, so it bypasses Measures. It becomes the form's size when the text gives
// none that can be read.
constexpr Vec2 dialog_size = {9, 3.3};

ListAddress read_address(ElementReader& in) {
    using Owner = ListAddress::Owner;
    const std::string inventory = in.text();
    // Without a colon, npos + 1 wraps to 0 and the whole name is kept; "nodemeta:1,2,3" gives
    // "1,2,3".
    const std::string detail = inventory.substr(inventory.find(':') + 1);
    ListAddress address = {.list = in.text()};
    if (inventory == context_node) {
        address.owner = Owner::context;
    } else if (inventory.starts_with("detached:")) {
        address.owner = Owner::detached;
        address.detached = detail;
    } else if (const auto pos = parse_pos(detail); pos && inventory.starts_with("nodemeta:")) {
        address.owner = Owner::node;
        address.pos = pos->rounded();
    } else if (inventory != current_player) {
        // An unknown name has to fail here: the default owner is the player, so the form would
        // otherwise show the player's own list.
        throw BadData("there is no such inventory");
    }
    return address;
}

// Text that is no colour leaves the old colour in place and notes no problem.
void set_color(Color& color, std::string_view text) {
    color = parse_color(text).value_or(color);
}

/// A style is a few named values, so a later one replaces an earlier one key by key.
using StyleValues = std::map<std::string, std::string>;

// Touches only the properties named in `values`, so successive calls layer their styles and the
// last one wins. Unknown keys are passed over. An unreadable colour clears the optional, whereas
// an unreadable font size keeps the one before it; a size of 200 is held to 96.
void restyle(Style& style, const StyleValues& values) {
    for (const auto& [key, value] : values) {
        if (key == "bgcolor") {
            style.background = parse_color(value);
        } else if (key == "bgimg") {
            style.background_image = value;
        } else if (key == "textcolor") {
            style.text_color = parse_color(value);
        } else if (key == "font") {
            style.bold = value.find("bold") != value.npos;
        } else if (key == "font_size") {
            style.font_size = std::clamp(parse_number(value).value_or(style.font_size), 1.0, 96.0);
        } else if (key == "border") {
            style.border = is_yes(value);
        }
    }
}

// Good for one parse: styles, options and counts gather in its members and are not reset, and
// parse() moves the result out.
class Parser {
public:
    ParsedForm parse(std::string_view text, std::string_view prefix) {
        const auto elements = split_elements(text, max_form_elements, form_.problems);
        read_all(elements, &Parser::read_header);
        // Needs both header values, which may stand in either order, so it waits for the whole
        // first pass. A size of 8,9 without a version becomes 10.5 by 11.15 slot edges; with
        // version 2 it stays 8 by 9. Frames read later take their rectangle from it.
        form_.size = size_ ? measures_.form_size(*size_) : dialog_size;
        if (takes_prefix_) {
            // The prefix has its own allowance of elements but shares all other state: its styles
            // and options carry over into the form's text, and its lists count towards
            // max_form_slots. A version or size in it has no effect, since it gets no header pass.
            read_all(split_elements(prefix, max_form_elements, form_.problems), &Parser::read_body);
        }
        read_all(elements, &Parser::read_body);
        finish();
        return std::move(form_);
    }

private:
    void read_all(const std::vector<ElementReader>& elements, void (Parser::*read)(ElementReader&)) {
        // Copies each reader on purpose. Reading moves a reader forward, and the second pass over
        // the same vector must start at the first argument again.
        for (ElementReader in : elements) {
            try {
                (this->*read)(in);
            } catch (const BadData& error) {
                // Past the limit, faulty elements are still left out, just no longer noted. The
                // type is cut to 40 characters, as it comes straight from the form's text.
                if (form_.problems.size() < max_problems) {
                    form_.problems.push_back(fmt::format("{:.40}: {}", in.type(), error.what()));
                }
            }
        }
    }

    /// What holds for the whole form, wherever it stands in the text.
    void read_header(ElementReader& in) {
        if (in.type() == "version") {
            measures_ = Measures(in.integer());
        } else if (in.type() == "size") {
            size_ = in.pair();
        } else if (in.type() == "no_prefix") {
            takes_prefix_ = false;
        }
    }

    void read_body(ElementReader& in) {
        // Header elements were dealt with in the first pass. Skipping them keeps them from being
        // reported as unknown, and a malformed one from being noted twice.
        const bool is_header = in.type() == "version" || in.type() == "size" || in.type() == "no_prefix";
        // The first reader to return true ends the chain. A reader that returns false must not
        // have taken an argument, or the next one would start in the wrong place.
        if (!is_header && !read_window(in) && !read_inventory(in) && !read_picture(in) && !read_button(in) &&
            !read_choice(in) && !read_text(in) && !read_options(in)) {
            throw BadData("there is no such element");
        }
    }

    bool read_window(ElementReader& in) {
        if (in.type() == "position") {
            form_.position = in.pair();
        } else if (in.type() == "anchor") {
            form_.anchor = in.pair();
        } else if (in.type() == "padding") {
            form_.padding = in.pair();
        } else if (in.type() == "background_color") {
            // The colour is the first argument, so it is read before the flag that picks its
            // target.
            const Color color = in.color();
            (in.flag() ? form_.backdrop : form_.fill) = color;
        } else if (in.type() == "background") {
            const Rect rect = measures_.area(in.rect());
            backgrounds_.push_back({Image{in.text()}, rect});
        } else if (in.type() == "frame") {
            // Spans the size worked out before this pass, hence no conversion by Measures.
            backgrounds_.push_back({Image{in.text(), in.integer()}, {0, 0, form_.size.x, form_.size.y}});
        } else {
            return false;
        }
        return true;
    }

    bool read_inventory(ElementReader& in) {
        if (in.type() == "list") {
            read_list(in);
        } else if (in.type() == "list_ring" && in.at_end()) {
            // `shown_` holds just the accepted lists, the prefix's included, so a list refused by
            // read_list() cannot be ringed this way.
            if (shown_.size() < 2) {
                throw BadData("there are no two lists to ring");
            }
            form_.ring.insert(form_.ring.end(), shown_.end() - 2, shown_.end());
        } else if (in.type() == "list_ring") {
            form_.ring.push_back(read_address(in));
        } else if (in.type() == "list_colors") {
            auto& [slot, hovered, border, tooltip, tooltip_text] = form_.colors;
            // Colours are set one by one. If an argument is missing, those before it stay changed
            // although the element is noted as a problem.
            for (Color* color : {&slot, &hovered, &border, &tooltip, &tooltip_text}) {
                set_color(*color, in.text());
            }
        } else {
            return false;
        }
        return true;
    }

    void read_list(ElementReader& in) {
        const ListAddress address = read_address(in);
        const Rect grid = in.rect();
        const List list = {address, round_to_int(grid.width), round_to_int(grid.height), in.integer(),
                           measures_.spacing()};
        // Each factor may be as large as a million, so the product needs 64 bits.
        const std::int64_t slots = std::int64_t{list.columns} * list.rows;
        // The signs are checked separately because -2 by -3 would pass as 6 slots. The limit is a
        // running total: with 4000 slots used, a 10 by 10 list is refused, as only 96 are left.
        // Nothing is recorded before this check, so a refused list uses up no slots.
        if (list.columns < 0 || list.rows < 0 || list.first_slot < 0 || slots > max_form_slots - slots_) {
            throw BadData("the number of slots is out of range");
        }
        slots_ += static_cast<int>(slots);
        shown_.push_back(address);
        // One slot only; the others follow from the list's spacing, columns and rows.
        add(in, {measures_.picture({grid.x, grid.y, 1, 1})}, list);
    }

    bool read_picture(ElementReader& in) {
        if (in.type() == "image") {
            const Place place = {measures_.picture(in.rect())};
            add(in, place, Image{in.text()});
        } else if (in.type() == "item_image") {
            const Place place = {measures_.picture(in.rect())};
            add(in, place, ItemImage{in.text()});
        } else if (in.type() == "box") {
            const Place place = {measures_.area(in.rect())};
            add(in, place, ColorBox{in.color()});
        } else if (in.type() == "model") {
            const Place place = {measures_.area(in.rect()), in.text()};
            add(in, place,
                Model{in.text(), in.texts(), {in.pair(), in.flag(), in.flag(), in.pair(), in.number()}});
        } else if (in.type() == "area_tooltip") {
            const Rect rect = measures_.area(in.rect());
            // Goes in without a name or a style, so finish() leaves its tooltip as it is.
            form_.elements.push_back({.kind = TooltipArea{}, .rect = rect, .tooltip = in.text()});
        } else {
            return false;
        }
        return true;
    }

    bool read_button(ElementReader& in) {
        // "exit_button" is handled as "button" after its first 5 characters are cut off, while
        // in.type() keeps the full name for add() to style by.
        const bool exits = in.type().starts_with("exit_");
        const std::string_view type = in.type().substr(exits ? 5 : 0);
        if (type == "button") {
            const Place place = {measures_.line(in.rect()), in.text()};
            add(in, place, Button{.label = in.text(), .exits = exits});
        } else if (type == "image_button") {
            const Place place = {measures_.area(in.rect()), in.text()};
            const Button button = {.label = in.text(), .image = in.text(), .exits = exits};
            const bool border = in.flag();
            // Either side can remove the border and neither can bring it back: with border=false
            // in a style, a true flag here changes nothing.
            add(in, place, button).style.border &= border;
        } else if (type == "item_image_button") {
            const Place place = {measures_.area(in.rect()), in.text()};
            add(in, place, Button{.label = in.text(), .item = in.text()});
        } else {
            return false;
        }
        return true;
    }

    bool read_choice(ElementReader& in) {
        if (in.type() == "tab_header") {
            const Place place = {measures_.tab_foot(in.pair()), in.text()};
            add(in, place, Tabs{in.texts(), in.integer()});
        } else if (in.type() == "checkbox") {
            const Place place = {measures_.text_start(in.pair()), in.text()};
            add(in, place, Checkbox{in.text(), in.flag()});
        } else if (in.type() == "dropdown") {
            const Place place = {measures_.line(in.rect()), in.text()};
            add(in, place, Dropdown{in.texts(), in.integer()});
        } else if (in.type() == "scrollbar") {
            const Place place = {measures_.area(in.rect()), in.text()};
            // A copy, so later options leave this bar alone and its own value does not leak into
            // the next one.
            Scrollbar bar = next_scrollbar_;
            bar.vertical = in.flag();
            // std::clamp needs its lower bound not to exceed the upper one, and the options may
            // come in any order. With min 50 and max 20, max becomes 50 and so does the value.
            bar.max = std::max(bar.min, bar.max);
            bar.value = std::clamp(in.integer(), bar.min, bar.max);
            add(in, place, bar);
        } else if (in.type() == "table") {
            const Place place = {measures_.area(in.rect()), in.text()};
            // Starts from the columns and colours set so far; the cells are filled into the copy
            // alone.
            Table table = next_table_;
            table.cells = in.texts();
            table.selected = in.integer();
            add(in, place, std::move(table));
        } else {
            return false;
        }
        return true;
    }

    bool read_text(ElementReader& in) {
        if (in.type() == "label") {
            const Place place = {measures_.text_start(in.pair())};
            add(in, place, Label{in.text()});
        } else if (in.type() == "hypertext") {
            const Place place = {measures_.area(in.rect()), in.text()};
            add(in, place, Hypertext{in.text()});
        } else if (in.type() == "field") {
            const Place place = {measures_.line(in.rect()), in.text()};
            add(in, place, TextInput{in.text(), in.text()});
        } else if (in.type() == "text_area") {
            const Place place = {measures_.area(in.rect()), in.text()};
            add(in, place, TextInput{in.text(), in.text(), true});
        } else if (in.type() == "dialog_field") {
            // Placed in the fixed dialog, in slot edges whatever the version: 8 wide with 0.5 free
            // on each side.
            const Place place = {{0.5, 0.9, dialog_size.x - 1, 0.8}, in.text()};
            add(in, place, TextInput{in.text(), in.text()});
            // Centred below the field, from 3 to 6 of the dialog's 9 units. It has no name, and
            // takes its style from the type "dialog_field", like the field itself.
            add(in, {{dialog_size.x / 2 - 1.5, 2.1, 3, 0.8}}, Button{.label = "Proceed", .exits = true});
        } else {
            return false;
        }
        return true;
    }

    /// What says something about other elements.
    bool read_options(ElementReader& in) {
        if (in.type() == "tooltip") {
            // Needs its own statement: an assignment evaluates its right side first, so reading
            // both in one line would swap name and text.
            const std::string name = in.text();
            tooltips_[name] = in.text();
        } else if (in.type() == "stay_open_on_enter") {
            staying_fields_.insert(in.text());
        } else if (in.type() == "style" || in.type() == "style_type") {
            read_style(in, in.type() == "style" ? styles_by_name_ : styles_by_type_);
        } else if (in.type() == "scrollbar_options") {
            read_scrollbar_options(in);
        } else if (in.type() == "table_options") {
            read_table_options(in);
        } else if (in.type() == "table_columns") {
            read_table_columns(in);
        } else {
            return false;
        }
        return true;
    }

    // Merges the properties into what each selector already has, key by key. Selectors are
    // trimmed, so "button, field" names both types.
    static void read_style(ElementReader& in, std::map<std::string, StyleValues>& styles) {
        constexpr std::size_t most_values = 32;
        const auto selectors = in.texts();
        const auto properties = in.properties();
        for (const std::string& selector : selectors) {
            StyleValues& values = styles[std::string(trim(selector))];
            // Counts the given properties as if all were new. A selector that holds 30 values is
            // refused 3 more even when they would replace old ones.
            if (values.size() + properties.size() > most_values) {
                throw BadData("there are too many properties");
            }
            for (const auto& [key, value] : properties) {
                values[key] = truncate_utf8(value, 512);
            }
        }
    }

    // Changes the template that later scrollbars copy. Keys that are not given keep their value,
    // unknown ones are ignored, and a value that is no number counts as 0. min and max may cross
    // here; they are reconciled when a bar is read.
    void read_scrollbar_options(ElementReader& in) {
        for (const auto& [key, value] : in.properties()) {
            const int number = round_to_int(parse_number(value).value_or(0));
            if (key == "min") {
                next_scrollbar_.min = number;
            } else if (key == "max") {
                next_scrollbar_.max = number;
            } else if (key == "smallstep") {
                next_scrollbar_.small_step = number;
            }
        }
    }

    void read_table_options(ElementReader& in) {
        for (const auto& [key, value] : in.properties()) {
            if (key == "color") {
                set_color(next_table_.text_color, value);
            } else if (key == "background") {
                set_color(next_table_.background, value);
            } else if (key == "highlight") {
                set_color(next_table_.highlight, value);
            } else if (key == "highlight_text") {
                set_color(next_table_.highlight_text, value);
            }
        }
    }

    // Each argument is one column: its type, then key=value words. "color;text,align=right" gives
    // a colour column and a text column with alignment 1. The list is built aside, so a failure
    // leaves the former columns in place.
    void read_table_columns(ElementReader& in) {
        std::vector<Table::Column> columns;
        // Testing at the end guarantees a column: with no argument at all, texts() throws instead
        // of leaving the table without any. Columns past the limit are dropped silently.
        do {
            const auto words = in.texts();
            Table::Column column = {.is_color = !words.empty() && words[0] == "color"};
            for (const auto& [key, value] : to_properties(words)) {
                if (key == "align") {
                    column.alignment = value == "right" ? 1 : value == "center" ? 0.5 : 0;
                } else if (key == "width") {
                    column.least_width = std::clamp(parse_number(value).value_or(0), 0.0, 200.0);
                }
            }
            columns.push_back(column);
        } while (!in.at_end() && columns.size() < max_table_columns);
        next_table_.columns = std::move(columns);
    }

    /// Read apart from the element's own arguments, because a call's arguments have no fixed order.
    struct Place {
        Rect rect;
        std::string name;
    };

    // Layers styles from general to particular: the plain type for an exit_ element, then the
    // exact type, then the name. With font_size 20 for "button" and 24 for "exit_button", an exit
    // button gets 24. The returned reference holds only until the next element is added.
    FormElement& add(const ElementReader& in, const Place& place, FormElement::Kind kind) {
        FormElement added = {std::move(kind), place.rect, place.name};
        if (in.type().starts_with("exit_")) {
            restyle(added.style, styles_by_type_[std::string(in.type().substr(5))]);
        }
        restyle(added.style, styles_by_type_[std::string(in.type())]);
        if (!place.name.empty()) {
            restyle(added.style, styles_by_name_[place.name]);
        }
        return form_.elements.emplace_back(std::move(added));
    }

    // Runs last, so a tooltip or stay_open_on_enter also reaches elements that stand before it in
    // the text.
    void finish() {
        for (FormElement& element : form_.elements) {
            const auto tooltip = tooltips_.find(element.name);
            // Nameless elements are skipped, or a tooltip given for an empty name would land on
            // all of them.
            if (tooltip != tooltips_.end() && !element.name.empty()) {
                element.tooltip = truncate_utf8(tooltip->second, 2048);
            }
            if (auto* input = std::get_if<TextInput>(&element.kind)) {
                input->closes_on_enter = !staying_fields_.contains(element.name);
            }
        }
        form_.background_count = backgrounds_.size();
        // Puts backgrounds in front, whatever their place in the text, so that they are drawn
        // beneath the rest. The count is what tells them apart from ordinary images.
        form_.elements.insert(form_.elements.begin(), backgrounds_.begin(), backgrounds_.end());
    }

    ParsedForm form_;
    // Measures of version 1 until a version element is read.
    Measures measures_;
    std::optional<Vec2> size_;
    bool takes_prefix_ = true;
    std::vector<FormElement> backgrounds_;
    // Addresses in order of appearance, repeats included, for the list_ring that takes the last
    // two.
    std::vector<ListAddress> shown_;
    int slots_ = 0;
    std::map<std::string, StyleValues> styles_by_name_, styles_by_type_;
    std::map<std::string, std::string> tooltips_;
    std::set<std::string> staying_fields_;
    Scrollbar next_scrollbar_;
    Table next_table_;
};

}  // namespace

// Shown lists come first, in drawing order, then those found in the ring alone, which a
// shift-click can reach without their being shown.
std::vector<ListAddress> ParsedForm::lists() const {
    std::vector<ListAddress> found;
    const auto note = [&](const ListAddress& address) {
        if (std::find(found.begin(), found.end(), address) == found.end()) {
            found.push_back(address);
        }
    };
    for (const FormElement& element : elements) {
        if (const auto* list = std::get_if<List>(&element.kind)) {
            note(list->address);
        }
    }
    std::for_each(ring.begin(), ring.end(), note);
    return found;
}

// Looks up the first place of `from`, so a repeated list has one successor. In a ring A, B, A, C,
// A leads to B, B to A, and C wraps round to A. A ring of one leads to itself, and a list outside
// the ring leads nowhere.
std::optional<ListAddress> ParsedForm::next_in_ring(const ListAddress& from) const {
    const auto place = std::find(ring.begin(), ring.end(), from);
    if (place == ring.end()) {
        return std::nullopt;
    }
    return place + 1 == ring.end() ? ring.front() : place[1];
}

ParsedForm parse_form(std::string_view text, std::string_view prefix) {
    return Parser().parse(text, prefix);
}

}  // namespace tessalune
