// The map of the land and the villages within `MAP_RANGE` of a player: the ground of each 80-node tile that
// the generated-map table records, an icon and a number for each village whose type has one, the player's
// look as an arrow in the middle, and a legend beside it.

#include <cmath>
#include <numbers>

#include "engine/core/text.h"
#include "mods/tarrowfold/tarrowfold.h"

namespace tessalune::tarrowfold {
namespace {

constexpr double map_side = 10;  // form units
constexpr Vec2 map_form_size = {14.4, 10};
constexpr int tile_side = 80;  // nodes
/// A tile's ground is drawn a quarter larger, so that neighbours overlap.
constexpr double tile_overlap = 1.25;
/// In a tile's list of grounds, the one of the whole tile, from 1.
constexpr std::size_t whole_tile_entry = 26;
constexpr double legend_x = 10.2;
constexpr double legend_line = 0.45;
constexpr double legend_end = 10.5;
constexpr double icon_side = 0.4;
constexpr Rect arrow_rect = {4.95, 4.85, 0.4, 0.4};

/// The arrow's image for a look, and how it is turned: the nine images show the turns 0 to 80 degrees of
/// one quarter, and mirroring with quarter turns gives the others.
std::string arrow_image(double yaw_degrees) {
    double yaw = std::fmod(yaw_degrees, 360);
    yaw += yaw < 0 ? 360 : 0;
    const int turn = yaw < 90 ? 90 : yaw < 180 ? 180 : yaw < 270 ? 270 : 0;
    const int step = static_cast<int>(std::floor(std::fmod(yaw, 90) / 10)) * 10;
    return fmt::format("d{}.png^[transformFY{}", step, turn == 0 ? "" : fmt::format("R{}", turn));
}

/// The ground of a tile as the table records it: a content id, or a list whose 26th entry is the whole's.
std::optional<double> tile_ground(const Value& tiles, int tile_x, int tile_z) {
    const Value& entry = tiles[std::to_string(tile_x)][std::to_string(tile_z)];
    if (entry.is_list()) {
        return entry.items().size() >= whole_tile_entry ? entry.items()[whole_tile_entry - 1].number()
                                                        : std::nullopt;
    }
    return entry.number();
}

}  // namespace

std::string map_arrow_image(double yaw_degrees) {
    return arrow_image(yaw_degrees);
}

Form VillageBrowser::draw_tile(ContentId id, std::string_view image, Vec2 at, Vec2 size, int tile) const {
    Form drawn;
    if (!image.empty()) {
        return drawn.image({at.x, at.y, size.x, size.y}, image);
    }
    if (id >= content.id_count() || id == ignore_id) {
        return drawn;
    }
    const NodeDef& def = content.node(id);
    if (def.tiles.empty()) {
        return drawn.image({at.x, at.y, size.x, size.y}, "unknown_object.png");
    }
    const int index = tile >= 1 && tile <= static_cast<int>(def.tiles.size()) ? tile - 1 : 0;
    return drawn.image({at.x, at.y, size.x, size.y}, def.tiles[index].image);
}

Form VillageBrowser::map_of_world(std::string_view player_name) {
    const Player* player = players.find(player_name);
    if (!player) {
        return {};
    }
    // The legend's order exists only once the weights are made: make them now after a restart too.
    villages_.init_weights();
    const double range = MAP_RANGE;
    const double scale = map_side / (2 * range);
    const double px = player->position().x;
    const double pz = player->position().z;

    Form form(map_form_size);
    if (!villages_.MAP_BACKGROUND_IMAGE.empty()) {
        form.image({0, 0, map_side, map_side}, villages_.MAP_BACKGROUND_IMAGE);
    }
    const int centre_x = static_cast<int>(std::floor(px / tile_side));
    const int centre_z = static_cast<int>(std::floor(pz / tile_side));
    const int tiles = MAP_RANGE / tile_side;
    const double tile_size = tile_overlap * scale * tile_side;
    for (int tile_x = centre_x - tiles; tile_x <= centre_x + tiles; ++tile_x) {
        for (int tile_z = centre_z - tiles; tile_z <= centre_z + tiles; ++tile_z) {
            const std::optional<double> ground = tile_ground(villages_.qv_generated_map, tile_x, tile_z);
            if (!ground || *ground < 0 || *ground >= static_cast<double>(content.id_count())) {
                continue;
            }
            const double x = scale * (tile_side * tile_x - px + range);
            const double y = scale * (2 * range - (tile_side * tile_z - pz + range));
            form.append(
                draw_tile(static_cast<ContentId>(*ground), {}, {x + 0.5, y - 0.5}, {tile_size, tile_size}));
        }
    }

    std::vector<std::string> shown;
    for (const auto& [id, village] : villages_.all_villages) {
        const auto type = villages_.village_type_data.find(village.village_type);
        const double x = village.vx - px;
        const double z = village.vz - pz;
        if (type == villages_.village_type_data.end() || type->second.texture.empty() ||
            std::abs(x) >= range || std::abs(z) >= range) {
            continue;
        }
        const double corner_x = scale * (x - village.vs / 2.0 + range);
        const double corner_y = scale * (2 * range - (z + village.vs / 2.0 + range));
        // The number over the icon, where it can be read.
        form.image({corner_x, corner_y, scale * 2 * village.vs * tile_overlap, scale * 2 * village.vs},
                   type->second.texture);
        form.label({corner_x, corner_y}, std::to_string(village.nr));
        shown.push_back(fmt::format("{}. {}", village.nr, village.name.empty() ? "unknown" : village.name));
    }

    form.label({map_side - 1, map_side - 0.4}, "x axis");
    form.label({0, 0}, "z axis");
    form.label({0, map_side - 0.8}, "|");
    form.label({0, map_side - 0.4}, "->");
    const double yaw_degrees = player->yaw() * 180 / std::numbers::pi;
    form.image(arrow_rect, arrow_image(yaw_degrees));

    double line = 0.05;
    form.label({legend_x, line}, "Village types:");
    line += legend_line;
    for (const std::string& name : villages_.village_types().value_or(std::vector<std::string>{})) {
        const auto type = villages_.village_type_data.find(name);
        if (type != villages_.village_type_data.end() && !type->second.texture.empty()) {
            form.image({legend_x, line, icon_side, icon_side}, type->second.texture);
        }
        form.label({legend_x + 0.5, line}, name);
        line += legend_line;
    }
    line += legend_line;
    form.label({legend_x, line}, villages_.intllib("Villages shown on this map") + " : ");
    line += legend_line;
    for (const std::string& entry : shown) {
        if (line >= legend_end) {
            break;
        }
        form.label({legend_x, line}, entry);
        line += legend_line;
    }
    return form;
}

}  // namespace tessalune::tarrowfold
