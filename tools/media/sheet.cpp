/*
 * Lays labelled pictures out in rows and paints them as page images. Adding only stores a cell;
 * `pages` does the layout and drawing, and leaves the stored cells as they were. It takes the
 * cells in order, draws each with its label into one image, and holds it with its position until
 * the page is full or the cells run out. Only then is that page's size known and the page painted.
 */
#include "tools/media/sheet.h"

#include <algorithm>
#include <cctype>

namespace tessalune::media {
namespace {

// All in pixels.
constexpr int page_width = 1600;
constexpr int page_height = 1200;
constexpr int gap = 8;
constexpr int least_cell_width = 96;
constexpr int letter_scale = 2;
constexpr int letter_width = 4 * letter_scale;
constexpr int line_height = 6 * letter_scale;

constexpr Color ground{58, 62, 72, 255};
constexpr Color ink{232, 232, 224, 255};

// Letters of 3 by 5 dots: one octal digit a row, from the top.
constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789_-.:/()+,=";
// Entry n belongs to letters[n], so the two must change together.
constexpr unsigned letter_dots[] = {
    025755, 065656, 034443, 065556, 074647, 074644, 034553, 055755, 072227, 011152, 055655, 044447,
    057755, 065555, 025552, 065644, 025573, 065655, 034216, 072222, 055557, 055552, 055775, 055255,
    055222, 071247, 075557, 026227, 061247, 061216, 055711, 074616, 034757, 071222, 075757, 075716,
    000007, 000700, 000002, 002020, 011244, 012221, 042224, 002720, 000024, 007070};

void draw_letter(Image& image, char letter, int left, int top) {
    const auto index = letters.find(static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    if (index == letters.npos) {
        // A space, or anything else that is not in `letters`, leaves its place blank.
        return;
    }
    for (int dot = 0; dot < 15; ++dot) {
        // Dot 0 is bit 14, at the top left; dot 4 is bit 10, in row 1 and column 1.
        if (letter_dots[index] >> (14 - dot) & 1) {
            image.fill(left + dot % 3 * letter_scale, top + dot / 3 * letter_scale, letter_scale,
                       letter_scale, ink);
        }
    }
}

Image labelled(const Image& picture, std::string_view label) {
    const int width = std::max(picture.width(), least_cell_width);
    // The least width holds 96 / 8 = 12 letters a line, so a label of 13 takes (13 + 11) / 12 = 2
    // lines.
    const int columns = width / letter_width;
    const int length = static_cast<int>(label.size());
    const int label_top = picture.height() + letter_scale;
    Image cell(width, label_top + (length + columns - 1) / columns * line_height);
    cell.draw(picture, 0, 0);
    for (int index = 0; index < length; ++index) {
        draw_letter(cell, label[index], index % columns * letter_width,
                    label_top + index / columns * line_height);
    }
    return cell;
}

struct Placed {
    Image cell;
    int left, top;
};

// Fits the page to its cells plus a gap at the right and bottom, so a cell larger than the page
// limits enlarges the page and is not cut off.
Image compose(const std::vector<Placed>& cells) {
    int width = 0;
    int height = 0;
    for (const auto& [cell, left, top] : cells) {
        width = std::max(width, left + cell.width() + gap);
        height = std::max(height, top + cell.height() + gap);
    }
    Image page(width, height, ground);
    for (const auto& [cell, left, top] : cells) {
        page.draw(cell, left, top);
    }
    return page;
}

}  // namespace

void Sheet::add(std::string label, Image picture) {
    cells_.push_back({std::move(label), std::move(picture)});
}

void Sheet::new_row() {
    // The mark sits on the last cell, so repeated calls leave no empty row.
    if (!cells_.empty()) {
        cells_.back().ends_row = true;
    }
}

std::vector<Image> Sheet::pages() const {
    std::vector<Image> pages;
    std::vector<Placed> placed;
    int left = gap;
    int top = gap;
    int bottom = 0;
    for (const auto& [label, picture, ends_row] : cells_) {
        auto cell = labelled(picture, label);
        // The first cell of a row stays there however wide it is. Cells 400 wide start at 8, 416
        // and 824; a fourth at 1232 would end at 1632 and wraps.
        if (left > gap && left + cell.width() > page_width) {
            left = gap;
            top = bottom + gap;
        }
        // Pages break only between rows, and never before the first cell, which would give an
        // empty page.
        if (left == gap && !placed.empty() && top + cell.height() > page_height) {
            pages.push_back(compose(placed));
            placed.clear();
            top = gap;
            bottom = 0;
        }
        bottom = std::max(bottom, top + cell.height());
        // Starting at the page's full width makes any next cell wrap. This must be worked out
        // before `cell` is moved away.
        const int next_left = ends_row ? page_width : left + cell.width() + gap;
        placed.push_back({std::move(cell), left, top});
        left = next_left;
    }
    if (!placed.empty()) {
        pages.push_back(compose(placed));
    }
    return pages;
}

}  // namespace tessalune::media
