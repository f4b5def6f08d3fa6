/*
 * Registers a small wild animal that wanders, raids crops and chests, and flees from foxes, cats
 * and players. Raids score 0.2 and fleeing scores 0.6, while waking and the upkeep of the lasso
 * come from WildAnimal.
 */
#include "mods/ferrowen/mobs/wild.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;

class Rat : public WildAnimal {
public:
    using WildAnimal::WildAnimal;

    void step_func() override {
        step_timers();
        do_growth(60);
        update_lasso();
    }

    void on_rightclick(Actor& clicker) override { set_nametag(clicker); }
};

/// Foxes and cats first, then players.
pollimar::Score<ObjectRef> flee_score(Rat& self) {
    ObjectRef threat = self.get_nearby_object({"ferrowen:fox", "ferrowen:cat"});
    // A dead fox or cat counts as none, so a player nearby can still frighten the rat; with
    // neither, the score stays empty.
    if (!threat || !pollimar::is_alive(threat)) {
        threat = self.get_nearby_player();
    }
    if (!threat || threat->is_removed()) {
        return {};
    }
    return {0.6, threat};
}

/// A raid goes on once begun; else one starts now and then.
pollimar::UtilityEntry raid_entry(pollimar::Utility<> raid, int chance) {
    // The lambda outlives this call, so it holds raid and chance by value. With chance 6, one draw
    // in six gives 0.2; without is_running, a raid under way would fall back to 0 on the next
    // failed draw.
    return pollimar::scored<Rat>(raid, [raid, chance](Rat& self) {
        return self.random.one_in(chance) || self.is_running(raid) ? 0.2 : 0.0;
    });
}

}  // namespace

void register_rat(Ferrowen& package) {
    // The raids get chances of 6 and 12, so a draw begins a chest raid half as often as a crop
    // raid. The eat animation is spelled out because it must not loop.
    pollimar::MobDef def = {
        .max_health = 5,
        .armor_groups = {{"fleshy", 100}},
        .damage = 0,
        .speed = 3,
        .turn_rate = 12,
        .tracking_range = 12,
        .despawn_after = 2500,
        .stepheight = 1.1,
        .max_fall = 0,
        .bouyancy_multiplier = 0.5,
        .hitbox = {0.15, 0.3},
        .mesh = "ferrowen_rat.b3d",
        .visual_size = {10, 10, 10},
        .textures = {"ferrowen_rat_1.png", "ferrowen_rat_2.png", "ferrowen_rat_3.png"},
        .animations = {{"stand", clip(1, 39, 20)},
                       {"walk", clip(51, 69, 20)},
                       {"run", clip(81, 99, 45)},
                       {"eat", Animation{.frames = {111, 119}, .speed = 20, .blend = 0.1, .loop = false}}},
        .makes_footstep_sound = false,
        .drops = {{"ferrowen:rat_raw", 1, 1, 1}},
        .utility_stack =
            {
                wander_entry(wander, delay),
                swim_to_land_entry(0.3, delay),
                raid_entry(eat_crop, 6),
                raid_entry(steal_from_chest, 12),
                pollimar::scored<Rat>(flee_from_target, flee_score),
            },
    };
    AnimalDef animal = {
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = false,
    };
    package.register_animal<Rat>("ferrowen:rat", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:rat", "605a55", "ff936f");
}

}  // namespace tessalune::ferrowen
