/*
 * Draws a building's layers from above and puts them on a sheet. add_plans asks plan for one
 * picture a layer, and plan paints upwards from the bottom layer to the one asked for, dimming the
 * picture between layers. The node pictures come from Looks, which draws each name at its first
 * use and keeps it, so sharing one Looks among buildings saves reading the tiles again. Looks
 * holds the content by reference, so the content must outlive it.
 */
#include "tools/plans/plans.h"

#include <fmt/core.h>

#include "client/assets/image.h"
#include "engine/core/files.h"

namespace tessalune::plans {
namespace {

constexpr media::Color nothing_below{40, 44, 52, 255};
constexpr media::Color unknown{220, 40, 40, 255};
constexpr media::Color edge{255, 250, 200, 255};
/// How much of the layer below shows through an empty cell.
constexpr double below_shows = 0.45;

bool is_drawn_whole(DrawType drawtype) {
    return drawtype == DrawType::normal || drawtype == DrawType::glasslike ||
           drawtype == DrawType::glasslike_framed || drawtype == DrawType::allfaces ||
           drawtype == DrawType::liquid || drawtype == DrawType::flowing_liquid ||
           drawtype == DrawType::nodebox || drawtype == DrawType::mesh;
}

// The background is opaque, so an unknown node also hides what lies below it.
media::Image cross() {
    media::Image image(node_pixels, node_pixels, nothing_below);
    for (int index = 0; index < node_pixels; ++index) {
        image.paint(index, index, unknown);
        image.paint(node_pixels - 1 - index, index, unknown);
    }
    return image;
}

/// Which side of the cell a node turned by `param2` faces away from, as a step in x and z.
Pos back_of(int param2) {
    constexpr Pos backs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    // A param2 of 1 gives a step towards +x, which is the right side of the picture.
    return backs[param2 % 4];
}

}  // namespace

media::Image Looks::drawn(std::string_view name) const {
    const NodeDef* def = content_.find_node(name);
    if (!def) {
        return cross();
    }
    // A registered node with nothing to show gets an empty image, unlike one that is unknown or
    // whose file is missing, which gets the cross.
    if (def->tiles.empty() || def->drawtype == DrawType::airlike) {
        return {};
    }
    const std::string& file = def->tiles.front().image;
    // Only the file before the first '^' is read, so "a.png^b.png" gives a.png; without a '^',
    // find returns npos and substr keeps the whole name.
    const std::optional<std::string> png = read_file(media_ / file.substr(0, file.find('^')));
    if (!png) {
        return cross();
    }
    client::Image tile = client::decode_png(*png);
    // An animation's frames lie one below the other; the first is square.
    tile = client::resized(client::cropped(tile, 0, 0, tile.width, std::min(tile.width, tile.height)),
                           node_pixels, node_pixels);
    // Plants, torches and signs stand in a part of their cell.
    const int inset = is_drawn_whole(def->drawtype) ? 0 : node_pixels / 4;
    media::Image look(node_pixels, node_pixels);
    // With 16 pixels a node, an inset of 4 leaves a picture of 8 by 8 in the middle of the cell.
    const int side = node_pixels - 2 * inset;
    const client::Image small = client::resized(tile, side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Color color = small.at(x, y);
            look.at(x + inset, y + inset) = {color.r, color.g, color.b, color.a};
        }
    }
    return look;
}

const media::Image& Looks::of(std::string_view name) {
    auto found = looks_.find(name);
    if (found == looks_.end()) {
        found = looks_.emplace(std::string(name), drawn(name)).first;
    }
    // Later insertions into a std::map do not move its entries, so the reference holds as long as
    // this Looks does.
    return found->second;
}

media::Image plan(const Schematic& building, int layer, Looks& looks) {
    const Pos& size = building.size;
    media::Image image(size.x * node_pixels, size.z * node_pixels, nothing_below);
    for (int below = 0; below <= layer; ++below) {
        // Each layer dims what lies under it, so the uppermost nodes show brightest.
        if (below > 0) {
            // The cover's alpha is 255 * 0.55, cut to 140. Covers add up: a node one layer down
            // keeps about 45% of its colour, two layers down about 20%.
            media::Image dimmed(
                image.width(), image.height(),
                {nothing_below.r, nothing_below.g, nothing_below.b, std::uint8_t(255 * (1 - below_shows))});
            image.draw(dimmed, 0, 0);
        }
        for (int z = 0; z < size.z; ++z) {
            for (int x = 0; x < size.x; ++x) {
                const Schematic::Cell& cell = building.at({x, below, z});
                const std::string& name = building.names[cell.name];
                // Nodes named doors:hidden show only on the layer asked for; from higher up they
                // would cover what stands beneath them.
                if (name == "air" || (below < layer && name.starts_with("doors:hidden"))) {
                    continue;
                }
                // +z is up the picture.
                const int left = x * node_pixels;
                // Image rows count downwards, so z is flipped: in a building 5 deep, z 4 starts at
                // pixel 0 and z 0 at pixel 64.
                const int top = (size.z - 1 - z) * node_pixels;
                image.draw(looks.of(name), left, top);
                const NodeDef* def = looks.content().find_node(name);
                // Facedir values from 4 up tip the node over, and back_of knows only the four
                // upright turns.
                if (below == layer && def && def->paramtype2 == Param2::facedir && cell.param2 < 4) {
                    const Pos back = back_of(cell.param2);
                    // The edge is a strip 2 pixels thick: a back towards +x gives 2 by 16 pixels,
                    // starting 14 from the left.
                    const int across = back.x != 0 ? 2 : node_pixels;
                    const int along = back.z != 0 ? 2 : node_pixels;
                    image.fill(left + (back.x > 0 ? node_pixels - 2 : 0),
                               top + (back.z < 0 ? node_pixels - 2 : 0), across, along, edge);
                }
            }
        }
    }
    return image;
}

void add_plans(media::Sheet& sheet, std::string_view name, const Schematic& building, Looks& looks) {
    for (int layer = 0; layer < building.size.y; ++layer) {
        // Labels count from 1 while layers count from 0, so the bottom layer is labelled 1.
        sheet.add(fmt::format("{} {}", name, layer + 1), plan(building, layer, looks));
    }
    sheet.new_row();
}

}  // namespace tessalune::plans
