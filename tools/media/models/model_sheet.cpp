/*
 * Fills contact sheets with pictures of the models in a catalogue, and with its sprites enlarged.
 * For each model the textures are chosen first, one for each material and in the same order;
 * `picture_of` then poses the model, frames it and hands it to `draw_portrait`. A skin is built up
 * by `dressed` from the skins beneath it, a tint and its own image. Pointers to skins lead into
 * the Catalogue, which has to outlive them.
 */
#include "tools/media/models/model_sheet.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <fmt/core.h>

#include "tools/media/models/catalogue.h"
#include "tools/media/models/portrait.h"

namespace tessalune::media {
namespace {

constexpr int view_pixels = 190;
constexpr int frame_pixels = 124;
constexpr int frames_of_a_clip = 4;
constexpr int frames_of_a_turnaround = 6;
constexpr Color backdrop{132, 158, 150, 255};

struct View {
    std::string_view label;
    double around;
    double above;
};
constexpr View three_quarters{"", 38, 20};
constexpr View through_clips{"", 65, 12};
constexpr View views[] = {{"front", 0, 0}, {"right", 90, 0}, {"behind", 215, 45}};

// Tiles are drawn elsewhere, so a chequer stands in: one hue for each material, and light at the top.
Image stand_in(size_t material) {
    // A seventh material starts the hues again. The chequer's squares are two texels wide: on row
    // 2, columns 0 and 1 get an alpha of 30, columns 2 and 3 get 0.
    constexpr Color hues[] = {{190, 150, 100, 255}, {200, 90, 80, 255},  {90, 120, 200, 255},
                              {90, 170, 80, 255},   {220, 200, 90, 255}, {170, 100, 190, 255}};
    Image tile(16, 16, hues[material % std::size(hues)]);
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            tile.paint(x, y,
                       y < 2 ? Color{255, 255, 255, 110} : Color{0, 0, 0, uint8_t((x / 2 + y / 2) % 2 * 30)});
        }
    }
    return tile;
}

// The skin on top of those it is worn `over`, with its mask in the sample colour.
Image dressed(const Catalogue& catalogue, const Catalogue::Entry<Skin>& entry) {
    const auto& [statement, skin] = entry;
    Image image(skin.image.width(), skin.image.height());
    if (const Statement* under = statement.child("over")) {
        const auto& lower = catalogue.skin(under->word(0), *under);
        // Entries are compared by their place in the catalogue. A skin that names itself or a
        // later one is refused, so the recursion below has to end.
        if (&lower >= &entry) {
            under->fail("a skin is worn over one that comes before it");
        }
        image = dressed(catalogue, lower);
    }
    if (const Statement* mask = statement.child("mask")) {
        // The tint goes under the skin's own image, because dyed texels are stored there as
        // translucent shade or light and need a colour below them.
        const Color tint = catalogue.palette.color(mask->word(1), *mask);
        for (int y = 0; y < skin.mask.height(); ++y) {
            for (int x = 0; x < skin.mask.width(); ++x) {
                image.paint(x, y, skin.mask.at(x, y).a > 0 ? tint : Color{});
            }
        }
    }
    image.draw(skin.image, 0, 0);
    return image;
}

const Catalogue::Entry<Skin>* find_skin(const Catalogue& catalogue, std::string_view name) {
    const auto found = std::ranges::find(
        catalogue.skins, name, [](const auto& skin) { return std::string_view(skin.statement.word(0)); });
    return found == catalogue.skins.end() ? nullptr : &*found;
}

// The skin on its material; another material in the skin or the picture of its name, as the game would
// dress it, and a stand-in where there is neither.
std::vector<Image> usual_textures(const Catalogue& catalogue, const Inputs& inputs,
                                  const Catalogue::Entry<Model>& entry) {
    const Model& model = entry.thing;
    const auto own = std::ranges::find(catalogue.skins, model.name,
                                       [](const auto& skin) { return skin.statement.word(1); });
    std::vector<Image> textures;
    // A skin that the model says it wears comes before the first one made for it. `own` is
    // followed only when `wears` is empty, and `has_skin` then means that it was found.
    const bool has_skin = !model.wears.empty() || own != catalogue.skins.end();
    for (size_t material = 0; material < model.materials.size(); ++material) {
        const std::string& name = model.materials[material];
        // Each material pushes exactly one picture, if need be a single texel, so that a polygon's
        // material stays a valid index.
        if (const auto* skin = find_skin(catalogue, name); skin && name != "skin") {
            textures.push_back(dressed(catalogue, *skin));
        } else if (auto picture = name == "skin" ? std::nullopt : inputs.picture(name)) {
            textures.push_back(std::move(*picture));
        } else {
            textures.push_back(has_skin ? Image(1, 1) : stand_in(material));
        }
    }
    if (has_skin) {
        textures[model.skin_material()] =
            dressed(catalogue, model.wears.empty() ? *own : catalogue.skin(model.wears, entry.statement));
    }
    return textures;
}

