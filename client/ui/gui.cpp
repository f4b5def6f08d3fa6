/*
 * Runs ImGui as the painter and text editor of the whole screen. Between begin and end, one window
 * without decoration covers the screen; canvas and edit_text work in it, while overlay draws above
 * it. edit_text also notes whether a field has or awaits the keyboard, so keyboard is up to date
 * only once the frame's fields have run.
 */
#include "client/ui/gui.h"

#include <cstring>

#include <SDL_clipboard.h>
#include <SDL_keyboard.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "client/ui/form_layout.h"
#include "client/ui/soft_wrap.h"

namespace tessalune::client {

namespace {

constexpr std::size_t longest_line = 1024;
constexpr std::size_t longest_text = 32 * 1024;

constexpr std::pair<ImGuiKey, SDL_Keycode> editing_keys[] = {
    {ImGuiKey_Tab, SDLK_TAB},
    {ImGuiKey_LeftArrow, SDLK_LEFT},
    {ImGuiKey_RightArrow, SDLK_RIGHT},
    {ImGuiKey_UpArrow, SDLK_UP},
    {ImGuiKey_DownArrow, SDLK_DOWN},
    {ImGuiKey_PageUp, SDLK_PAGEUP},
    {ImGuiKey_Home, SDLK_HOME},
    {ImGuiKey_PageDown, SDLK_PAGEDOWN},
    {ImGuiKey_End, SDLK_END},
    {ImGuiKey_Delete, SDLK_DELETE},
    {ImGuiKey_Backspace, SDLK_BACKSPACE},
    {ImGuiKey_Enter, SDLK_RETURN},
    {ImGuiKey_A, SDLK_a},
    {ImGuiKey_KeyPadEnter, SDLK_KP_ENTER},
    {ImGuiKey_C, SDLK_c},
    {ImGuiKey_V, SDLK_v},
    {ImGuiKey_X, SDLK_x},
    {ImGuiKey_Z, SDLK_z},
};

void share_clipboard(ImGuiIO& io) {
    io.SetClipboardTextFn = [](void*, const char* text) { SDL_SetClipboardText(text); };
    io.GetClipboardTextFn = [](void*) -> const char* {
        ImVector<char>& kept = ImGui::GetCurrentContext()->ClipboardHandlerData;
        char* text = SDL_GetClipboardText();
        // ImGui only borrows the pointer it gets, so the text moves to a buffer of the context,
        // one byte longer for the terminator, and SDL's copy can be freed.
        kept.resize(int(std::strlen(text)) + 1);
        std::strcpy(kept.Data, text);
        SDL_free(text);
        return kept.Data;
    };
}

/// One text on its way through ImGui's editor, for one frame.
struct Editing {
    std::string& text;
    std::function<bool(std::string_view)> fits;
    bool puts_cursor_at_end;
    // Must stay below `text` and `fits`: members are initialised in the order of declaration, and
    // this one uses both.
    std::string shown = soft_wrapped(text, fits);

    // The player edits the wrapped text, so a change is first carried over to the real one, which
    // is then wrapped anew.
    static int follow(ImGuiInputTextCallbackData* field) {
        auto& editing = *static_cast<Editing*>(field->UserData);
        if (editing.shown != field->Buf) {
            carry_over_edit(editing.text, editing.shown, field->Buf);
            editing.shown = soft_wrapped(editing.text, editing.fits);
            field->BufDirty = editing.shown != field->Buf;
            // Writes no more than BufTextLen bytes and leaves the length as it is, so this relies
            // on wrapping not changing the length.
            editing.shown.copy(field->Buf, field->BufTextLen);
        }
        if (editing.puts_cursor_at_end) {
            // Both ends of the selection move along, so nothing stays selected for the next key to
            // overwrite.
            field->CursorPos = field->SelectionStart = field->SelectionEnd = field->BufTextLen;
        }
        return 0;
    }
};

}  // namespace

// The context shares the atlas of fonts_, which therefore has to be constructed before it.
Gui::Gui() : context_(ImGui::CreateContext(fonts_.get(16).ContainerAtlas)) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    for (const auto& [key, code] : editing_keys) {
        const Key place = SDL_GetScancodeFromKey(code);
        // KeysDown is indexed by physical key, but shortcuts go by letter, so the keyboard layout
        // is looked up here. -1 means that it has no such key.
        io.KeyMap[key] = place == SDL_SCANCODE_UNKNOWN ? -1 : place;
    }
    share_clipboard(io);
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = {};
    style.WindowBorderSize = 0;
    style.Colors[ImGuiCol_FrameBg] = style.Colors[ImGuiCol_NavHighlight] = {};
}

Gui::~Gui() {
    // An exception may have cut a frame short, which leaves the atlas locked.
    ImGui::GetIO().Fonts->Locked = false;
    ImGui::DestroyContext(context_);
}

