/*
 * Registers a fox that hunts rats and chickens, eats dropped food and shies from players. The
 * score functions read the fox's state and hand pollimar a number together with the target to act
 * on, or an empty score when there is nothing to do. They also write to that state: the flee score
 * keeps its threat in `puncher`, and the food score counts down `eat_cooldown`.
 */
#include "mods/ferrowen/mobs/wild.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;

class Fox : public WildAnimal {
public:
    using WildAnimal::WildAnimal;

    void step_func() override {
        step_timers();
        head_tracking();
        do_growth(60);
        update_lasso();
    }

    void on_rightclick(Actor& clicker) override {
        if (!clicker.is_player()) {
            return;
        }
        // Feeding goes first, so a click that fed the fox never reaches the name tag.
        if (feed(clicker, true, true) == true) {
            return;
        }
        set_nametag(clicker);
    }

    void on_eat_drop() override { protect_from_despawn(); }
};

/// Runs from whoever punched it, else from the nearest player, more keenly the closer they are; a player
/// who crouches goes unnoticed.
pollimar::Score<ObjectRef> flee_score(Fox& self) {
    // A nearby player is stored as the puncher below, so the fox keeps to that one threat, even if
    // another comes closer, until it crouches or is removed.
    ObjectRef threat = self.puncher ? self.puncher : self.get_nearby_player();
    if (!threat || threat->is_removed() || is_sneaking(threat)) {
        self.puncher = {};
        return {};
    }
    self.puncher = threat;
    const double dist = distance(self.position(), threat->position());
    // With the range of 24, a threat 6 nodes away gives (24 - 6) / 24 / 2 = 0.375, just under the
    // 0.4 of hunting; closer than 4.8 nodes, fleeing scores higher. The maximum is 0.5, at
    // distance 0.
    return {(self.tracking_range - dist) / self.tracking_range / 2, threat};
}

pollimar::Score<ObjectRef> hunt_score(Fox& self) {
    const ObjectRef prey = self.get_nearby_object({"ferrowen:rat", "ferrowen:chicken"});
    if (!prey || !pollimar::is_alive(prey) || !self.is_pos_safe(prey->position())) {
        return {};
    }
    return {0.4, prey};
}

pollimar::Score<ObjectRef> food_score(Fox& self) {
    if (self.eat_cooldown > 0) {
        // The cooldown counts evaluations of this score, not seconds, so a step delay on its entry
        // would stretch it.
        --self.eat_cooldown;
        return {};
    }
    const auto food = self.get_dropped_food();
    if (!food) {
        return {};
    }
    return {0.7, food->first};
}

pollimar::Score<ObjectRef, bool> lasso_score(Fox& self) {
    const ObjectRef leader = lasso_leader(self);
    if (!leader) {
        return {};
    }
    return {0.6, leader, true};
}

}  // namespace

void register_fox(Ferrowen& package) {
    pollimar::MobDef def = {
        .max_health = 15,
        .armor_groups = {{"fleshy", 100}},
        .damage = 4,
        .speed = 5,
        .tracking_range = 24,
        .despawn_after = 2000,
        .stepheight = 1.1,
        .max_fall = 3,
        .hitbox = {0.35, 0.7},
        .mesh = "ferrowen_fox.b3d",
        .visual_size = {10, 10, 10},
        .textures = {"ferrowen_fox_1.png"},
        .animations = {{"stand", clip(1, 39, 10)}, {"walk", clip(41, 59, 30)}, {"run", clip(41, 59, 45)}},
        .makes_footstep_sound = true,
        .follow = {"ferrowen:rat_raw", "ferrowen:mutton_raw", "ferrowen:beef_raw", "ferrowen:porkchop_raw",
                   "ferrowen:poultry_raw"},
        .utility_stack =
            {
                wander_entry(wander_skittish, delay),
                swim_to_land_entry(0.3, delay),
                pollimar::scored<Fox>(attack_target, hunt_score),
                pollimar::scored<Fox>(flee_from_target, flee_score),
                pollimar::scored<Fox>(walk_to_food, food_score),
                pollimar::scored<Fox>(follow_player, lasso_score),
                breed_entry(0.7, delay),
            },
    };
    AnimalDef animal = {
        .head_data =
            HeadData{.offset = {0, 0.18, 0}, .pitch_correction = -67, .pivot_h = 0.65, .pivot_v = 0.65},
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
    };
    package.register_animal<Fox>("ferrowen:fox", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:fox", "d0602d", "c9c9c9");
}

}  // namespace tessalune::ferrowen
