/*
 * Registers the mapping kit and keeps each player's minimap and radar flags in line with creative
 * mode and the main inventory list. One function works out both flags; it runs on joining, on
 * using the kit and on a timer, so a change in what is carried takes effect even if the kit is not
 * used.
 */
#include "mods/map/map.h"

namespace tessalune::map {
namespace {

/// Losing the kit takes the minimap away within this time.
constexpr double refresh_interval = 5.3;  // seconds
constexpr double burn_time = 5;           // seconds

}  // namespace

Map::Map(const Services& services) : Package(services) {
    // The callers below look this member up at each call, so a function put in its place later
    // serves them all.
    update_hud_flags = [this](Player& player) {
        const bool is_creative = actions.is_creative(player.player_name());
        const bool minimap = is_creative || player.inventory.contains_item("main", std::string(mapping_kit));
        const bool radar = is_creative;
        // The HUD is opened for editing only when a flag differs, so a refresh without a change
        // leaves it untouched.
        if (player.hud->flags.minimap != minimap || player.hud->flags.minimap_radar != radar) {
            Hud::Flags& flags = player.hud.edit().flags;
            flags.minimap = minimap;
            flags.minimap_radar = radar;
        }
    };

    content.register_item(mapping_kit, {
                                           .description = fmt::format("{}\n{}", translate("Mapping Kit"),
                                                                      translate("Use with 'Minimap' key")),
                                           .inventory_image = "map_mapping_kit.png",
                                           .groups = {{"flammable", 3}, {"tool", 1}},
                                           .stack_max = 1,
                                           .on_use =
                                               [this](ItemStack&, Actor& user, const PointedThing&) {
                                                   // A user that is no player has no HUD flags to set.
                                                   // The stack is left alone, so using the kit does not
                                                   // consume it.
                                                   if (Player* player = user.as_player()) {
                                                       update_hud_flags(*player);
                                                   }
                                               },
                                       });
    recipes.shaped(std::string(mapping_kit), {{"default:glass", "default:paper", "group:stick"},
                                              {"default:steel_ingot", "default:paper", "default:steel_ingot"},
                                              {"group:wood", "default:paper", "dye:black"}});
    recipes.fuel(std::string(mapping_kit), burn_time);

    players.on_join.add([this](Player& player) { update_hud_flags(player); });
    schedule.every(refresh_interval, [this] {
        for (Player* player : players.all()) {
            update_hud_flags(*player);
        }
    });
}

}  // namespace tessalune::map
