/*
 * Registers an owl that roosts over leaves by day, hunts rats and birds and picks up dropped raw
 * rat. Its home position ties the parts together: `get_home_pos` chooses it, activation and eating
 * renew it, and the roost score and the `is_home` test measure against it. The score functions
 * return a number, with a target where one is needed, for pollimar to weigh.
 */
#include "mods/ferrowen/mobs/wild.h"

namespace tessalune::ferrowen {
namespace {

constexpr int roost_reach = 16;

class Owl : public Flier {
public:
    using Flier::Flier;

    void activate_func(const Value& state, double seconds_away) override {
        Flier::activate_func(state, seconds_away);
        // The base class runs first, and then the home is checked. A missing home, or one where a
        // solid node now stands, is replaced.
        if (!home_position || nodes.is_walkable(*home_position)) {
            get_home_pos();
        }
    }

    void step_func() override {
        step_timers();
        do_growth(60);
        update_lasso();
        rotate_to_pitch();
        // Set back at every step, so a speed changed by a behavior does not last.
        speed = 5;
    }

    void on_rightclick(Actor& clicker) override {
        if (feed(clicker, false, false) == true) {
            return;
        }
        set_nametag(clicker);
    }

    void on_eat_drop() override {
        protect_from_despawn();
        // The owl moves its home to the leaves nearest to where it ate.
        get_home_pos();
    }

    /// Over the nearest leaves with air above them.
    void get_home_pos() {
        const Vec3 pos = position();
        std::optional<Pos> best;
        double best_distance = 0;
        for (const Pos leaves :
             world.find_nodes_under_air(Area::around(pos.rounded(), roost_reach), "group:leaves")) {
            const double dist = distance(pos, leaves.center());
            // The strict comparison keeps the first of several equally near leaves. If none lie
            // within 16 nodes, the old home stays as it was.
            if (!best || dist < best_distance) {
                best = leaves;
                best_distance = dist;
            }
        }
        if (best) {
            set_home(best->above().center());
        }
    }

protected:
    // Agrees with the check on activation: a home is good as long as its node can be flown into.
    bool home_holds(Node home) const override { return !home.def().walkable; }
};

double roost_score(Owl& self) {
    const ObjectRef player = self.get_nearby_player();
    // A player closer than 3 nodes keeps the owl from settling.
    if (player && distance(self.position(), player->position()) < 3) {
        return 0;
    }
    // Roosting needs daylight and a home less than 8 nodes away. Its 0.6 lies above hunting at 0.4
    // and below dropped food at 0.7.
    return self.package.is_day && self.home_position && distance(self.position(), *self.home_position) < 8
               ? 0.6
               : 0.0;
}

pollimar::Score<ObjectRef> food_score(Owl& self) {
    if (self.eat_cooldown > 0) {
        // Counts evaluations of this score, not seconds.
        --self.eat_cooldown;
        return {};
    }
    const auto food = self.get_dropped_food("ferrowen:rat_raw");
    if (!food) {
        return {};
    }
    return {0.7, food->first};
}

pollimar::Score<ObjectRef> hunt_score(Owl& self) {
    const ObjectRef prey = self.get_nearby_object({"ferrowen:rat", "ferrowen:bird"});
    if (!prey || !pollimar::is_alive(prey)) {
        return {};
    }
    return {0.4, prey};
}

}  // namespace

void register_owl(Ferrowen& package) {
    pollimar::MobDef def = {
        .max_health = 10,
        .armor_groups = {{"fleshy", 100}},
        .damage = 2,
        .speed = 5,
        .turn_rate = 4,
        .tracking_range = 32,
        .despawn_after = 1000,
        .stepheight = 1.1,
        .max_fall = 0,
        .hitbox = {0.15, 0.3},
        .mesh = "ferrowen_owl.b3d",
        .visual_size = {10, 10, 10},
        .textures = {"ferrowen_owl.png"},
        .animations = {{"stand", clip(1, 60, 20)},
                       {"fly", clip(71, 89, 30)},
                       {"glide", Animation{.frames = {101, 119}, .speed = 20, .blend = 0.2, .loop = true}},
                       {"fly_punch",
                        Animation{.frames = {131, 149}, .speed = 20, .blend = 0.1, .loop = false}},
                       {"eat", Animation{.frames = {161, 179}, .speed = 20, .blend = 0.1, .loop = false}}},
        .makes_footstep_sound = true,
        .follow = {"ferrowen:rat_raw"},
        .utility_stack =
            {
                wander_entry(aerial_wander, 0.25),
                pollimar::scored<Owl>(fly_to_roost, roost_score),
                pollimar::scored<Owl>(fly_to_food, food_score),
                pollimar::scored<Owl>(glide_attack_target, hunt_score),
            },
    };
    AnimalDef animal = {
        .catch_with_net = true,
        .catch_with_lasso = false,
        .wander_action = wander_alone,
    };
    // The lambda's reference binds to the world itself and not to this local name, so it remains
    // valid after the function returns.
    const World& world = package.world;
    animal.is_home = [&world](Vec3 pos, Vec3 home) {
        // The owl must be within half a node sideways. An owl 0.5 below its home is there and one
        // 1.0 below is not, unless the home node is leaves, where height does not count.
        return std::abs(pos.x - home.x) < 0.5 && std::abs(pos.z - home.z) < 0.5 &&
               (std::abs(pos.y - home.y) < 0.75 || world.node(home).group("leaves") > 0);
    };
    package.register_animal<Owl>("ferrowen:owl", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:owl", "412918", "735b46");
}

}  // namespace tessalune::ferrowen
