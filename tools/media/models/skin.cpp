/*
 * Paints a model's skin by following the lines of its statement from top to bottom. Inks and the
 * grain are state that later lines use, so the order of lines matters, and later paint replaces
 * earlier paint. Regions are turned into texels, and `put` writes each one to the image and the
 * mask together. Dyed texels are marked in the mask and hold just translucent shading, so that a
 * colour can be laid beneath them when the skin is worn.
 */
#include "tools/media/models/skin.h"

#include <algorithm>
#include <functional>
#include <map>

#include <fmt/core.h>

#include "tools/media/models/texels.h"

namespace tessalune::media {
namespace {

constexpr Color white{255, 255, 255, 255};
constexpr Color dye_shadow{20, 12, 36, 0};
constexpr Color dye_light{255, 248, 224, 0};
constexpr int dye_shadow_opacity_per_shade = 26;
constexpr int dye_light_opacity_per_shade = 20;

// A shade of a ramp, a shade of the dye, or a plain colour that takes no shading.
struct Ink {
    // Points into the palette, which has to outlive the ink.
    const Ramp* ramp = nullptr;
    bool dye = false;
    int shade = 0;
    Color plain;
};

// How many shades lighter than its ink a texel is.
using Grain = int (*)(const Texel&);

// `share` counts at both ends: at 0.14, a chance below 0.14 darkens and one above 0.86 lightens.
int speckle(glm::ivec2 cell, double share) {
    const double chance = scatter({cell, 0}, 7);
    return chance < share ? -1 : chance > 1 - share ? 1 : 0;
}

// Lit from above: a light back, and shade low on the flanks and underneath.
int roundness(const Texel& texel) {
    if (texel.face == Face::top || texel.face == Face::bottom) {
        return texel.face == Face::bottom ? -1 : 0;
    }
    const int rows = texel.face_size.y;
    // Of 12 rows the lowest 2 are darkened, of 4 the lowest one, and of fewer than 4 none.
    return rows >= 4 && texel.cell.y >= rows - std::max(1, rows / 5) ? -1 : 0;
}

int fur(const Texel& texel) {
    // Strands are two texels long, and staggered.
    const glm::ivec2 at = texel.on_skin;
    // Column 0 pairs rows 0 and 1, while column 1 pairs rows 1 and 2.
    return roundness(texel) + speckle({at.x, (at.y + at.x) / 2}, 0.14);
}

int wool(const Texel& texel) {
    // Each band of three rows is shifted two columns further than the last, so that curls do not
    // line up. The chance is drawn for blocks of two by two texels.
    const glm::ivec2 at = texel.on_skin + glm::ivec2(texel.on_skin.y / 3 * 2, 0);
    constexpr int curl[3][4] = {{0, 1, 1, 0}, {0, 1, 0, -1}, {-1, 0, -1, -1}};
    return roundness(texel) + (scatter({at / 2, 0}, 5) < 0.75 ? curl[at.y % 3][at.x % 4] : 0);
}

int plumage(const Texel& texel) {
    const glm::ivec2 cell = texel.cell;
    // Tips lie four columns apart on odd rows: columns 0 and 4 on row 1, columns 2 and 6 on row 3.
    // Counting in the face's own cells starts the pattern afresh on each face.
    const bool feather_tip = cell.y % 2 == 1 && (cell.x + cell.y / 2 * 2) % 4 == 0;
    return roundness(texel) + (feather_tip ? -1 : std::max(0, speckle(texel.on_skin, 0.12)));
}

const std::map<std::string_view, Grain>& grains() {
    static const std::map<std::string_view, Grain> table = {
        {"fur", fur},
        {"wool", wool},
        {"plumage", plumage},
        {"cloth", [](const Texel& texel) { return roundness(texel) + speckle(texel.on_skin, 0.08); }},
        {"timber",
         [](const Texel& texel) {
             return speckle({texel.on_skin.x / 4, texel.on_skin.y}, 0.25);
         }},
        {"smooth", roundness},
        {"flat", [](const Texel&) { return 0; }},
    };
    return table;
}

Color shading_over_dye(int shade) {
    Color color = shade < 0 ? dye_shadow : dye_light;
    const int step = shade < 0 ? dye_shadow_opacity_per_shade : dye_light_opacity_per_shade;
    // Shade -2 gives an alpha of 52, and shade 0 leaves the dye's colour as it is. The cap matters
    // from shade -10 on, where 260 would wrap round to 4 in a byte.
    color.a = uint8_t(std::min(255, std::abs(shade) * step));
    return color;
}

class Painter {
public:
    Painter(const Model& model, const Palette& palette)
        : model_(model),
          palette_(palette),
          skin_{Image(model.skin_size.x, model.skin_size.y), Image(model.skin_size.x, model.skin_size.y)} {}

    void follow(const Statement& line) {
        if (line.keyword == "ink") {
            name_inks(line, 0, inks_);
        } else if (line.keyword == "grain") {
            choose_grain(line);
        } else if (line.keyword == "fill") {
            fill(line);
        } else if (line.keyword == "dab") {
            dab(line);
        } else if (line.keyword == "draw") {
            draw(line);
        } else if (line.keyword != "mask" && line.keyword != "over") {
            line.fail(fmt::format("a skin cannot hold '{}'", line.keyword));
        }
    }

    const Skin& skin() const { return skin_; }

private:
    using Inks = std::map<std::string, Ink, std::less<>>;

