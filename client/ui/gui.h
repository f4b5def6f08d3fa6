// All that lies flat over the world is drawn between `begin` and `end`. Dear ImGui collects the triangles
// and edits texts; the look of every widget is our own.
#pragma once

#include <optional>
#include <string>

#include "client/ui/canvas.h"
#include "client/ui/fonts.h"
#include "client/ui/triangles.h"
#include "client/window/window.h"

struct ImGuiContext;

namespace tessalune::client {

struct TextEdit {
    /// Tells this field from the others, from one frame to the next.
    std::string id;
    Rect rect;
    TextStyle style;
    bool multiline = false;
    /// Takes the keyboard, with the cursor at the end of the text.
    bool grab_focus = false;
};

class Gui {
public:
    /// Needs the window's OpenGL context.
    Gui();
    ~Gui();

    void begin(const Input& input, Vec2 screen, double seconds);
    void end();

    const Input& input() const { return input_; }
    Rect screen() const { return screen_; }
    /// Seconds since the first frame.
    double time() const;
    /// The edge of an inventory slot in pixels.
    double unit() const;
    /// Ordinary text at that measure.
    static TextStyle text_style(double unit) { return {.height = std::round(unit * 0.33)}; }

    Canvas canvas();
    /// Lies over everything: for tooltips, open dropdowns and the carried stack.
    Canvas overlay();

    /// Draws only the text and the cursor. Tells whether Enter was pressed in a field of one line.
    bool edit_text(const TextEdit& edit, std::string& text);
    /// What the window's next poll should do with letters.
    Window::Keyboard keyboard() const;

private:
    void pass_input();

    Fonts fonts_;
    TriangleDrawer triangles_;
    ImGuiContext* context_;
    Input input_;
    Rect screen_;
    bool typing_ = false;
    /// A field gets the keyboard a frame or two after it asks.
    int frames_until_focus_ = 0;
};

}  // namespace tessalune::client
