/*
 * Lists the texels of a model's unfolded boxes and thins the list out by the conditions on a
 * painting's line. Regions are first expanded into one texel per cell of each matching face, with
 * the cell's place on the skin and on the body. The words that follow are then turned into
 * predicates, and a texel stays if it meets them all. Randomness comes from a hash of the cell and
 * a seed, so the same text paints the same skin again.
 */
#include "tools/media/models/texels.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include <fmt/core.h>

#include "tools/media/models/words.h"

namespace tessalune::media {
namespace {

// A patch with no width or height adds nothing.
void add_face(std::vector<Texel>& texels, const SkinBox& box, Face face) {
    const Patch patch = box.patch(face);
    const bool reversed = face == Face::right || face == Face::bottom || face == Face::back;
    for (int row = 0; row < patch.size.y; ++row) {
        for (int column = 0; column < patch.size.x; ++column) {
            const glm::ivec2 cell(column, row);
            texels.push_back({
                .on_skin = patch.corner + cell,
                .cell = {reversed ? patch.size.x - 1 - column : column, row},
                .face_size = patch.size,
                .face = face,
                .position = box.extent.on_face(face, (glm::dvec2(cell) + 0.5) / glm::dvec2(patch.size)),
            });
        }
    }
}

// Blends the hashes at the eight corners of the surrounding unit cube. The weights add up to 1, so
// the result keeps to the range of `scatter`, and neighbouring cubes share corners, so there is no
// seam between them.
double smooth_noise(Point position, int seed) {
    const Point within = glm::smoothstep(Point(0), Point(1), glm::fract(position));
    double sum = 0;
    for (int index = 0; index < 8; ++index) {
        // The bits of `index` are the corner's x, y and z: 5 is (1, 0, 1).
        const glm::ivec3 corner(index & 1, index >> 1 & 1, index >> 2);
        const Point weight = glm::mix(1.0 - within, within, Point(corner));
        sum += weight.x * weight.y * weight.z * scatter(glm::ivec3(glm::floor(position)) + corner, seed);
    }
    return sum;
}

using Condition = std::function<bool(const Texel&)>;

// A sign of -1 turns "greater than the limit" into "less than".
struct Bound {
    std::string_view word;
    int axis;
    double sign;
};
constexpr Bound bounds[] = {{"above", 1, 1},   {"below", 1, -1},  {"ahead", 2, 1},
                            {"behind", 2, -1}, {"outside", 0, 1}, {"inside", 0, -1}};

// Moves `next` past the condition's words.
Condition read_condition(const Statement& line, size_t& next) {
    const std::string& word = line.word(next++);
    const auto number = [&] { return line.number(next++); };
    // Lengths are divided by or used as a period, so zero and negative ones are raised to 0.01.
    const auto length = [&] { return std::max(0.01, number()); };
    if (const auto bound = std::ranges::find(bounds, word, &Bound::word); bound != std::end(bounds)) {
        // The limit is read while the predicate is made, which moves `next` on; reading it inside
        // the predicate would come too late.
        return [bound, limit = number()](const Texel& texel) {
            // Width is measured from the middle, so both flanks are treated alike.
            const double value = bound->axis == 0 ? std::abs(texel.position.x) : texel.position[bound->axis];
            // For "below -1" a texel at -1.5 gives (-1.5 + 1) * -1 = 0.5 and stays. One exactly on
            // the limit meets neither direction.
            return (value - limit) * bound->sign > 0;
        };
    }
    if (word == "near") {
        // Braces make the three reads happen from left to right; the radius follows them.
        const Point centre{number(), number(), number()};
        return [centre, radius = number()](const Texel& texel) {
            return glm::distance(texel.position, centre) < radius;
        };
    }
    if (word == "stripes") {
        const int axis = read_axis(line, next++);
        const double period = length();
        return [axis, period, width = number()](const Texel& texel) {
            // For "stripes z 4 1" both 0.5 and 4.5 hold. glm::mod rounds down, so -3.5 also gives
            // 0.5 and the pattern runs on below zero.
            return glm::mod(texel.position[axis], period) < width;
        };
    }
    if (word == "blotches") {
        const double size = length();
        const double level = number();
        return [size, level, seed = line.integer(next++)](const Texel& texel) {
            return smooth_noise(texel.position / size, seed) < level;
        };
    }
    if (word == "chance") {
        return [share = number()](const Texel& texel) {
            // The skin cell is hashed, not the position, so raggedness has no effect here. The
            // share is also the seed: two lines with the same share pick the same texels.
            return scatter({texel.on_skin, 0}, int(share * 1000)) < share;
        };
    }
    line.fail(fmt::format("'{}' is not a condition", word));
}

}  // namespace

double scatter(glm::ivec3 cell, int seed) {
    uint32_t bits = uint32_t(seed) * 0x9e3779b1U;
    for (int axis = 0; axis < 3; ++axis) {
        // Mixing in one axis after another makes (1, 2, 0) differ from (2, 1, 0), and the added
        // constant keeps an all-zero input from staying zero. Unsigned arithmetic wraps, so
        // negative cells are fine.
        bits = (bits ^ uint32_t(cell[axis])) * 0x85ebca6bU + 0x6b43a9b5U;
        bits ^= bits >> 15;
    }
    // The upper 24 bits divided by 2^24 stay below 1.
    return (bits * 0x2c1b3c6dU >> 8) / double(1 << 24);
}

// Regions that overlap, such as "body,body.top", list the shared texels twice.
std::vector<Texel> texels_in(const Model& model, std::string_view regions, const Statement& where) {
    std::vector<Texel> texels;
    for (const std::string& region : split_at_commas(regions)) {
        const size_t dot = region.find('.');
        const std::string name = region.substr(0, dot);
        const std::vector<Face> faces =
            read_faces(where, dot == region.npos ? "all" : region.substr(dot + 1));
        // Counted for each region, so one misspelt name fails even when others in the list match.
        const size_t before = texels.size();
        for (const SkinBox& box : model.boxes) {
            // An optional box is reached by its name alone.
            if (name == "*" ? !box.optional : name == box.name) {
                std::ranges::for_each(faces, [&](Face face) { add_face(texels, box, face); });
            }
        }
        if (texels.size() == before) {
            where.fail(fmt::format("'{}' has no region '{}'", model.name, region));
        }
    }
    return texels;
}

void narrow_down(std::vector<Texel>& texels, const Statement& line, size_t first) {
    std::vector<Condition> conditions;
    double raggedness = 0;
    for (size_t next = first; next < line.words.size();) {
        // May stand anywhere among the conditions and applies to them all.
        if (line.words[next] == "ragged") {
            raggedness = line.number(next + 1);
            next += 2;
        } else {
            conditions.push_back(read_condition(line, next));
        }
    }
    // The texel is a copy: the fraying shifts it for the test, while those that stay keep their
    // true position. Without conditions nothing is removed.
    std::erase_if(texels, [&](Texel texel) {
        // A column shifts up or down as one and a row to and fro, so that edges fray without loose dots.
        const glm::ivec3 cell = glm::floor(texel.position);
        const Point fray(scatter({0, cell.y, cell.z}, 1), scatter({cell.x, 0, cell.z}, 2),
                         scatter({cell.x, cell.y, 0}, 3));
        // Maps 0 to 1 onto -1 to 1: a hash of 0.75 with "ragged 2" shifts by 1.
        texel.position += (fray * 2.0 - 1.0) * raggedness;
        return !std::ranges::all_of(conditions, [&](const Condition& holds) { return holds(texel); });
    });
}

}  // namespace tessalune::media
