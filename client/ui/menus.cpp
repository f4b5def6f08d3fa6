/*
 * Builds the pause menu and the death screen as forms, and paints the loading screen straight onto
 * the canvas. The pause menu and the function that applies it belong together: the sliders' keys
 * and "shadows" name the form's fields, and the same names are looked up when the answer is read
 * into the preferences. The night sky keeps no state; it is computed afresh in each frame from
 * fixed seeds and the time.
 */
#include "client/ui/menus.h"

#include "client/ui/look.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/core/translation.h"

namespace tessalune::client {

namespace {

constexpr std::pair<std::string_view, std::string_view> controls[] = {
    {"W A S D", "Walk"},
    {"Space", "Jump, swim or climb up"},
    {"Shift", "Sneak, climb down"},
    {"Ctrl", "Sprint, special action"},
    {"Left mouse", "Dig, punch, use"},
    {"Right mouse", "Place, open"},
    {"1 to 8, wheel", "Choose an item"},
    {"Q", "Drop one; with Shift, all"},
    {"E", "Inventory"},
    {"T and /", "Chat and commands"},
    {"Z", "Zoom"},
    {"F", "Fly, with the privilege \"fly\""},
    {"M", "Map"},
    {"F1, F3", "Hide the HUD, debug line"},
    {"F2, F11", "Screenshot, full screen"},
    {"F5", "Third person"},
};

void add_heading(Form& form, Rect rect, std::string_view text) {
    form.hypertext(rect, "", fmt::format("<center><b><big>{}</big></b></center>", text));
}

/// A row of square hills, the same in every frame.
void draw_hills(Canvas& canvas, Rect screen, double side, double level, Color color) {
    // Seeded by the level, so that the shape stays still from frame to frame and rows at different
    // levels differ.
    Random random(std::uint64_t(level * 100));
    int height = 0;
    for (int column = 0; column * side < screen.width; ++column) {
        const double x = column * side;
        // Neighbouring columns differ by one square at most, and none strays more than two squares
        // from the level. A positive height raises the top: at 1000 pixels, level 0.76 and side
        // 20, a height of 2 gives 760 - 40 = 720.
        height = std::clamp(height + random.integer(-1, 1), -2, 2);
        const double top = screen.height * level - height * side;
        canvas.fill({x, top, side, screen.height - top}, color);
        canvas.fill({x, top, side, side / 5}, lightened(color, 0.07));
    }
}

void draw_night(Canvas& canvas, Rect screen, double unit, double time) {
    constexpr int star_count = 90;
    canvas.gradient(screen, Color::rgb(0x0c1030), Color::rgb(0x4a4f8c));
    // The fixed seed holds the stars in place. Each star must take the same number of random
    // values in every frame, or all that follow would jump.
    Random random(1);
    for (int star = 0; star < star_count; ++star) {
        const Vec2 at = point_in(screen, {random.real(), random.real() * 0.7});
        // Swings between 0.1 and 0.9; adding the star's index keeps them from twinkling in step.
        const double twinkle = 0.5 + 0.4 * std::sin(time * 2 + star);
        canvas.fill({at.x, at.y, 2, 2}, faded({}, twinkle * random.real(0.4, 1)));
    }
    const Rect moon = {screen.width * 0.78, screen.height * 0.13, unit * 1.3, unit * 1.3};
    canvas.fill(inset(moon, -unit * 0.25), Color::rgb(0xf4ecd0, 0x14));
    canvas.fill(moon, Color::rgb(0xf4ecd0));
    // The farther, paler row comes first, and the nearer one covers its foot.
    draw_hills(canvas, screen, std::round(unit * 0.5), 0.76, Color::rgb(0x262c58));
    draw_hills(canvas, screen, std::round(unit * 0.8), 0.89, Color::rgb(0x141a34));
}

}  // namespace

Form pause_menu(const Preferences& preferences, bool is_paused) {
    Form form({15, 9.6}, form_language_version);
    add_heading(form, {0.5, 0.45, 14, 0.8}, is_paused ? "Paused" : "Tessalune");
    // Four sliders of 1.15 each bring y to 6.35 and the checkbox to 6.4, above the button at 7.2.
    // A fifth would push the checkbox to 7.55, onto that button.
    double y = 1.75;
    for (const Slider& slider : preference_sliders) {
        const int value = preferences.*slider.value;
        form.label({0.7, y}, fmt::format("{}: {}{}", slider.title, value, slider.unit));
        // Set again before each scrollbar, since every slider has its own bounds and step.
        form.scrollbar_options({{"min", std::to_string(slider.min)},
                                {"max", std::to_string(slider.max)},
                                {"smallstep", std::to_string(slider.step)}});
        form.scrollbar({0.7, y + 0.3, 5.6, 0.4}, slider.key, false, value);
        y += 1.15;
    }
    form.checkbox({0.7, y + 0.05}, "shadows", "Shadows", preferences.shadows);
    form.exit_button({0.7, 7.2, 5.6, 0.8}, "resume", "Back to the game");
    form.exit_button({0.7, 8.2, 5.6, 0.8}, leave_field, "Quit");

    form.box({7, 1.5, 7.3, 7.5}, color_text(faded(palette::well, 0.5)));
    // Sixteen rows end at 1.88 + 15 * 0.45 = 8.63, inside the box that reaches down to 9. One more
    // would lie at 9.08, below it.
    y = 1.88;
    for (const auto& [keys, action] : controls) {
        form.label({7.3, y}, colorize(color_text(palette::accent), keys)).label({9.9, y}, action);
        y += 0.45;
    }
    return form;
}

void apply_pause_menu(Preferences& preferences, const Fields& fields) {
    Settings changed;
    for (const auto& [key, sent] : fields.values) {
        // Drops a prefix that ends in a colon, so "CHG:72" becomes "72". Without a colon, npos + 1
        // wraps to 0 and the whole value stays.
        std::string value = sent.substr(sent.find(':') + 1);
        // A dragged slider stops anywhere; it keeps to its steps.
        const auto slider = std::ranges::find(preference_sliders, key, &Slider::key);
        if (const std::optional<int> number = parse_int(value);
            slider != preference_sliders.end() && number) {
            // Steps count from the slider's minimum, not from 0: a view range of 100 gives (100 -
            // 32) / 16 = 4.25, so 4 steps and a value of 96.
            const int steps = int(std::lround(double(*number - slider->min) / slider->step));
            value = std::to_string(slider->min + steps * slider->step);
        }
        changed.set(key, value);
    }
    // Fields of the buttons may be among the settings; `read` asks only for the keys it knows and
    // clamps the numbers.
    preferences.read(changed);
}

Form death_screen() {
    Form form({6.5, 3.2}, form_language_version);
    form.background_color("#500000a0", true);
    add_heading(form, {0.5, 0.6, 5.5, 0.8}, "You died");
    return form.exit_button({1.25, 1.8, 4, 0.8}, "respawn", "Respawn");
}

void draw_loading_screen(Gui& gui, std::string_view task, double progress) {
    Canvas canvas = gui.canvas();
    const Rect screen = gui.screen();
    const double unit = gui.unit();
    draw_night(canvas, screen, unit, gui.time());
    canvas.text(point_in(screen, {0.5, 0.34}), "Tessalune",
                {.height = unit * 1.6, .color = Color::rgb(0xf4ecd0), .bold = true}, centered);

    Rect bar = {screen.width / 2 - unit * 4, screen.height * 0.5, unit * 8, unit * 0.3};
    canvas.text({screen.width / 2, bar.y + unit * 0.8}, task, Gui::text_style(unit), centered);
    // The well is drawn while `bar` still has its full width; the next line shortens it to the
    // progress.
    draw_well(canvas, inset(bar, -3));
    bar.width *= std::clamp(progress, 0.0, 1.0);
    canvas.gradient(bar, lightened(palette::accent, 0.2), lightened(palette::accent, -0.15));
}

}  // namespace tessalune::client
