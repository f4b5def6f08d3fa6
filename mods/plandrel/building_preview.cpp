/*
 * Scans a building's cell grid into flat views and later turns one of them into form elements. A
 * view holds, for each drawn cell, the index in the record's name list of the first visible node
 * along the line of sight, or -1, so replacements can be applied while drawing without another
 * scan. Row 0 is the bottom of the picture. Both steps share that name list, so its order must
 * stay as it was when the views were made.
 */
#include "mods/plandrel/building_preview.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"

namespace tessalune::plandrel {
namespace {

/// Torches are seen through, and so is all that places nothing or nothing to be seen: the invisible top of a
/// door has no face, and drawn it would only show as an unknown picture over every doorway.
std::vector<bool> visible_names(const BuildingRecord& record) {
    // One flag per name index lets the scan test a cell without comparing strings. The stored name
    // decides, before replacements, so a node that the list turns into a torch is still drawn.
    std::vector<bool> visible;
    visible.reserve(record.nodenames.size());
    for (const std::string& name : record.nodenames) {
        visible.push_back(name != "air" && name != "ignore" && name != "qv:ignore" &&
                          name != "default:torch" && name != "doors:hidden");
    }
    return visible;
}

/// The name index of the first visible cell along the line, or -1.
template <class CellAt>
int first_visible(const std::vector<bool>& visible, int length, const CellAt& cell_at) {
    for (int step = 0; step < length; ++step) {
        // An index beyond the name list is passed over like air, which keeps the flags from being
        // read out of bounds.
        if (const auto cell = cell_at(step); cell && cell->name < visible.size() && visible[cell->name]) {
            return cell->name;
        }
    }
    return -1;
}

// The 64-bit parameters keep the product of two large int sizes from overflowing.
bool too_many_cells(std::int64_t rows, std::int64_t columns) {
    return rows * columns > max_preview_cells;
}

}  // namespace

std::optional<PreviewView> preview_image_create_one_view(const BuildingRecord& record, int side) {
    const Pos size = record.size;
    const CellGrid& grid = record.scm_data_cache;
    const bool along_x = side == 1 || side == 3;
    const int columns = along_x ? size.x : size.z;
    const int depth = along_x ? size.z : size.x;
    // Sides 1 and 2 are measured by their width, 3 and 4 by the ground area: for a low building of
    // 60 by 50 the first two are drawn, while the area of 3000 refuses the others.
    const std::int64_t measure = side <= 2 ? columns : std::int64_t{size.x} * size.z;
    if (side < 1 || side > 4 || measure > max_preview_measure || too_many_cells(size.y, columns) ||
        grid.size() != size) {
        return std::nullopt;
    }
    const std::vector<bool> visible = visible_names(record);
    PreviewView view(size.y, std::vector<int>(columns, -1));
    for (int y = 0; y < size.y; ++y) {
        for (int c = 0; c < columns; ++c) {
            // Sides 2 and 3 show their axis running from right to left: on side 2, with a z size
            // of 8, z 0 lands in column 7.
            const bool drawn_reversed = side == 2 || side == 3;
            const int drawn = drawn_reversed ? columns - 1 - c : c;
            // Sides 3 and 4 look from the high end, so step 0 must read the last cell of the depth
            // for the nearest node to win.
            const bool from_far_side = side >= 3;
            view[y][drawn] = first_visible(visible, depth, [&](int step) {
                const int along = from_far_side ? depth - 1 - step : step;
                return grid.get(along_x ? Pos{c, y, along} : Pos{along, y, c});
            });
        }
    }
    return view;
}

std::optional<PreviewView> preview_image_create_view_from_top(const BuildingRecord& record, int top_layer) {
    const Pos size = record.size;
    const CellGrid& grid = record.scm_data_cache;
    if (std::int64_t{size.z} * size.y > max_preview_measure || too_many_cells(size.z, size.x) ||
        grid.size() != size) {
        return std::nullopt;
    }
    const std::vector<bool> visible = visible_names(record);
    // A layer below 1 leaves no steps to take, so the whole view stays -1; one above the building
    // starts at its highest layer.
    const int top = std::clamp(top_layer, 0, size.y);
    PreviewView view(size.z, std::vector<int>(size.x, -1));
    for (int z = 0; z < size.z; ++z) {
        for (int x = 0; x < size.x; ++x) {
            view[z][x] = first_visible(visible, top, [&](int step) {
                // Layers count from 1 and cells from 0: a top layer of 2 reads y 1 and then y 0.
                return grid.get({x, top - 1 - step, z});
            });
        }
    }
    return view;
}

PreviewViews preview_image_create_views(const BuildingRecord& record) {
    std::array<std::optional<PreviewView>, 4> sides = {
        preview_image_create_one_view(record, 2), preview_image_create_one_view(record, 1),
        preview_image_create_one_view(record, 4), preview_image_create_one_view(record, 3)};
    const int turn = record.rotated == 90 ? 1 : record.rotated == 180 ? 2 : record.rotated == 270 ? 3 : 0;
    // The array starts as sides 2, 1, 4, 3. For a record rotated by 90 it becomes 1, 4, 3, 2, so
    // side 1 is shown as the front.
    std::rotate(sides.begin(), sides.begin() + turn, sides.end());
    PreviewViews views;
    std::move(sides.begin(), sides.end(), views.begin());
    views[4] = preview_image_create_view_from_top(record, record.size.y);
    // The floor plan looks down from one layer above level 1 - yoff, which leaves out what stands
    // higher: with yoff 0 it starts at layer 2.
    views[5] = preview_image_create_view_from_top(record, std::min(2 - record.yoff, record.size.y));
    return views;
}

Form preview_image_draw_tile(const Content& content, const GlobalReplacements& replacements,
                             std::optional<ContentId> id, std::optional<std::string_view> image, Rect rect,
                             int tile_number) {
    Form tile;
    if (image) {
        return tile.image(rect, *image);
    }
    if (!id || *id >= content.id_count()) {
        return tile;
    }
    const NodeDef* node = replacements.node_defined(content.node(*id).name);
    if (!node) {
        return tile;
    }
    const std::vector<Tile>& tiles = node->tiles;
    // A face number without a tile falls back to the first, so a node with a single tile shows it
    // as face 6 too. With no tiles the number is still 1, so the empty test below must come before
    // the list is indexed.
    const int number = tile_number < 1 || tile_number > static_cast<int>(tiles.size()) ? 1 : tile_number;
    const std::string texture = tiles.empty() || tiles[number - 1].image.empty()
                                    ? std::string("unknown_object.png")
                                    : tiles[number - 1].image;
    return tile.image(rect, texture);
}

Form preview_image_formspec(const Content& content, const GlobalReplacements& replacements,
                            const CachedBuilding* building, const ReplacementList& list,
                            std::string_view view_name) {
    Form form;
    if (!building || !building->preview || !building->record) {
        return form;
    }
    const BuildingRecord& record = *building->record;
    const auto named = std::find(std::begin(preview_view_names), std::end(preview_view_names), view_name);
    const int chosen =
        named == std::end(preview_view_names) ? 0 : static_cast<int>(named - std::begin(preview_view_names));
    for (int view = 0; view < 6; ++view) {
        const double x = 3.3 + 1.2 * view;
        if (view == chosen) {
            form.label({x, 2.2}, preview_view_names[view]);
        } else {
            form.button({x, 2.2, 1, 0.5}, "preview", preview_view_names[view]);
        }
    }

    // What each name becomes: the last replacement that names a known node; none for a replacement that
    // names none; "unknown" for an unknown name of its own.
    enum class Look { nothing, node, unknown };
    // Looks are resolved once per name because a view can repeat the same name in thousands of
    // cells.
    std::vector<std::pair<Look, ContentId>> looks(record.nodenames.size(), {Look::nothing, air_id});
    const auto id_of = [&](std::string_view name) -> std::optional<ContentId> {
        const NodeDef* node = replacements.node_defined(name);
        return node ? std::optional(node->id) : std::nullopt;
    };
    for (std::size_t name = 0; name < record.nodenames.size(); ++name) {
        const std::string& old_name = record.nodenames[name];
        bool replaced = false;
        for (const auto& [from, to] : list) {
            if (from == old_name) {
                replaced = true;
                // The loop runs on after a match, so a later entry overrides an earlier one, but
                // only if its target is known. If a name goes first to a known node and then to an
                // unknown one, the known node stays.
                if (const auto id = id_of(to)) {
                    looks[name] = {Look::node, *id};
                }
            }
        }
        if (!replaced) {
            if (const auto id = id_of(old_name)) {
                looks[name] = {Look::node, *id};
            } else if (old_name != "air") {
                looks[name] = {Look::unknown, air_id};
            }
        }
    }

    const std::optional<PreviewView>& view = (*building->preview)[chosen];
    // The selector is already in the form, so another view can still be chosen when this one was
    // refused.
    if (!view) {
        form.label({3, 3}, "Sorry, this schematic is too big for a preview image.");
        return form;
    }
    const Pos size = record.size;
    const bool side = chosen < 4;
    const double scale = side ? std::min(6.0 / size.y, 10.0 / size.z) : std::min(10.0 / size.x, 6.0 / size.z);
    const int tile_number = side ? 6 : 1;
    for (std::size_t row = 0; row < view->size(); ++row) {
        for (std::size_t cell = 0; cell < (*view)[row].size(); ++cell) {
            const int name = (*view)[row][cell];
            if (name < 0 || static_cast<std::size_t>(name) >= looks.size()) {
                continue;
            }
            // Rows are stacked upwards from 9: at a scale of 0.5, row 0 lies at 8.5 and row 1 at
            // 8. Each image is larger than the step to the next, so neighbours overlap and leave
            // no gaps.
            const Rect rect = {static_cast<double>(cell + 1) * scale,
                               9 - static_cast<double>(row + 1) * scale, 1.3 * scale, 1.2 * scale};
            const auto& [look, id] = looks[name];
            if (look == Look::unknown) {
                form.append(preview_image_draw_tile(content, replacements, std::nullopt, "unknown_node.png",
                                                    rect, tile_number));
            } else if (look == Look::node) {
                form.append(
                    preview_image_draw_tile(content, replacements, id, std::nullopt, rect, tile_number));
            }
        }
    }
    return form;
}

}  // namespace tessalune::plandrel
