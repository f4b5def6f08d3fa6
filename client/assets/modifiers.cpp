/*
 * Builds an image from a text of steps joined by "^", carried out from left to right on one
 * picture. compose() splits the text and either draws a file or a group in parentheses over the
 * picture, or hands a piece that starts with "[" to modify(), which works on the picture so far.
 * Modifiers that need further images call compose() again, so one Composer carries the nesting
 * depth and the pixel count through all levels. Text that makes no sense throws BadData, and then
 * no picture comes back.
 */
#include "client/assets/modifiers.h"

#include <algorithm>

#include "engine/core/error.h"
#include "engine/core/text.h"

namespace tessalune::client {
namespace {

constexpr std::size_t max_text_bytes = 8192;
constexpr int max_nesting = 24;
/// All steps of one text together handle no more pixels than this.
constexpr std::int64_t max_pixels_handled = 1 << 25;

// Moves from `from` to `to` by a ratio of 0 to 255, where 255 arrives exactly. Adding 127 rounds
// to the nearest: 100 to 200 by 128 gives (12700 + 25600 + 127) / 255 = 150.
std::uint8_t mix(int from, int to, int ratio) {
    return std::uint8_t((from * (255 - ratio) + to * ratio + 127) / 255);
}

Color mix(Color from, Color to, int ratio) {
    return {mix(from.r, to.r, ratio), mix(from.g, to.g, ratio), mix(from.b, to.b, ratio), from.a};
}

Color multiply(Color pixel, Color by) {
    return {mix(0, pixel.r, by.r), mix(0, pixel.g, by.g), mix(0, pixel.b, by.b), pixel.a};
}

// First finds the joint opacity, then how much of the colour is the upper one's. An upper opacity
// of 128 over an opaque pixel mixes by 128; over a clear one the joint opacity is 128 and the
// ratio 255, so only the upper colour shows.
Color draw_over(Color below, Color above) {
    // Also keeps two clear pixels, whose joint opacity is 0, away from the division below.
    if (above.a == 0) {
        return below;
    }
    below.a = mix(below.a, 255, above.a);
    return mix(below, above, above.a * 255 / below.a);
}

Color keep_common_bits(Color a, Color b) {
    return {std::uint8_t(a.r & b.r), std::uint8_t(a.g & b.g), std::uint8_t(a.b & b.b),
            std::uint8_t(a.a & b.a)};
}

template <class Change>
void change_pixels(Image& image, Change change) {
    std::transform(image.pixels.begin(), image.pixels.end(), image.pixels.begin(), change);
}

// Brings the image with fewer pixels to the exact size of the other, even if that stretches it.
// With equal counts, `b` gives way.
void match_sizes(Image& a, Image& b) {
    if (a.pixels.size() < b.pixels.size()) {
        a = resized(a, b.width, b.height);
    } else {
        b = resized(b, a.width, a.height);
    }
}

void combine(Image& image, Image other, Color (*rule)(Color, Color)) {
    match_sizes(image, other);
    std::transform(image.pixels.begin(), image.pixels.end(), other.pixels.begin(), image.pixels.begin(),
                   rule);
}

// Text that is no number throws, but a number out of range is moved to the nearest limit, and a
// fraction is dropped.
int number_between(std::string_view text, int low, int high) {
    const auto number = parse_number(text);
    if (!number) {
        throw BadData("\"{}\" is not a number", text);
    }
    return static_cast<int>(std::clamp<double>(*number, low, high));
}

Color color_in(std::string_view text) {
    const auto color = parse_color(text);
    if (!color) {
        throw BadData("\"{}\" is not a colour", text);
    }
    return *color;
}

/// What comes before the first separator, and what after it.
std::pair<std::string_view, std::string_view> cut(std::string_view text, char separator) {
    const std::size_t at = text.find(separator);
    // Without a separator the first part is the whole text and the second is empty, so a missing
    // argument looks like an empty one.
    return {text.substr(0, at), at == text.npos ? std::string_view() : text.substr(at + 1)};
}

// Takes off one layer of backslashes, so a\^b becomes a^b and a doubled backslash a single one. A
// mask within a mask therefore needs its "^" escaped once more.
std::string unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        at += text[at] == '\\' && at + 1 < text.size();
        plain += text[at];
    }
    return plain;
}