    // A named ink or a colour of the palette, then perhaps so many shades lighter or darker: "coat-2".
    Ink read_ink(std::string_view text, const Statement& line) const {
        // The last sign is split off first, so signs add up: "coat-2+1" is "coat" one shade
        // darker. An ink whose name holds a sign cannot be reached this way.
        if (const size_t sign = text.find_last_of("+-"); sign != text.npos) {
            Ink ink = read_ink(text.substr(0, sign), line);
            ink.shade += int(line.to_number(text.substr(sign + 1))) * (text[sign] == '-' ? -1 : 1);
            return ink;
        }
        if (const auto named = inks_.find(text); named != inks_.end()) {
            return named->second;
        }
        const Color color = palette_.color(text, line);
        // A translucent colour, or one written with '#' or '/', is kept plain, and any shade added
        // to it has no effect.
        if (color.a < 255 || text.find_first_of("#/") != text.npos) {
            return {.plain = color};
        }
        const Ramp& ramp = palette_.ramp(text.substr(0, text.find('.')), line);
        return {.ramp = &ramp, .shade = int(std::ranges::find(ramp.shades, color) - ramp.shades.begin())};
    }

    void name_inks(const Statement& line, size_t first, Inks& inks) const {
        for (size_t i = first; i < line.words.size(); ++i) {
            const std::string_view word = line.words[i];
            const size_t equals = word.find('=');
            if (equals == word.npos) {
                line.fail(fmt::format("'{}' is not NAME=INK", word));
            }
            // Read against `inks_`, whichever map is being filled. For `ink` that is the same map,
            // so a word may use one before it on the line; the letters of a `draw` cannot use each
            // other.
            inks[std::string(word.substr(0, equals))] = read_ink(word.substr(equals + 1), line);
        }
    }

    void choose_grain(const Statement& line) {
        const auto found = grains().find(line.word(0));
        if (found == grains().end()) {
            line.fail(fmt::format("there is no grain '{}'", line.word(0)));
        }
        grain_ = found->second;
    }

    void put(const Texel& texel, const Ink& ink, int lighter) {
        const int shade = ink.shade + lighter;
        // Written for every ink, so that other paint over a dyed texel takes its mark away again.
        skin_.mask.at(texel.on_skin.x, texel.on_skin.y) = ink.dye ? white : Color{};
        skin_.image.at(texel.on_skin.x, texel.on_skin.y) = ink.dye    ? shading_over_dye(shade)
                                                           : ink.ramp ? ink.ramp->shade(shade)
                                                                      : ink.plain;
    }

    // REGIONS INK CONDITIONS...
    void fill(const Statement& line) {
        const Ink ink = read_ink(line.word(1), line);
        std::vector<Texel> texels = texels_in(model_, line.word(0), line);
        narrow_down(texels, line, 2);
        if (texels.empty()) {
            line.fail("no texel meets these conditions");
        }
        for (const Texel& texel : texels) {
            // The grain is for fills; `dab` and `draw` pass 0 and keep the exact shade of their
            // ink.
            put(texel, ink, grain_(texel));
        }
    }

    // Calls `paint` with each texel of the regions that lies in the patch, and its cell there.
    void within(const Statement& line, Patch patch,
                const std::function<void(const Texel&, glm::ivec2)>& paint) {
        for (const Texel& texel : texels_in(model_, line.word(0), line)) {
            // Checked for each face that the regions touch, so the patch has to fit on all of
            // them. On a face 8 wide, a patch 2 wide can start at column 6 at the latest.
            if (glm::any(glm::lessThan(patch.corner, glm::ivec2(0))) ||
                glm::any(glm::greaterThan(patch.corner + patch.size, texel.face_size))) {
                line.fail(
                    fmt::format("this leaves a face of {} by {}", texel.face_size.x, texel.face_size.y));
            }
            const glm::ivec2 cell = texel.cell - patch.corner;
            if (cell.x >= 0 && cell.y >= 0 && cell.x < patch.size.x && cell.y < patch.size.y) {
                paint(texel, cell);
            }
        }
    }

    // REGIONS INK COLUMN ROW, then perhaps WIDTH HEIGHT
    void dab(const Statement& line) {
        line.expect_words(4, 6);
        const Ink ink = read_ink(line.word(1), line);
        within(line, {{line.integer(2), line.integer(3)}, {line.integer_or(4, 1), line.integer_or(5, 1)}},
               [&](const Texel& texel, glm::ivec2) { put(texel, ink, 0); });
    }

    // REGIONS COLUMN ROW LETTER=INK..., and a grid
    void draw(const Statement& line) {
        if (line.rows.empty()) {
            line.fail("'draw' needs a grid below it");
        }
        // A copy, so that the letters end with this statement.
        Inks letters = inks_;
        name_inks(line, 3, letters);
        const Patch patch{{line.integer(1), line.integer(2)}, {line.rows.front().size(), line.rows.size()}};
        within(line, patch, [&](const Texel& texel, glm::ivec2 cell) {
            const std::string letter(1, line.rows[cell.y][cell.x]);
            // Inks named earlier by a single letter work here too. The built-in "_" clears a
            // texel, while "." leaves it as it was, unless an ink has that name.
            if (const auto ink = letters.find(letter); ink != letters.end()) {
                put(texel, ink->second, 0);
            } else if (letter != ".") {
                line.fail(fmt::format("there is no ink '{}'", letter));
            }
        });
    }

    const Model& model_;
    const Palette& palette_;
    Skin skin_;
    Inks inks_ = {{"_", Ink{}}, {"dye", Ink{.dye = true}}};
    Grain grain_ = fur;
};

}  // namespace

Skin paint_skin(const Statement& statement, const Model& model, const Palette& palette) {
    if (model.boxes.empty()) {
        statement.fail(fmt::format("'{}' has no boxes to paint", model.name));
    }
    Painter painter(model, palette);
    for (const Statement& line : statement.children) {
        painter.follow(line);
    }
    return painter.skin();
}

}  // namespace tessalune::media
