/*
 * Forwards old names to the services that now do the work. The public constructor finds the
 * PlayerApi, and the private one copies the two viscosities, refers to the live player tables and
 * binds the function members to the PlayerApi or to the chests of `base`. Those bindings hold
 * plain pointers, so both objects must outlive this one.
 */
#include "mods/default/legacy.h"

namespace tessalune::default_ {

using player_api::PlayerApi;

// Delegating lets one lookup serve all the initialisers below.
Legacy::Legacy(Default& base) : Legacy(base, base.packages.get<PlayerApi>()) {}

Legacy::Legacy(Default& base, PlayerApi& bodies)
    : Services(base),
      WATER_VISC(content.node("default:water_source").liquid.viscosity),
      LAVA_VISC(content.node("default:lava_source").liquid.viscosity),
      registered_player_models(bodies.registered_models()),
      player_attached(bodies.player_attached),
      player_register_model(std::bind_front(&PlayerApi::register_model, &bodies)),
      player_get_animation(std::bind_front(&PlayerApi::get_animation, &bodies)),
      player_set_model(std::bind_front(&PlayerApi::set_model, &bodies)),
      player_set_textures(std::bind_front(&PlayerApi::set_textures, &bodies)),
      player_set_animation(std::bind_front(&PlayerApi::set_animation, &bodies)),
      register_chest(std::bind_front(&Chests::register_chest, &base.chest)) {}

void Legacy::register_falling_node(std::string_view nodename) {
    log.error("The package {} asks for {} to fall", packages.current(), nodename);
    log.error("WARNING: default.register_falling_node is deprecated");
    // An unknown name is logged above and then passed over.
    if (content.find_node(nodename)) {
        content.edit_node(nodename).groups.set("falling_node", 1);
    }
}

void Legacy::spawn_falling_node(Pos pos, std::string_view nodename) {
    world.set_node(pos, nodename);
    // The node must be in place first, since it is the node at `pos` that is made to fall.
    actions.spawn_falling_node(pos);
}

std::optional<Pos> Legacy::intersects_protection(const Area& area, const std::string& player_name,
                                                 int interval) const {
    log.warning("default.intersects_protection is deprecated: use World::is_area_protected");
    return world.is_area_protected(area, player_name, interval);
}

}  // namespace tessalune::default_