/// Splits at each "^" that is neither escaped nor in parentheses.
std::vector<std::string_view> pieces_of(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    int open = 0;
    for (std::size_t at = 0; at < text.size() && open >= 0; ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '^' && open == 0) {
            pieces.push_back(text.substr(start, at - start));
            start = at + 1;
        } else {
            open += (text[at] == '(') - (text[at] == ')');
        }
    }
    if (open != 0) {
        throw BadData("its parentheses do not match");
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

/// Mirrors left and right if asked to, and then makes quarter turns anticlockwise.
struct Transform {
    std::string_view name;
    bool mirror;
    int turns;
};

// "fy" flips top and bottom, which is the same as mirroring left and right and then making a half
// turn.
constexpr Transform transforms[] = {
    {"i", false, 0}, {"r90", false, 1}, {"r180", false, 2}, {"r270", false, 3}, {"fx", true, 0},
    {"fy", true, 2}, {"0", false, 0},   {"1", false, 1},    {"2", false, 2},    {"3", false, 3},
    {"4", true, 0},  {"5", true, 1},    {"6", true, 2},     {"7", true, 3},
};

Transform parse_transform(std::string_view text) {
    Transform whole = {"", false, 0};
    const std::string lower = to_lower(text);
    for (std::string_view rest = lower; !rest.empty();) {
        const auto* step = std::find_if(std::begin(transforms), std::end(transforms),
                                        [&](const Transform& known) { return rest.starts_with(known.name); });
        if (step == std::end(transforms)) {
            throw BadData("\"{}\" is no transform", text);
        }
        // A mirror after a turn equals the mirror first and the turn the other way, which keeps
        // the whole in the form of a mirror and then turns. For "r90fx" this gives floor_mod(0 -
        // 1, 4) = 3 turns with a mirror, the same as "7".
        whole.turns = floor_mod(step->turns + (step->mirror ? -whole.turns : whole.turns), 4);
        whole.mirror ^= step->mirror;
        rest.remove_prefix(step->name.size());
    }
    return whole;
}

Image transformed(const Image& image, Transform transform) {
    const bool sideways = transform.turns % 2 == 1;
    Image result(sideways ? image.height : image.width, sideways ? image.width : image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int left = transform.mirror ? image.width - 1 - x : x;
            // The distances from the left, top, right and bottom edges; a turn moves each one place along.
            const int edges[] = {left, y, image.width - 1 - left, image.height - 1 - y};
            // One turn takes the top left pixel of an image 4 wide from (0, 0) to (edges[1],
            // edges[2]) = (0, 3), the bottom left.
            result.at(edges[transform.turns], edges[(transform.turns + 1) % 4]) = image.at(x, y);
        }
    }
    return result;
}

Image grid_cell(const Image& image, std::string_view columns_text, std::string_view rows_text,
                std::string_view column, std::string_view row) {
    const int columns = number_between(columns_text, 1, image.width);
    const int rows = number_between(rows_text, 1, image.height);
    const int width = image.width / columns;
    const int height = image.height / rows;
    // Limiting the cell numbers keeps the part inside the image, as cropped() requires. In an
    // image 64 wide with 4 columns, column 2 starts at 32, and column 9 is read as 3.
    return cropped(image, number_between(column, 0, columns - 1) * width,
                   number_between(row, 0, rows - 1) * height, width, height);
}

/// A face of the inventory cube: its upper left corner and its two edges, as shares of the picture.
struct CubeFace {
    Vec2 corner, across, down;
    std::uint8_t brightness;
};

constexpr int cube_picture_side = 96;
// The top, the left side and the right side, in the order in which the textures are given.
constexpr CubeFace cube_faces[] = {
    {{0.5, 0.02}, {0.43, 0.215}, {-0.43, 0.215}, 255},
    {{0.07, 0.235}, {0.43, 0.215}, {0, 0.53}, 210},
    {{0.5, 0.45}, {0.43, -0.215}, {0, 0.53}, 165},
};

// Goes through the picture's pixels rather than the texture's, so no gaps appear. Each pixel's
// centre is written as u times `across` plus v times `down` from the corner, solved by Cramer's
// rule with `area` as the determinant. On the top face the point (0.5, 0.235) gives u = v =
// 0.09245 / 0.1849 = 0.5, the middle of the texture.
void draw_cube_face(Image& picture, const CubeFace& face, const Image& texture) {
    const double area = face.across.x * face.down.y - face.across.y * face.down.x;
    const Color shade = {face.brightness, face.brightness, face.brightness};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const double dx = (x + 0.5) / picture.width - face.corner.x;
            const double dy = (y + 0.5) / picture.height - face.corner.y;
            const double u = (dx * face.down.y - dy * face.down.x) / area;
            const double v = (dy * face.across.x - dx * face.across.y) / area;
            if (u >= 0 && u < 1 && v >= 0 && v < 1) {
                picture.at(x, y) =
                    multiply(texture.at(int(u * texture.width), int(v * texture.height)), shade);
            }
        }
    }
}

void colorize(Image& image, std::string_view arguments) {
    const auto [color_text, ratio_text] = cut(arguments, ':');
    const Color color = color_in(color_text);
    const int ratio = ratio_text.empty() ? color.a : number_between(ratio_text, 0, 255);
    change_pixels(image, [&](Color pixel) { return mix(pixel, color, ratio); });
}

