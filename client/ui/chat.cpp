/*
 * Keeps the received lines, draws them and runs the typing field. add() stores one entry for each
 * line of text; run() draws the entries each frame and, while open, goes on to edit(), which
 * scrolls, recalls sent lines and hands back the finished one. Closed, the newest entries show for
 * a time and fade; open, the wheel picks where the list starts.
 */
#include "client/ui/chat.h"

#include "client/ui/look.h"
#include "client/ui/rich_text.h"
#include "engine/core/text.h"
#include "engine/core/translation.h"

namespace tessalune::client {

namespace {

constexpr std::size_t lines_kept = 500;
constexpr double seconds_shown = 12;
constexpr double seconds_to_fade = 1;

}  // namespace

void Chat::add(std::string_view line) {
    // One entry a line, so that a long answer can be scrolled through.
    std::string colored;
    for (const TextRun& run : text_runs(line)) {
        bool starts_line = false;
        for (const std::string& piece : split(run.text, '\n')) {
            if (std::exchange(starts_line, true)) {
                // `colored` lives outside the runs, so one entry can gather pieces of several
                // colours until a line break ends it.
                lines_.push_front({std::exchange(colored, {}), gui_.time()});
            }
            // Each piece is marked anew, since a colour that spans a break would otherwise be lost
            // on the second entry.
            colored += run.color ? colorize(color_text(*run.color), piece) : piece;
        }
    }
    lines_.push_front({colored, gui_.time()});
    lines_.resize(std::min(lines_.size(), lines_kept));
}

void Chat::open(std::string start) {
    typed_ = std::move(start);
    is_open_ = grabs_focus_ = true;
    // One past the last sent line stands for nothing recalled yet.
    recalled_ = int(sent_.size());
    scrolled_ = 0;
}

std::optional<std::string> Chat::run() {
    const double unit = gui_.unit();
    const Rect screen = gui_.screen();
    const TextStyle style = Gui::text_style(unit);
    const Rect field = {unit * 0.2, screen.height - unit * 3.5,
                        std::min(unit * 12, screen.width - unit * 0.4), style.height * 1.7};
    const double height = is_open_ ? field.y - unit : style.height * 12;
    draw_lines({field.x, field.y - height - 4, field.width, height}, style);
    return is_open_ ? edit(field, style) : std::nullopt;
}

void Chat::draw_lines(Rect area, const TextStyle& style) {
    Canvas canvas = gui_.canvas();
    const double margin = style.height * 0.4;
    double bottom = area.y + area.height;
    for (std::size_t index = is_open_ ? scrolled_ : 0; index < lines_.size() && bottom > area.y; ++index) {
        const double left = seconds_shown - (gui_.time() - lines_[index].arrived);
        // In the last second this falls from 1 to 0: 11.5 seconds after arrival it is 0.5.
        const double opacity = is_open_ ? 1 : left / seconds_to_fade;
        if (opacity <= 0) {
            // Entries further on are older, so they have faded out too.
            break;
        }
        const TextBlock block(spans_of_text(lines_[index].text, style), area.width - 2 * margin, canvas);
        const double width = is_open_ ? area.width : block.size().x + 2 * margin;
        bottom -= block.size().y;
        canvas.fill({area.x, bottom, width, block.size().y}, faded(palette::shade, opacity));
        block.draw(canvas, {area.x + margin, bottom + 1}, opacity);
    }
}

std::optional<std::string> Chat::edit(Rect rect, const TextStyle& style) {
    const Input& input = gui_.input();
    scrolled_ = std::clamp(scrolled_ + input.wheel * 3, 0, std::max(0, int(lines_.size()) - 1));
    if (input.pressed == SDL_SCANCODE_UP || input.pressed == SDL_SCANCODE_DOWN) {
        // With three sent lines it starts at 3; Up gives 2, the newest, and Down from there
        // returns to 3, an empty field.
        recalled_ = std::clamp(recalled_ + (input.pressed == SDL_SCANCODE_UP ? -1 : 1), 0, int(sent_.size()));
        typed_ = recalled_ < std::ssize(sent_) ? sent_[recalled_] : "";
        grabs_focus_ = true;
    }
    Canvas canvas = gui_.canvas();
    draw_well(canvas, rect);
    // A left click released elsewhere brings the focus back. The exchange() below then asks for it
    // only once.
    grabs_focus_ |= input.left.released && !contains(rect, input.mouse);
    if (!gui_.edit_text({"chat", rect, style, false, std::exchange(grabs_focus_, false)}, typed_)) {
        return std::nullopt;
    }
    is_open_ = false;
    if (trim(typed_).empty()) {
        return std::nullopt;
    }
    if (sent_.empty() || sent_.back() != typed_) {
        sent_.push_back(typed_);
    }
    return typed_;
}

}  // namespace tessalune::client
