/*
 * Builds the text of a form, one element after another, in the order of the calls. The methods
 * turn their arguments into strings and pass them to element(), which appends them to the shared
 * text as type[first;second] and returns the form, so that calls can be chained. Escaping happens
 * before element(): free text goes through form_escape and lists through list_text, while pairs
 * and rects keep their commas and semicolons bare because these are part of the syntax.
 */
#include "engine/forms/form.h"

#include "engine/core/text.h"

namespace tessalune {

namespace {

std::string pair_text(double first, double second) {
    return number_text(first) + "," + number_text(second);
}

std::string pair_text(Vec2 pair) {
    return pair_text(pair.x, pair.y);
}

/// Two arguments: the corner and the size.
std::string rect_text(Rect rect) {
    // The semicolon is the one that element() puts between arguments, so this single string counts
    // as two. Escaping the result would merge them into one.
    return pair_text(rect.x, rect.y) + ";" + pair_text(rect.width, rect.height);
}

std::string flag_text(bool flag) {
    return flag ? "true" : "false";
}

// Takes the texts by value, because it escapes them in place. Only commas inside an entry get a
// backslash: the entries "a,b" and "c" become a\,b,c.
std::string list_text(Form::Texts texts) {
    for (std::string& text : texts) {
        text = form_escape(text);
    }
    return join(texts, ",");
}

// Leaves the escaping to list_text, through which the callers pass the result; doing it here as
// well would double the backslashes.
Form::Texts assignments(const Form::Properties& properties) {
    Form::Texts texts;
    for (const auto& [key, value] : properties) {
        texts.push_back(fmt::format("{}={}", key, value));
    }
    return texts;
}

}  // namespace

// The commas are bare here. The methods that take an inventory do their own escaping, so the
// result should be passed to them as it is.
std::string node_inventory(Pos pos) {
    return fmt::format("nodemeta:{},{},{}", pos.x, pos.y, pos.z);
}

std::string detached_inventory(std::string_view name) {
    return fmt::format("detached:{}", name);
}

std::string form_escape(std::string_view text) {
    // The backslash is special too, or one at the end of a text would swallow the separator behind
    // it. A second pass is not harmless: a comma becomes \, after the first and \\\, after the
    // second. The marks are all ASCII, so UTF-8 characters stay whole.
    constexpr std::string_view special = "\\,;[]";
    std::string escaped;
    for (const char letter : text) {
        if (special.find(letter) != special.npos) {
            escaped += '\\';
        }
        escaped += letter;
    }
    return escaped;
}

Form::Form(Vec2 size, int version) {
    // The version stands before the size, and is left out for version 1 or below.
    if (version > 1) {
        element("version", {std::to_string(version)});
    }
    element("size", {pair_text(size)});
}

// Escapes nothing, so each argument must arrive ready: label with "1,2" and "Hi" gives
// label[1,2;Hi]. Without arguments the brackets stay, as in no_prefix[].
Form& Form::element(Text type, std::initializer_list<std::string> arguments) {
    text_ += fmt::format("{}[{}]", type, join(arguments, ";"));
    return *this;
}

Form& Form::append(const Form& fragment) {
    // Copies the text as it stands, including the size element if the fragment's constructor wrote
    // one. Later changes to the fragment do not show here.
    text_ += fragment.text_;
    return *this;
}

Form& Form::position(Vec2 share_of_screen) {
    return element("position", {pair_text(share_of_screen)});
}

Form& Form::anchor(Vec2 share_of_form) {
    return element("anchor", {pair_text(share_of_form)});
}

Form& Form::padding(Vec2 share_of_screen) {
    return element("padding", {pair_text(share_of_screen)});
}

Form& Form::no_prefix() {
    return element("no_prefix", {});
}

Form& Form::background_color(Text color, bool full_screen) {
    return element("background_color", {form_escape(color), flag_text(full_screen)});
}

Form& Form::background(Rect rect, Text image) {
    return element("background", {rect_text(rect), form_escape(image)});
}

Form& Form::frame(Text image, int border) {
    return element("frame", {form_escape(image), std::to_string(border)});
}

Form& Form::list(Text inventory, Text list, Vec2 at, Vec2 slots, int first_slot) {
    // Commas mean nothing in this argument, and a node's position reads better without backslashes.
    const std::string owner = replace_all(form_escape(inventory), "\\,", ",");
    // For nodemeta:1,2,3 the escape gives nodemeta:1\,2\,3 and the replacement takes the
    // backslashes out again. The other special characters keep theirs.
    return element("list",
                   {owner, form_escape(list), pair_text(at), pair_text(slots), std::to_string(first_slot)});
}

Form& Form::list_ring(Text inventory, Text list) {
    return element("list_ring", {form_escape(inventory), form_escape(list)});
}

Form& Form::list_ring() {
    return element("list_ring", {});
}

Form& Form::list_colors(Text slot, Text hovered, Text border, Text tooltip, Text tooltip_text) {
    return element("list_colors", {form_escape(slot), form_escape(hovered), form_escape(border),
                                   form_escape(tooltip), form_escape(tooltip_text)});
}

Form& Form::label(Vec2 at, Text text) {
    return element("label", {pair_text(at), form_escape(text)});
}

Form& Form::image(Rect rect, Text image) {
    return element("image", {rect_text(rect), form_escape(image)});
}

Form& Form::item_image(Rect rect, Text item) {
    return element("item_image", {rect_text(rect), form_escape(item)});
}

Form& Form::box(Rect rect, Text color) {
    return element("box", {rect_text(rect), form_escape(color)});
}

Form& Form::hypertext(Rect rect, Text name, Text markup) {
    // The angle brackets of markup are not special to form_escape and pass unchanged; a comma or
    // semicolon in it gets a backslash.
    return element("hypertext", {rect_text(rect), form_escape(name), form_escape(markup)});
}

Form& Form::model(Rect rect, Text name, Text mesh, const Texts& textures, const ModelView& view) {
    // All textures together form one argument, with bare commas between them, so their number does
    // not shift the arguments behind.
    return element("model", {rect_text(rect), form_escape(name), form_escape(mesh), list_text(textures),
                             pair_text(view.rotation), flag_text(view.spins), flag_text(view.mouse_control),
                             pair_text(view.frames), number_text(view.speed)});
}

Form& Form::tooltip(Text element_name, Text text) {
    return element("tooltip", {form_escape(element_name), form_escape(text)});
}

Form& Form::tooltip(Rect area, Text text) {
    // The rect takes the place of the element's name, under a type of its own.
    return element("area_tooltip", {rect_text(area), form_escape(text)});
}

Form& Form::button(Rect rect, Text name, Text label) {
    return element("button", {rect_text(rect), form_escape(name), form_escape(label)});
}

Form& Form::exit_button(Rect rect, Text name, Text label) {
    return element("exit_button", {rect_text(rect), form_escape(name), form_escape(label)});
}

Form& Form::image_button(Rect rect, Text image, Text name, Text label, bool border) {
    // The image is the second parameter but is written after the label. Both are plain texts, so a
    // swap would compile without complaint.
    return element("image_button", {rect_text(rect), form_escape(name), form_escape(label),
                                    form_escape(image), flag_text(border)});
}

Form& Form::item_image_button(Rect rect, Text item, Text name, Text label) {
    // The item moves behind the label here too.
    return element("item_image_button",
                   {rect_text(rect), form_escape(name), form_escape(label), form_escape(item)});
}

Form& Form::tab_header(Vec2 at, Text name, const Texts& captions, int current, bool transparent,
                       bool border) {
    return element("tab_header", {pair_text(at), form_escape(name), list_text(captions),
                                  std::to_string(current), flag_text(transparent), flag_text(border)});
}

Form& Form::checkbox(Vec2 at, Text name, Text label, bool checked) {
    return element("checkbox", {pair_text(at), form_escape(name), form_escape(label), flag_text(checked)});
}

Form& Form::dropdown(Rect rect, Text name, const Texts& entries, int selected) {
    return element("dropdown",
                   {rect_text(rect), form_escape(name), list_text(entries), std::to_string(selected)});
}

Form& Form::scrollbar(Rect rect, Text name, bool vertical, int value) {
    return element("scrollbar",
                   {rect_text(rect), form_escape(name), flag_text(vertical), std::to_string(value)});
}

Form& Form::scrollbar_options(const Properties& options) {
    return element("scrollbar_options", {list_text(assignments(options))});
}

Form& Form::table(Rect rect, Text name, const Texts& cells, int selected_row) {
    // The cells are one flat list with no mark where a row ends.
    return element("table",
                   {rect_text(rect), form_escape(name), list_text(cells), std::to_string(selected_row)});
}

Form& Form::table_columns(const std::vector<Column>& columns) {
    Texts arguments;
    for (const Column& column : columns) {
        Texts words = assignments(column.options);
        // The type goes in front of the options, as the first word of its column.
        words.insert(words.begin(), column.type);
        arguments.push_back(list_text(words));
    }
    // The columns are joined here because element() takes an initializer list, whose length is
    // fixed where it is written. The semicolons still make each column an argument of its own: a
    // column "text" with width 3 and a column "color" give table_columns[text,width=3;color].
    return element("table_columns", {join(arguments, ";")});
}

Form& Form::table_options(const Properties& options) {
    // All options share one argument, as key=value pairs with commas between them.
    return element("table_options", {list_text(assignments(options))});
}

Form& Form::field(Rect rect, Text name, Text label, Text text) {
    return element("field", {rect_text(rect), form_escape(name), form_escape(label), form_escape(text)});
}

Form& Form::dialog_field(Text name, Text label, Text text) {
    return element("dialog_field", {form_escape(name), form_escape(label), form_escape(text)});
}

Form& Form::stay_open_on_enter(Text field_name) {
    return element("stay_open_on_enter", {form_escape(field_name)});
}

Form& Form::text_area(Rect rect, Text name, Text label, Text text) {
    return element("text_area", {rect_text(rect), form_escape(name), form_escape(label), form_escape(text)});
}

Form& Form::style(Text names, const Properties& properties) {
    // The names arrive in one text, such as "ok,cancel". Splitting before the escape keeps the
    // commas between them bare, where escaping the whole text would turn it into a single name. A
    // name that itself holds a comma can therefore not be given.
    return element("style", {list_text(split(names, ',')), list_text(assignments(properties))});
}

Form& Form::style_type(Text types, const Properties& properties) {
    // Several types can be given in one text with commas, split in the same way.
    return element("style_type", {list_text(split(types, ',')), list_text(assignments(properties))});
}

}  // namespace tessalune