void make_transparent(Image& image, std::string_view arguments) {
    const auto [red, rest] = cut(arguments, ',');
    const auto [green, blue] = cut(rest, ',');
    const int key[] = {number_between(red, 0, 255), number_between(green, 0, 255),
                       number_between(blue, 0, 255)};
    change_pixels(image, [&](Color pixel) {
        return pixel.r == key[0] && pixel.g == key[1] && pixel.b == key[2] ? Color{0, 0, 0, 0} : pixel;
    });
}

class Composer {
public:
    explicit Composer(const ImageFiles& files) : files_(files) {}

    Image compose(std::string_view text) {
        // A throw leaves the count raised, but the Composer is given up with it.
        if (++nesting_ > max_nesting) {
            throw BadData("it is nested too deeply");
        }
        // A single clear pixel, which takes on the size of the first larger image combined with
        // it.
        Image image(1, 1);
        for (const std::string_view piece : pieces_of(text)) {
            if (piece.starts_with('[')) {
                modify(image, piece.substr(1));
            } else if (piece.starts_with('(') && piece.ends_with(')')) {
                combine(image, compose(piece.substr(1, piece.size() - 2)), draw_over);
            } else if (!piece.empty()) {
                combine(image, files_(piece), draw_over);
            }
            pixels_handled_ += std::ssize(image.pixels);
            // Nested texts add to the same count. A picture of 4096 by 4096 is 2^24 pixels, so two
            // such steps reach the limit exactly and a third throws.
            if (pixels_handled_ > max_pixels_handled) {
                throw BadData("it is too much work");
            }
        }
        --nesting_;
        return image;
    }

private:
    void modify(Image& image, std::string_view modifier) {
        const auto [name, arguments] = cut(modifier, ':');
        const auto [first, second] = cut(arguments, ':');
        if (name.starts_with("transform")) {
            image = transformed(image, parse_transform(name.substr(std::size("transform") - 1)));
        } else if (name.starts_with("inventorycube{")) {
            // Cut from the whole modifier, as the textures may hold colons, at which `name` ends.
            // The cube replaces the picture so far.
            image = inventory_cube(cut(modifier, '{').second);
        } else if (name == "resize") {
            const auto [width, height] = cut(arguments, 'x');
            image = resized(image, number_between(width, 1, max_image_side),
                            number_between(height, 1, max_image_side));
        } else if (name == "sheet") {
            const auto [columns, rows] = cut(first, 'x');
            const auto [column, row] = cut(second, ',');
            image = grid_cell(image, columns, rows, column, row);
        } else if (name == "verticalframe") {
            image = grid_cell(image, "1", first, "0", second);
        } else if (name == "mask") {
            combine(image, compose(unescaped(arguments)), keep_common_bits);
        } else if (name == "lowpart") {
            draw_low_part(image, number_between(first, 0, 100), compose(unescaped(second)));
        } else {
            recolor(image, name, arguments);
        }
    }

    static void recolor(Image& image, std::string_view name, std::string_view arguments) {
        if (name == "colorize") {
            colorize(image, arguments);
        } else if (name == "multiply") {
            change_pixels(image, [by = color_in(arguments)](Color pixel) { return multiply(pixel, by); });
        } else if (name == "brighten") {
            change_pixels(image, [](Color pixel) { return mix(pixel, Color{}, 128); });
        } else if (name == "opacity") {
            change_pixels(image, [ratio = number_between(arguments, 0, 255)](Color pixel) {
                return Color{pixel.r, pixel.g, pixel.b, mix(0, pixel.a, ratio)};
            });
        } else if (name == "makealpha") {
            make_transparent(image, arguments);
        } else {
            throw BadData("there is no modifier \"{}\"", name);
        }
    }

    static void draw_low_part(Image& image, int percent, Image other) {
        match_sizes(image, other);
        // Counted after the sizes match. Of 16 rows at 30 percent, 16 * 30 / 100 = 4 stay, so the
        // upper 12 are cleared and let the picture show through.
        const int hidden_rows = other.height - other.height * percent / 100;
        std::fill_n(other.pixels.begin(), hidden_rows * other.width, Color{0, 0, 0, 0});
        combine(image, std::move(other), draw_over);
    }

    Image inventory_cube(std::string_view arguments) {
        const std::vector<std::string> textures = split(arguments, '{');
        if (textures.size() != std::size(cube_faces)) {
            throw BadData("an inventory cube takes three images");
        }
        Image picture(cube_picture_side, cube_picture_side);
        for (std::size_t face = 0; face < textures.size(); ++face) {
            // "&" stands in for "^" here, because a plain "^" would already have ended the
            // modifier.
            draw_cube_face(picture, cube_faces[face], compose(replace_all(textures[face], "&", "^")));
        }
        return picture;
    }

    const ImageFiles& files_;
    int nesting_ = 0;
    std::int64_t pixels_handled_ = 0;
};

}  // namespace

Image compose_image(std::string_view text, const ImageFiles& files) {
    if (text.size() > max_text_bytes) {
        throw BadData("it is too long");
    }
    return Composer(files).compose(text);
}

}  // namespace tessalune::client