// Starts inside out, so that the first corner taken sets both ends. With none taken the diagonal
// is infinite and `picture_of` arrives at a zoom of 0, which leaves just the backdrop.
struct Bounds {
    Point low{std::numeric_limits<double>::max()};
    Point high{-std::numeric_limits<double>::max()};

    void take(std::span<const Polygon> polygons) {
        for (const Polygon& polygon : polygons) {
            for (const Corner& corner : polygon.corners) {
                low = glm::min(low, corner.position);
                high = glm::max(high, corner.position);
            }
        }
    }
};

// Framed by the rest pose unless told otherwise, so that a clip's movement shows against the picture's edges.
Image picture_of(const Model& model, std::span<const Image> textures, View view, int frame, int side = 0,
                 std::optional<Bounds> frame_by = std::nullopt) {
    if (!frame_by) {
        frame_by.emplace().take(model.polygons);
    }
    const auto [low, high] = *frame_by;
    side = side > 0 ? side : frame < 0 ? view_pixels : frame_pixels;
    // Bounds are never wider than their diagonal from any side, so at 0.95 they fit however the
    // model is turned; 1.05 fills more of the picture but gives up that guarantee. A cube 16 wide
    // has a diagonal of 27.7: a frame 124 wide gets a zoom of 4.25, a still view of 190 gets 7.2.
    const double zoom = side / glm::length(high - low) * (frame < 0 ? 1.05 : 0.95);
    Image picture(side, side, backdrop);
    draw_portrait(picture, model.posed(model.pose_at(frame)), textures,
                  {view.around, view.above, (low + high) / 2.0, zoom});
    return picture;
}

// Spreads up to `most` frames from the first one on. A clip from 0 to 40 with `most` at 4 gives 0,
// 10, 20 and 30; the last frame is left out unless it is also the first. A clip that ends before
// it starts gives none, and the clamp keeps its negative count from becoming a huge reserve.
std::vector<int> frames_through(const Clip& clip, int most) {
    const int length = clip.last - clip.first;
    const int count = std::min(length + 1, most);
    std::vector<int> frames;
    frames.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int step = 0; step < count; ++step) {
        frames.push_back(clip.first + length * step / count);
    }
    return frames;
}

void add_clips(Sheet& sheet, const Model& model, std::span<const Image> textures) {
    for (const Clip& clip : model.clips) {
        for (const int frame : frames_through(clip, frames_of_a_clip)) {
            sheet.add(fmt::format("{} {}", clip.name, frame),
                      picture_of(model, textures, through_clips, frame));
        }
    }
}

}  // namespace

void draw_model_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet) {
    const Catalogue catalogue(inputs);
    for (const auto& entry : catalogue.models) {
        const Model& model = entry.thing;
        const bool whole = selected(model.name, entry.statement);
        // Needed even when the model itself is not selected, because one of its skins may be.
        const std::vector<Image> usual = usual_textures(catalogue, inputs, entry);
        if (whole) {
            sheet.add(model.name, picture_of(model, usual, three_quarters, -1));
            for (const View& view : views) {
                sheet.add(std::string(view.label), picture_of(model, usual, view, -1));
            }
        }
        for (const auto& skin : catalogue.skins) {
            const std::string& name = skin.statement.word(0);
            if (skin.statement.word(1) == model.name && selected(name, skin.statement)) {
                // A fresh copy for each skin, so that one skin's texture does not carry over to
                // the next.
                std::vector<Image> textures = usual;
                textures[model.skin_material()] = dressed(catalogue, skin);
                sheet.add(name, picture_of(model, textures, three_quarters, -1));
            }
        }
        if (whole && !model.clips.empty()) {
            add_clips(sheet, model, usual);
            sheet.new_row();
        }
    }
    for (const auto& [statement, sprite] : catalogue.sprites) {
        if (selected(statement.word(0), statement)) {
            // A whole factor keeps the texels even: a sprite 32 high is enlarged 5 times, to 160.
            sheet.add(statement.word(0), sprite.enlarged(std::max(1, view_pixels / sprite.height())));
        }
    }
}

void draw_clip_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet) {
    const Catalogue catalogue(inputs);
    for (const auto& entry : catalogue.models) {
        if (!selected(entry.thing.name, entry.statement)) {
            continue;
        }
        const Model& model = entry.thing;
        const std::vector<Image> usual = usual_textures(catalogue, inputs, entry);
        for (const Clip& clip : model.clips) {
            const std::vector<int> frames = frames_through(clip, frames_of_a_turnaround);
            // Has to cover all the frames shown before the first is drawn. The clip's pictures
            // then share one scale and centre, and no pose is cut off.
            Bounds bounds;
            for (const int frame : frames) {
                bounds.take(model.posed(model.pose_at(frame)));
            }
            for (const View& view : views) {
                for (const int frame : frames) {
                    sheet.add(fmt::format("{} {} {}", clip.name, frame, view.label),
                              picture_of(model, usual, view, frame, view_pixels, bounds));
                }
                sheet.new_row();
            }
        }
    }
}

}  // namespace tessalune::media
