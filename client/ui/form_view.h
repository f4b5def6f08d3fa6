// One open form: draws it, and turns what the player does in it into fields for the server.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "client/render/renderer.h"
#include "client/ui/carrier.h"
#include "client/ui/form_layout.h"
#include "client/ui/gui.h"
#include "client/ui/look.h"
#include "client/ui/rich_text.h"

namespace tessalune::client {

class FormView {
public:
    FormView(Gui& gui, Renderer& renderer, const Content& content, Inventories& inventories);

    /// Replaces the form by a newer version. What the player has typed, scrolled or picked up stays.
    void show(ParsedForm form);
    /// Draws one frame. Gives the fields when the player sends the form; with "quit" it is to be closed.
    std::optional<Fields> run();
    /// Leaves the form, as Escape does.
    static Fields quit_fields() { return {{{"quit", "true"}}}; }

private:
    /// What an element remembers between frames.
    struct Memory {
        double scroll = 0;
        /// Degrees by which the player has turned a model.
        Vec2 turn;
        /// When a scrollbar was last sent.
        double sent_at = 0;
        TextBlock block;
        /// The width that `block` was laid out for.
        double block_width = 0;
    };
    struct TypedText {
        std::string given, text;
        /// What the server was last told.
        std::optional<std::string> sent;
    };
    /// An element in this frame.
    struct Widget {
        FormElement& element;
        std::size_t index;
        Rect rect;
        TextStyle text;
        bool hovered;
        /// The left button went down on it and is not yet up.
        bool held;
        /// The left button went down and up on it.
        bool clicked;

        Touch touch() const { return !hovered ? Touch::none : held ? Touch::pressed : Touch::hovered; }
    };

    // Placing, in form_view.cpp.
    TextStyle text_style(const FormElement& element) const;
    /// Where the element answers to the mouse.
    Rect bounds(const FormElement& element);
    void find_hovered();
    void draw_panel();
    void draw_overlay();
    void send(const std::string& name, const std::string& value, bool quit = false);

    // Slots and what only shows, in form_view.cpp.
    void run(const Widget& widget, const element::List& list);
    void handle_stacks();
    void run(const Widget& widget, const element::Label& label);
    void run(const Widget& widget, const element::Image& image);
    void run(const Widget& widget, const element::ItemImage& image);
    void run(const Widget& widget, const element::ColorBox& box);
    void run(const Widget& widget, const element::Model& model);
    void run(const Widget&, const element::TooltipArea&) {}

    // Controls, in form_controls.cpp.
    void run(const Widget& widget, const element::Button& button);
    void run(const Widget& widget, const element::Tabs& tabs);
    double tab_width(const std::string& caption, const TextStyle& style);
    void run(const Widget& widget, element::Checkbox& checkbox);
    void run(const Widget& widget, element::Dropdown& dropdown);
    void run_entries(const Widget& widget, element::Dropdown& dropdown);
    void run(const Widget& widget, element::Scrollbar& bar);
    void run(const Widget& widget, element::Table& table);
    std::vector<double> column_edges(const element::Table& table, const TextStyle& style);
    void run(const Widget& widget, const element::Hypertext& hypertext);
    void run(const Widget& widget, const element::TextInput& input);
    void show_long_text(const Widget& widget, const std::function<std::vector<Span>()>& spans);
    /// Follows the wheel and draws a bar if the content is too high. Gives how far it is scrolled.
    double scroll(const Widget& widget, double content_height);
    double scrollbar_width() const { return std::round(layout_.unit * 0.2); }

    Gui& gui_;
    Renderer& renderer_;
    const Content& content_;
    Inventories& inventories_;
    Carrier carrier_;
    ParsedForm form_;
    std::map<std::size_t, Memory> memory_;
    std::map<std::string, TypedText> typed_;
    /// The field that is to get the keyboard.
    std::optional<std::string> focus_;
    bool is_new_ = true;

    FormLayout layout_;
    std::optional<std::size_t> hovered_, held_, open_dropdown_;
    std::optional<SlotAddress> hovered_slot_;
    std::string tooltip_;
    std::optional<Fields> sent_;
};

}  // namespace tessalune::client
