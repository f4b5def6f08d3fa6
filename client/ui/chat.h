// The lines that have come in, and the line being typed.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "client/ui/gui.h"

namespace tessalune::client {

class Chat {
public:
    explicit Chat(Gui& gui) : gui_(gui) {}

    void add(std::string_view line);
    void open(std::string start);
    void close() { is_open_ = false; }
    bool is_open() const { return is_open_; }

    /// Draws one frame. Gives the line that the player has sent.
    std::optional<std::string> run();

private:
    struct Line {
        std::string text;
        double arrived;
    };

    void draw_lines(Rect area, const TextStyle& style);
    std::optional<std::string> edit(Rect rect, const TextStyle& style);

    Gui& gui_;
    /// The newest first.
    std::deque<Line> lines_;
    std::vector<std::string> sent_;
    /// The place in `sent_` that the arrow keys have gone to, and how many lines the wheel has gone back.
    int recalled_ = 0, scrolled_ = 0;
    std::string typed_;
    bool is_open_ = false;
    bool grabs_focus_ = false;
};

}  // namespace tessalune::client
