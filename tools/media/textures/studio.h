// Knows every package's textures and drawings by name, and paints them by running their steps.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/media/kind.h"
#include "tools/media/textures/canvas.h"

namespace tessalune::media {

class Studio {
public:
    explicit Studio(const Inputs& inputs);
    Studio(const Studio&) = delete;

    // The "texture" statements, with their families unrolled, in the order of the sources.
    const std::vector<const Statement*>& textures() const { return textures_; }
    // One image, unless the texture is animated.
    std::vector<Image> paint_frames(const Statement& texture) const;

private:
    struct Painter;

    void declare(const Statement& statement);

    Palette palette_;
    std::map<std::string, Statement, std::less<>> pictures_;
    std::vector<const Statement*> textures_;
    Shades shades_;
};

}  // namespace tessalune::media
