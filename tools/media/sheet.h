// A contact sheet: labelled pictures in rows on a neutral ground, for judging media by eye.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/media/image.h"

namespace tessalune::media {

class Sheet {
public:
    // Pictures run from left to right and wrap; a long label wraps below its picture.
    void add(std::string label, Image picture);
    // The next picture starts a row.
    void new_row();

    bool empty() const { return cells_.empty(); }
    // As many pages as it takes to keep each about the size of a screen.
    std::vector<Image> pages() const;

private:
    struct Cell {
        std::string label;
        Image picture;
        bool ends_row = false;
    };

    std::vector<Cell> cells_;
};

}  // namespace tessalune::media
