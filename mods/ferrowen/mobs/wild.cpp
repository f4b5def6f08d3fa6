/*
 * Holds the waking and unloading that wild animals and fliers share, and a few lookups for their
 * behaviour. A flier unloaded on its way to roost leaves a _tp2home mark if its home passes the
 * checks, and its next waking spends that mark to put it home.
 */
#include "mods/ferrowen/mobs/wild.h"

#include <cmath>

namespace tessalune::ferrowen {

void WildAnimal::activate_func(const Value& /*state*/, double /*seconds_away*/) {
    initialize_api();
    if (package.initialize_lasso) {
        package.initialize_lasso(*this);
    }
}

void WildAnimal::update_lasso() {
    if (package.update_lasso_effects) {
        package.update_lasso_effects(*this);
    }
}

void register_wild_animals(Ferrowen& package) {
    register_bat(package);
    register_bird(package);
    register_fox(package);
    register_frog(package);
    register_owl(package);
    register_rat(package);
    register_tropical_fish(package);
}

void Flier::activate_func(const Value& state, double seconds_away) {
    WildAnimal::activate_func(state, seconds_away);
    // The home is recalled first because return_home moves the animal to it.
    home_position = recall("home_position").position();
    return_home();
}

void Flier::return_home() {
    if (!recall("_tp2home").flag_or(false)) {
        return;
    }
    // Once there it stays there: a later waking, from a net far off say, must not bring it back.
    forget("_tp2home");
    if (home_position) {
        set_position(*home_position);
    }
}

void Flier::deactivate_func() {
    if (!is_running(fly_to_roost) || !home_position) {
        return;
    }
    // An unloaded home node, unknown or zero natural light, or a node that home_holds refuses
    // leaves no new mark.
    const Pos home = home_position->rounded();
    const std::optional<Node> node = world.loaded_node(home);
    if (node && world.natural_light(home).value_or(0) > 0 && home_holds(*node)) {
        memorize("_tp2home", true);
    }
}

void Flier::set_home(Vec3 pos) {
    home_position = pos;
    // Memorized as well, since activate_func replaces the field with the remembered value.
    memorize("home_position", pos);
}

bool is_sneaking(const ObjectRef& object) {
    const auto* player = object.as<Player>();
    return player && player->controls().sneak;
}

ObjectRef lasso_leader(const Animal& self) {
    const std::optional<std::string> holder = self.lassod_to.text();
    const Player* player = holder ? self.package.players.find(*holder) : nullptr;
    return player && !player->is_removed() ? player->ref() : ObjectRef{};
}

std::vector<Pos> nodes_within(const Animal& self, double reach, const NodeFilter& nodes) {
    const Vec3 pos = self.position();
    // Rounding inwards keeps each node within reach: at x 2.4 with reach 3, min is ceil(-0.6) = 0
    // and max is floor(5.4) = 5, since -1 and 6 lie 3.4 and 3.6 away.
    const Pos min{static_cast<int>(std::ceil(pos.x - reach)), static_cast<int>(std::ceil(pos.y - reach)),
                  static_cast<int>(std::ceil(pos.z - reach))};
    const Pos max{static_cast<int>(std::floor(pos.x + reach)), static_cast<int>(std::floor(pos.y + reach)),
                  static_cast<int>(std::floor(pos.z + reach))};
    return self.world.find_nodes_in_area({min, max}, nodes);
}

}  // namespace tessalune::ferrowen
