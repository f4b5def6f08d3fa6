/*
 * Works out a look and a packed cover for each content id. The tiles come first, since a mesh's
 * quads point at them and the cover is derived from them: no tiles means not drawn, and a tile
 * with holes means not opaque. Both lists are filled in id order, so an id is its own index in
 * either. One set of sheets gathers the tiles of the whole content and is taken once the last tile
 * is in.
 */
#include "client/meshing/node_looks.h"

#include <algorithm>

namespace tessalune::client {
namespace {

const std::vector<Tile> unknown_tiles = {"unknown_node.png"};

bool is_one_of(DrawType type, std::initializer_list<DrawType> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool is_drawn_as_liquid(const NodeDef& def) {
    return is_one_of(def.drawtype, {DrawType::liquid, DrawType::flowing_liquid});
}

std::vector<TileLook> tiles_of(const NodeDef& def, TileSheets& sheets) {
    using enum DrawType;
    // A node's own alpha setting wins; without one, these types count as opaque and the others are
    // clipped.
    const bool solid = is_one_of(def.drawtype, {normal, plantlike_rooted, liquid, flowing_liquid});
    const bool two_sided =
        is_one_of(def.drawtype, {allfaces, torchlike, signlike, plantlike, firelike, raillike});
    const Alpha alpha = def.alpha.value_or(solid ? Alpha::opaque : Alpha::clip);
    const auto& tiles =
        def.drawtype == flowing_liquid && !def.special_tiles.empty() ? def.special_tiles : def.tiles;
    std::vector<TileLook> looks;
    for (const Tile& tile : tiles.empty() ? unknown_tiles : tiles) {
        // A clear liquid's surface is seen from below as well.
        const bool surface = is_drawn_as_liquid(def) && looks.empty() && alpha == Alpha::blend;
        looks.push_back(sheets.add(tile, alpha, two_sided || surface));
    }
    return looks;
}

/// The corner that the second triangle adds, if the two make a quad with it after the first one's corners.
std::optional<std::uint32_t> fourth_corner(const std::uint32_t* first, const std::uint32_t* second) {
    // The second triangle must run along the edge from the first corner to the third, whichever of
    // its own corners it starts with. For 0 1 2 and 2 3 0 the match is at start 2, and the new
    // corner is 3.
    for (int start = 0; start < 3; ++start) {
        if (second[start] == first[0] && second[(start + 1) % 3] == first[2]) {
            return second[(start + 2) % 3];
        }
    }
    return std::nullopt;
}

std::vector<Quad> quads_of(const Model& model, const NodeLook& look) {
    const std::vector<ModelVertex> vertices = posed_vertices(model, rest_pose(model));
    std::vector<Quad> quads;
    for (const Model::Surface& surface : model.surfaces) {
        const std::uint32_t* triangle = model.indices.data() + surface.first;
        for (const std::uint32_t* end = triangle + surface.count; triangle < end;) {
            // Indices are compared, not positions, so triangles with separate vertices stay apart.
            // A triangle without a partner repeats its third corner and becomes a quad with two
            // corners in one place.
            const auto fourth = triangle + 3 < end ? fourth_corner(triangle, triangle + 3) : std::nullopt;
            const std::uint32_t indices[] = {triangle[0], triangle[1], triangle[2],
                                             fourth.value_or(triangle[2])};
            Quad& quad = quads.emplace_back();
            quad.tile = &look.tile(surface.material);
            quad.normal = vertices[indices[0]].normal;
            for (int corner = 0; corner < 4; ++corner) {
                quad.corners[corner] = vertices[indices[corner]].position * float(look.def->visual_scale);
                quad.uvs[corner] = vertices[indices[corner]].uv;
            }
            triangle += fourth ? 6 : 3;
        }
    }
    return quads;
}

NodeLook look_of(const NodeDef& def, Assets& assets, TileSheets& sheets, MeshingOptions options) {
    NodeLook look = {.def = &def, .rail_kind = def.group("connect_to_raillike")};
    if (def.drawtype == DrawType::airlike || def.id == ignore_id) {
        return look;
    }
    look.tiles = tiles_of(def, sheets);
    for (TileLook& tile : look.tiles) {
        tile.solid_from_afar = def.drawtype == DrawType::allfaces && !options.inner_leaves;
    }
    if (def.drawtype == DrawType::plantlike_rooted) {
        look.plant =
            sheets.add((def.special_tiles.empty() ? unknown_tiles : def.special_tiles)[0], Alpha::clip, true);
    }
    // If there is no model the mesh stays empty, and add_mesh draws a full cube in its stead.
    if (const Model* model = def.drawtype == DrawType::mesh ? assets.model(def.mesh) : nullptr) {
        // The quads point into the look's tiles, so that list must not grow or be replaced from
        // here on.
        look.mesh = quads_of(*model, look);
    }
    if (!def.palette.empty()) {
        look.palette = assets.image(def.palette).pixels;
    }
    return look;
}

NodeCover cover_of(const NodeLook& look, const Content& content, MeshingOptions options) {
    using enum DrawType;
    const NodeDef& def = *look.def;
    if (look.tiles.empty()) {
        // "Ignore" counts as opaque, so cubes draw no faces towards blocks that are not in memory.
        return {.opaque = def.id == ignore_id, .holds_light = def.holds_light};
    }
    const bool has_holes =
        std::any_of(look.tiles.begin(), look.tiles.end(), [](auto& tile) { return tile.has_holes; });
    NodeCover cover = {
        .opaque = is_one_of(def.drawtype, {normal, plantlike_rooted}) && !has_holes,
        .drawn = true,
        .cube = is_one_of(def.drawtype, {normal, glasslike, allfaces}),
        .has_param2 = def.paramtype2 != Param2::none,
        .liquid = is_drawn_as_liquid(def),
    };
    cover.holds_light = def.holds_light && !cover.opaque;
    cover.two_sided = cover.cube && std::any_of(look.tiles.begin(), look.tiles.end(),
                                                [](auto& tile) { return tile.two_sided; });
    // A light source darkens nothing, even if it is opaque.
    cover.occlusion = def.light_source > 0 ? 0 : cover.opaque ? 2 : def.drawtype == allfaces ? 1 : 0;
    // Nodes of one body drop the faces between them. A source and its flowing form share the
    // source's id, so they also level their corners together. Leaves get a body only when inner
    // faces are not wanted.
    if (cover.liquid) {
        const NodeDef* source = content.find_node(def.liquid.source);
        cover.body = source ? source->id : def.id;
    } else if (is_one_of(def.drawtype, {normal, glasslike, glasslike_framed}) ||
               (def.drawtype == allfaces && !options.inner_leaves)) {
        cover.body = def.id;
    }
    return cover;
}

}  // namespace

Color NodeLook::tint_from_palette(int param2) const {
    const int choices = def->paramtype2 == Param2::color               ? 256
                        : def->paramtype2 == Param2::color_wallmounted ? 32
                        : def->paramtype2 == Param2::color_facedir     ? 8
                                                                       : 0;
    if (palette.empty() || choices == 0) {
        return def->color.value_or(Color{});
    }
    // The choice is in the high bits. A short palette is stretched over all choices.
    const int choice = (param2 & 255) * choices / 256;
    // With 8 choices, a param2 of 200 gives choice 6, and a palette of 4 colours then yields entry
    // 6 * 4 / 8 = 3. A palette longer than the number of choices is used only up to that number.
    // As the choice is below the number of choices, the index stays within the palette.
    return palette[choice * std::min<std::size_t>(palette.size(), choices) / choices];
}

NodeLooks::NodeLooks(const Content& content, Assets& assets, MeshingOptions options) : content_(content) {
    TileSheets sheets(assets, options.max_sheet_layers);
    // A look's quads point at its own tiles, so it must never be copied.
    looks_.reserve(content.id_count());
    for (std::size_t id = 0; id < content.id_count(); ++id) {
        looks_.push_back(look_of(content.node(static_cast<ContentId>(id)), assets, sheets, options));
        covers_.push_back(cover_of(looks_.back(), content, options));
    }
    sheets_ = sheets.take();
}

}  // namespace tessalune::client
