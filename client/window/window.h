// The window, its OpenGL 3.3 context, and what the player does in it.
#pragma once

#include <memory>
#include <string>

#include "client/window/input.h"

struct SDL_Window;
union SDL_Event;

namespace tessalune::client {

class Window {
public:
    /// Throws Error if there is no display or no OpenGL 3.3.
    Window(int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Who gets the letters.
    enum class Keyboard {
        game,
        typing,
        /// A text field is about to take the keyboard, and events wait until it has.
        waiting,
    };
    /// Takes events up to the first click or key press. The others wait for the next frame, so that none is
    /// lost or seen out of order however slow the frames are.
    const Input& poll(Keyboard keyboard = Keyboard::game);

    /// Pixels.
    Vec2 size() const;
    /// A captured mouse is hidden and turns the view.
    void capture_mouse(bool captured);
    void set_title(const std::string& title);
    void toggle_full_screen();
    /// Shows what was drawn.
    void present();

private:
    void open(int width, int height);
    void close();
    /// Tells whether the event ends this frame's input.
    bool take(const SDL_Event& event, bool typing);
    bool take_key_press(const SDL_Event& event, bool typing);
    bool take_button(const SDL_Event& event);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Input input_;
    bool captured_ = false;
    /// False after a key press that the game took: "T" opens the chat and must not also appear in it.
    bool accepts_text_ = false;
};

}  // namespace tessalune::client
