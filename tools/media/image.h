// Pictures in memory: straight (not premultiplied) RGBA, with the origin at the upper left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessalune::media {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Color&) const = default;
};

// `share` runs from 0 (all `from`) to 1 (all `to`).
Color mix(Color from, Color to, double share);
Color over(Color top, Color bottom);

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Color& at(int x, int y) { return pixels_[y * width_ + x]; }
    Color at(int x, int y) const { return pixels_[y * width_ + x]; }

    // These blend over what is there and ignore whatever falls outside.
    void paint(int x, int y, Color color);
    void fill(int left, int top, int width, int height, Color color);
    void draw(const Image& image, int left, int top);

    Image enlarged(int factor) const;
    std::string to_png() const;

    bool operator==(const Image&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

}  // namespace tessalune::media
