/*
 * Turns painted textures into results: PNG files, one image by name, or enlarged previews on a
 * sheet. Each of the three entry points builds its own Studio, and the statements it lists are
 * used only while that Studio lives. Files and previews share one helper that joins several images
 * into a grid.
 */
#include "tools/media/textures/textures.h"

#include <algorithm>

#include "tools/media/textures/studio.h"

namespace tessalune::media {
namespace {

constexpr int shown_size = 96;  // pixels
constexpr int tiles_shown = 3;
constexpr int frames_shown = 8;
constexpr Color backdrop{116, 132, 150, 255};

// Lays the images out in rows of `columns`, each in a cell of the first one's size.
Image lay_out(const std::vector<Image>& images, int columns) {
    const int width = images.front().width();
    const int height = images.front().height();
    const int count = static_cast<int>(images.size());
    // The division rounds down, so the number of images must be a multiple of `columns`, and there
    // must be at least one image. The callers pass one column, one row or nine images in threes.
    Image result(width * columns, height * (count / columns));
    for (int index = 0; index < count; ++index) {
        result.draw(images[index], index % columns * width, index / columns * height);
    }
    return result;
}

// A material covers much of every edge of its tile; an item or a plant stands free.
bool is_material(const Image& image) {
    const int size = image.width();
    if (size != image.height()) {
        return false;
    }
    int covered = 0;
    for (int index = 0; index < size; ++index) {
        covered +=
            (image.at(index, 0).a > 0) + (image.at(0, index).a > 0) + (image.at(size - 1, index).a > 0);
    }
    // The top, left and right edges are counted, not the bottom. A tile of 16 can reach 48 and
    // needs more than 24.
    return covered > size * 3 / 2;
}

Image presented(std::vector<Image> frames) {
    const Image first = frames.front();
    // A 16 pixel tile is enlarged 6 times; one larger than `shown_size` keeps its size.
    int scale = std::max(1, shown_size / std::min(first.width(), first.height()));
    Image picture = first;
    if (frames.size() > 1) {
        frames.resize(std::min<std::size_t>(frames.size(), frames_shown));
        picture = lay_out(frames, static_cast<int>(frames.size()));
    } else if (is_material(first)) {
        picture = lay_out(std::vector(tiles_shown * tiles_shown, first), tiles_shown);
        // Three tiles side by side need a smaller scale: 6 becomes 4, and 48 pixels become 192.
        scale = std::max(1, scale * 2 / tiles_shown);
    }
    Image result(picture.width(), picture.height(), backdrop);
    // Drawn over the backdrop, so that it shows through transparent pixels.
    result.draw(picture, 0, 0);
    return result.enlarged(scale);
}

}  // namespace

std::vector<Product> bake_textures(const Inputs& inputs) {
    const Studio studio(inputs);
    std::vector<Product> products;
    for (const auto* texture : studio.textures()) {
        // One column stacks the frames downwards, the first on top.
        const auto strip = lay_out(studio.paint_frames(*texture), 1);
        products.push_back({texture->word(0) + ".png", texture->place, strip.to_png()});
    }
    return products;
}

std::optional<Image> paint_texture(const Inputs& inputs, std::string_view name) {
    const Studio studio(inputs);
    const auto found = std::ranges::find(
        studio.textures(), name, [](const Statement* texture) { return std::string_view(texture->word(0)); });
    if (found == studio.textures().end()) {
        return std::nullopt;
    }
    // All frames are painted, even though one is kept.
    return studio.paint_frames(**found).front();
}

void draw_texture_sheet(const Inputs& inputs, const Selection& selected, Sheet& sheet) {
    const Studio studio(inputs);
    std::vector<std::pair<std::string, Image>> pictures;
    for (const auto* texture : studio.textures()) {
        // The selection sees the same file name that bake_textures gives the product, and textures
        // it refuses are not painted.
        if (selected(texture->word(0) + ".png", *texture)) {
            pictures.emplace_back(texture->word(0), presented(studio.paint_frames(*texture)));
        }
    }
    // Sorting by height puts pictures of a size together; equal ones stay in source order.
    std::ranges::stable_sort(pictures, {}, [](const auto& picture) { return picture.second.height(); });
    for (auto& [name, picture] : pictures) {
        sheet.add(name, std::move(picture));
    }
}

}  // namespace tessalune::media
