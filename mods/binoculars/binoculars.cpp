/*
 * Sets each player's zoom field of view from what they carry and whether they are in creative
 * mode. One replaceable function makes that decision, and it runs on joining, on using the
 * binoculars and on a repeating timer. The timer picks up inventory changes, since nothing here
 * listens for them.
 */
#include "mods/binoculars/binoculars.h"

namespace tessalune::binoculars {
namespace {

// Fields of view when zoomed; 0 forbids zooming.
constexpr double binoculars_fov = 10;  // degrees
// A smaller angle magnifies more, so carried binoculars still improve on the creative zoom.
constexpr double creative_fov = 15;    // degrees
/// Losing the binoculars takes the zoom away within this time.
constexpr double refresh_interval = 4.7;  // seconds

}  // namespace

Binoculars::Binoculars(const Services& services) : Package(services) {
    // The callbacks below call this through the member, so a replacement by another package takes
    // effect for them too. Carrying is tested before creative mode: a creative player with
    // binoculars gets 10, not 15.
    update_player_property = [this](Player& player) {
        const double fov = player.inventory.contains_item("main", std::string(binoculars_item))
                               ? binoculars_fov
                           : actions.is_creative(player.player_name()) ? creative_fov
                                                                       : 0;
        // Setting it reloads the player's model, so only a change is set.
        if (player.properties->zoom_fov != fov) {
            player.properties.edit().zoom_fov = fov;
        }
    };

    content.register_item(binoculars_item, {
                                               .description = fmt::format("{}\n{}", translate("Binoculars"),
                                                                          translate("Use with 'Zoom' key")),
                                               .inventory_image = "binoculars_binoculars.png",
                                               .groups = {{"tool", 1}},
                                               .stack_max = 1,
                                               .on_use =
                                                   [this](ItemStack&, Actor& user, const PointedThing&) {
                                                       // An actor that is not a player has no zoom to set.
                                                       if (Player* player = user.as_player()) {
                                                           update_player_property(*player);
                                                       }
                                                   },
                                           });
    const std::string glass = "default:obsidian_glass";
    const std::string bronze = "default:bronze_ingot";
    recipes.shaped(std::string(binoculars_item),
                   {{glass, "", glass}, {bronze, bronze, bronze}, {glass, "", glass}});

    players.on_join.add([this](Player& player) { update_player_property(player); });
    // A change in the inventory therefore shows after at most one interval, whether the binoculars
    // were gained or lost.
    schedule.every(refresh_interval, [this] {
        for (Player* player : players.all()) {
            update_player_property(*player);
        }
    });
}

}  // namespace tessalune::binoculars
