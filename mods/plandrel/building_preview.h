// A flat picture of a building from one of six sides, drawn in the Construction Sign's form as a grid of
// small images, one for each node seen, after the sign's replacements. The views are scanned once, when a
// building is read into the cache; showing one only picks the textures.
//
//     entry.preview = preview_image_create_views(*record);
//     form.append(preview_image_formspec(content, replacements, *entry, list, "front"));
#pragma once

#include <optional>
#include <string_view>

#include "engine/forms/form.h"
#include "mods/plandrel/building_cache.h"

namespace tessalune::plandrel {

/// The views that the selector offers, in order.
inline constexpr std::string_view preview_view_names[] = {"front", "right", "back", "left", "top", "floor"};

/// A scan is refused when its width or area, as each view measures it, passes this.
constexpr int max_preview_measure = 2500;
/// No view holds more cells than the form parser reads elements.
constexpr int max_preview_cells = 16384;

/// Side 1 as seen from outside the low-z face, 2 the low-x, 3 the high-z, 4 the high-x face; nothing for
/// a view too large.
std::optional<PreviewView> preview_image_create_one_view(const BuildingRecord& record, int side);
/// Looking down from `top_layer`, counted from 1.
std::optional<PreviewView> preview_image_create_view_from_top(const BuildingRecord& record, int top_layer);
/// Front, right, back and left of the building as stored, then turned by its `rotated`; top; floor plan.
PreviewViews preview_image_create_views(const BuildingRecord& record);

/// The view selector and the chosen view's tiles, after `list`. An unknown view name shows the front.
Form preview_image_formspec(const Content& content, const GlobalReplacements& replacements,
                            const CachedBuilding* building, const ReplacementList& list,
                            std::string_view view_name);

/// One image element of the node's face `tile_number` (from 1), or of `image` when given; nothing for an
/// id that is no known node.
Form preview_image_draw_tile(const Content& content, const GlobalReplacements& replacements,
                             std::optional<ContentId> id, std::optional<std::string_view> image, Rect rect,
                             int tile_number);

}  // namespace tessalune::plandrel
