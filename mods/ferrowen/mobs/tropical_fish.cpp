/*
 * Registers one fish with three coats, of which the third swaps in another mesh. It has one entry
 * for wandering in a school and one for flopping out of liquid, and three further names are
 * aliased to it.
 */
#include "mods/ferrowen/mobs/wild.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
/// The angelfish's coat, which has a body of its own.
constexpr int angelfish = 3;

class TropicalFish : public WildAnimal {
public:
    using WildAnimal::WildAnimal;

    void activate_func(const Value& state, double seconds_away) override {
        WildAnimal::activate_func(state, seconds_away);
        // The coat number counts from 1 in the textures list, so 3 is ferrowen_angelfish.png; the
        // first two keep the clownfish mesh from the definition. Reordering that list means
        // changing the constant too.
        if (texture_no == angelfish) {
            properties.edit().mesh = "ferrowen_angelfish.b3d";
        }
    }

    void step_func() override {
        step_timers();
        do_growth(60);
        update_lasso();
    }

    void on_rightclick(Actor& clicker) override { set_nametag(clicker); }
};

/// Out of water it flops, and each second there hurts it.
double flop_score(TropicalFish& self) {
    if (self.in_liquid) {
        return 0;
    }
    // The harm is done while scoring, not in flop itself, so how often the fish is hurt depends on
    // how often this function is asked.
    self.hurt(1);
    return 1;
}

}  // namespace

void register_tropical_fish(Ferrowen& package) {
    pollimar::MobDef def = {
        .max_health = 5,
        .armor_groups = {{"fleshy", 150}},
        .max_breath = 0,
        .damage = 0,
        .speed = 2,
        .turn_rate = 8,
        .tracking_range = 6,
        .despawn_after = 2500,
        .stepheight = 0.1,
        .max_fall = 0,
        .bouyancy_multiplier = 0,
        .hitbox = {0.15, 0.3},
        .mesh = "ferrowen_clownfish.b3d",
        .visual_size = {7, 7, 7},
        .textures = {"ferrowen_clownfish.png", "ferrowen_blue_tang.png", "ferrowen_angelfish.png"},
        .animations = {{"swim", clip(1, 20, 20)}, {"flop", clip(30, 40, 20)}},
        .makes_footstep_sound = false,
        .utility_stack =
            {
                wander_entry(aquatic_wander_school, delay),
                pollimar::scored<TropicalFish>(flop, flop_score, delay),
            },
    };
    AnimalDef animal = {
        .catch_with_net = true,
        .catch_with_lasso = false,
    };
    package.register_animal<TropicalFish>("ferrowen:tropical_fish", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:tropical_fish", "e28821", "f6e5d2");
    // The aliases come after the registration, so the name they lead to is already registered.
    // They carry no coat: ferrowen:blue_tang leads to the same mob as the others.
    for (const char* old_name : {"ferrowen:clownfish", "ferrowen:blue_tang", "ferrowen:angelfish"}) {
        package.alias_mob(old_name, "ferrowen:tropical_fish");
    }
}

}  // namespace tessalune::ferrowen