void Gui::begin(const Input& input, Vec2 screen, double seconds) {
    input_ = input;
    screen_ = {0, 0, screen.x, screen.y};
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {float(screen.x), float(screen.y)};
    // A slow frame must not look like a key held long enough to repeat.
    io.DeltaTime = float(std::clamp(seconds, 1e-4, 0.1));
    // Has to come before NewFrame, which works out presses and repeats from these values.
    pass_input();
    typing_ = false;
    frames_until_focus_ = std::max(0, frames_until_focus_ - 1);

    ImGui::NewFrame();
    ImGui::SetNextWindowPos({});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollWithMouse);
    // Fields may lie off the screen, which must not scroll to show them.
    ImGui::SetScrollX(0);
    ImGui::SetScrollY(0);
}

void Gui::pass_input() {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = {float(input_.mouse.x), float(input_.mouse.y)};
    // Only the left button is passed on, so the others do nothing in text fields.
    io.MouseDown[0] = input_.left.down;
    io.MouseWheel = float(input_.wheel);
    io.KeyShift = input_.shift();
    io.KeyCtrl = input_.control();
    for (std::size_t key = 0; key < input_.held.size(); ++key) {
        io.KeysDown[key] = input_.held[key];
    }
    io.AddInputCharactersUTF8(input_.text.c_str());
}

void Gui::end() {
    ImGui::End();
    ImGui::Render();
    // ImGui keeps the draw data only until the next NewFrame, so it is drawn at once.
    triangles_.draw(*ImGui::GetDrawData());
}

double Gui::time() const {
    return ImGui::GetTime();
}

double Gui::unit() const {
    return slot_edge(screen_);
}

Canvas Gui::canvas() {
    return {*ImGui::GetWindowDrawList(), fonts_};
}

Canvas Gui::overlay() {
    return {*ImGui::GetForegroundDrawList(), fonts_};
}

bool Gui::edit_text(const TextEdit& edit, std::string& text) {
    const Rect& rect = edit.rect;
    const Color color = edit.style.color;
    ImFont& font = fonts_.get(edit.style.height);
    const float margin = std::round(font.FontSize * 0.4f);
    // Centres a single line: a font of 20 in a field of 40 gets 10 above.
    const float above = edit.multiline ? margin : std::floor((float(rect.height) - font.FontSize) / 2);
    ImGui::PushFont(&font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2{margin, above});
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(color.r, color.g, color.b, color.a));
    // All fields share the label "##text"; the pushed id is what tells them apart.
    ImGui::PushID(edit.id.c_str());
    ImGui::SetCursorScreenPos({float(std::round(rect.x)), float(std::round(rect.y))});
    if (edit.grab_focus) {
        ImGui::ClearActiveID();
        ImGui::SetKeyboardFocusHere();
        // Focus may arrive a frame late. begin counts this down, so in this frame and the next two
        // the cursor goes to the end and keyboard says `waiting`.
        frames_until_focus_ = 3;
    }

    // Leaves room for the scroll bar even when there is none, so that its appearance does not wrap
    // the text anew.
    const double room = rect.width - 2 * margin - ImGui::GetStyle().ScrollbarSize;
    const auto fits = [&](std::string_view line) {
        return !edit.multiline || canvas().line_width(line, edit.style) <= room;
    };
    Editing editing = {text, fits, frames_until_focus_ > 0};
    std::string buffer = editing.shown;
    // A text beyond the limit is not cut, but has no room to grow. The added bytes are zeros and
    // end the string.
    buffer.resize(std::max(text.size() + 1, edit.multiline ? longest_text : longest_line));
    const int kind =
        edit.multiline ? int{ImGuiInputTextFlags_Multiline} : ImGuiInputTextFlags_EnterReturnsTrue;
    const ImVec2 size = {float(std::max(rect.width, 1.0)), edit.multiline ? float(rect.height) : 0};
    // `buffer` lasts for this call only; edits reach `text` through Editing::follow.
    const bool entered =
        ImGui::InputTextEx("##text", nullptr, buffer.data(), int(buffer.size()), size,
                           kind | ImGuiInputTextFlags_CallbackAlways, Editing::follow, &editing);
    typing_ |= ImGui::IsItemActive();

    ImGui::PopID();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::PopFont();
    // For a multiline field ImGui's result means that the text changed, not that Enter was
    // pressed.
    return entered && !edit.multiline;
}

Window::Keyboard Gui::keyboard() const {
    if (frames_until_focus_ > 0) {
        return Window::Keyboard::waiting;
    }
    return typing_ ? Window::Keyboard::typing : Window::Keyboard::game;
}

}  // namespace tessalune::client
