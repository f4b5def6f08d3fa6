/*
 * Opens the SDL window with its OpenGL context and turns SDL's event queue into one `Input` per
 * frame. `poll` clears what belongs to the last frame, then hands events to `take` until one of
 * them ends the frame; the rest stay queued in SDL. Key presses and clicks go on to
 * `take_key_press` and `take_button`, which share `input_` and decide what counts as a press and
 * what as text.
 */
#include "client/window/window.h"

#include <SDL.h>

#include "engine/core/error.h"

namespace tessalune::client {

Window::Window(int width, int height) {
    // A constructor that throws gets no destructor call, so whatever `open` had made must be
    // released here.
    try {
        open(width, height);
    } catch (const Error&) {
        close();
        throw;
    }
}

Window::~Window() {
    close();
}

void Window::open(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw Error("There is no display to open a window on ({}).", SDL_GetError());
    }
    // Without a display SDL falls back on drivers that show nothing.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    // A driver that was asked for by name through the hint is accepted, even if it shows nothing.
    if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        throw Error("There is no display to open a window on.");
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("Tessalune", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
    if (!context_) {
        throw Error("This display does not offer OpenGL 3.3 ({}).", SDL_GetError());
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_GL_SetSwapInterval(1);
}

void Window::close() {
    // Either pointer may be null when `open` failed halfway. The context goes before its window,
    // and both before SDL itself.
    if (context_) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

const Input& Window::poll(Keyboard keyboard) {
    // The mouse position, the buttons that are down and the held keys outlast a frame; everything
    // left out here starts afresh, such as `motion`, `text` and `pressed`.
    input_ = {.mouse = input_.mouse,
              .left = {input_.left.down},
              .middle = {input_.middle.down},
              .right = {input_.right.down},
              .held = input_.held};
    SDL_Event event;
    while (keyboard != Keyboard::waiting && SDL_PollEvent(&event)) {
        if (take(event, keyboard == Keyboard::typing)) {
            break;
        }
    }
    return input_;
}

bool Window::take(const SDL_Event& event, bool typing) {
    switch (event.type) {
    case SDL_QUIT: input_.wants_to_quit = true; return true;
    case SDL_WINDOWEVENT: input_.lost_focus |= event.window.event == SDL_WINDOWEVENT_FOCUS_LOST; return false;
    case SDL_MOUSEMOTION:
        input_.mouse = {double(event.motion.x), double(event.motion.y)};
        // Several movements can arrive in one frame, so they are added up.
        input_.motion = {input_.motion.x + event.motion.xrel, input_.motion.y + event.motion.yrel};
        return false;
    case SDL_MOUSEWHEEL: input_.wheel += event.wheel.y; return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return take_button(event);
    case SDL_KEYDOWN: return take_key_press(event, typing);
    case SDL_KEYUP:
        input_.held[event.key.keysym.scancode] = false;
        accepts_text_ = typing;
        // A text field sees a key go down only if it has seen it up for a frame.
        return typing && event.key.keysym.sym < SDLK_SPACE;
    // SDL sends the text after its key press. "T" pressed in the game ends that frame, and its
    // letter, met by the next `poll`, is dropped because `accepts_text_` is still false.
    case SDL_TEXTINPUT: input_.text += accepts_text_ ? event.text.text : ""; return false;
    default: return false;
    }
}

bool Window::take_key_press(const SDL_Event& event, bool typing) {
    const SDL_Keysym& key = event.key.keysym;
    input_.held[key.scancode] = true;
    accepts_text_ = typing;
    // SDL gives printable keys their character as the code, and sets SDLK_SCANCODE_MASK in those
    // without one, such as the arrows.
    const bool is_letter = key.sym >= SDLK_SPACE && key.sym != SDLK_DELETE && key.sym < SDLK_SCANCODE_MASK;
    // A repeat is no new press, and a letter typed into a field arrives as text instead. With
    // Control held it counts as a press, so that shortcuts work while typing.
    if (event.key.repeat || (typing && is_letter && !input_.control())) {
        return false;
    }
    input_.pressed = key.scancode;
    return true;
}

bool Window::take_button(const SDL_Event& event) {
    MouseButton* const buttons[] = {&input_.left, &input_.middle, &input_.right};
    // Further buttons, such as those on the side of a mouse, have no place in `Input`.
    if (event.button.button < SDL_BUTTON_LEFT || event.button.button > SDL_BUTTON_RIGHT) {
        return false;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    *buttons[event.button.button - SDL_BUTTON_LEFT] = {.down = down, .pressed = down, .released = !down};
    input_.mouse = {double(event.button.x), double(event.button.y)};
    input_.double_click = down && event.button.clicks == 2;
    return true;
}

Vec2 Window::size() const {
    int width = 1;
    int height = 1;
    // The floor of 1 lets callers divide by the size.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {double(std::max(width, 1)), double(std::max(height, 1))};
}

void Window::capture_mouse(bool captured) {
    if (captured == captured_) {
        return;
    }
    captured_ = captured;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    if (!captured) {
        // Set here as well, so that the position is right before SDL reports the jump.
        input_.mouse = {size().x / 2, size().y / 2};
        SDL_WarpMouseInWindow(window_, int(input_.mouse.x), int(input_.mouse.y));
    }
}

void Window::set_title(const std::string& title) {
    if (title != SDL_GetWindowTitle(window_)) {
        SDL_SetWindowTitle(window_, title.c_str());
    }
}

void Window::toggle_full_screen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test recognizes the mode set below.
    const bool is_full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_, is_full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace tessalune::client
