// A stone field at noon with a player beside it, meat to feed the dragons, and no spawning.
#pragma once

#include <gmock/gmock.h>

#include "mods/ostervane/ostervane.h"
#include "mods/ostervane/tests/larder.h"
#include "tools/testing/test_world.h"

namespace tessalune::ostervane {

struct Field : testing::Test {
    Field() {
        game->clock.set_time_of_day(0.5);
        game.fill({{-40, -1, -40}, {40, -1, 40}}, "default:stone");
    }

    Dragon& spawn_dragon(int age, Vec3 pos = {0, 0, 0}, std::string_view kind = fire_dragon) {
        return *package.spawn_dragon(pos, kind, false, age).as<Dragon>();
    }
    Wyvern& spawn_wyvern(Vec3 pos) { return *game.spawn(jungle_wyvern, pos).as<Wyvern>(); }
    /// Unloads the creature and has it wake again where it was: the old reference is gone.
    template <class T>
    T& reload(T& creature) {
        const Value state = creature.save();
        const Vec3 pos = creature.position();
        const std::string name(creature.entity_name());
        creature.remove();
        game.step();
        return *game.spawn(name, pos, state).template as<T>();
    }
    /// Keeps the creature where it is, doing nothing by itself: ann's, told to stay, with its stay emptied.
    template <class T>
    T& hold_still(T& creature) {
        creature.set_owner("ann");
        creature.order = "stay";
        game.step();
        creature.set_utility([] { return false; });
        creature.clear_action();
        return creature;
    }
    /// Ann's, and on her list of bonded dragons.
    Dragon& bond(Dragon& dragon) {
        dragon.set_owner("ann");
        package.registry.bonded_dragons["ann"].push_back(dragon.dragon_id);
        return dragon;
    }
    /// A right click from close by, wherever it has got to.
    void click(SimulatedPlayer& player, const Draconic& creature) {
        player.move_to(creature.position().offset(0, 0, -4));
        player.click(creature.ref());
    }
    /// From a little way off, looking at its middle.
    void point_at(SimulatedPlayer& player, const Draconic& creature, double away = 10) {
        player.move_to(creature.position().offset(0, 0, -away));
        player.look(direction(player->eye_position(), creature.get_center_pos()));
    }

    TestWorld game{{.settings = {"time_speed=0", "simple_spawning=false", "wyvern_jungle_spawn_rate=1000000",
                                 "pollimar_spawn_step=100000", "active_block_range=8"}},
                   game_with(package_entry<Larder>("larder"))};
    SimulatedPlayer& ann = game.join("ann", Vec3{0, 0, -20});
    Ostervane& package = game.package<Ostervane>();
};

}  // namespace tessalune::ostervane
