/*
 * Runs a song bird that switches between walking and flying, sings by day and roosts near a nest
 * by night. Activation looks for a lit nest if the bird has no home, and the singing timer later
 * flips is_landed and replaces a lost nest. That flag steers the rest: it sets the speed and
 * decides whether the stack scores flight or landing. Registration also starts the periodic
 * removal of nests, which is what makes the search for another one necessary.
 */
#include "mods/ferrowen/mobs/wild.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
constexpr std::string_view nest = "ferrowen:nest_song_bird";
/// How far from a new bird a nest may be, and how far above or below a lost nest another.
constexpr int nest_reach = 4, column_reach = 12;
constexpr double nest_cleanup_seconds = 900;

class Bird : public Flier {
public:
    using Flier::Flier;

    void activate_func(const Value& state, double seconds_away) override {
        // The base class goes first, so that a home it has set is kept and the search below is
        // skipped.
        Flier::activate_func(state, seconds_away);
        if (home_position) {
            return;
        }
        const std::vector<Pos> nests =
            world.find_nodes_under_air(Area::around(position().rounded(), nest_reach), std::string(nest));
        // Only the first nest found is considered. It must get some natural light, and a light
        // that cannot be read counts as dark.
        if (!nests.empty() && world.natural_light(nests.front()).value_or(0) > 0) {
            set_home(nests.front().center());
        }
    }

    void step_func() override {
        step_timers();
        do_growth(60);
        update_lasso();
        rotate_to_pitch();
        // The period is drawn anew at each step, so the songs do not come at a fixed beat.
        if (timer(random.integer(6, 12))) {
            sing();
        }
        // A bird that has chosen to land keeps its flying speed until it touches the ground.
        speed = is_landed && touching_ground ? 1 : 4;
    }

    void on_rightclick(Actor& clicker) override {
        if (feed(clicker, false, false) == true) {
            return;
        }
        set_nametag(clicker);
    }

    /// Whether it has chosen to walk rather than fly.
    bool is_landed = false;

protected:
    bool home_holds(Node home) const override { return home.is(nest); }

private:
    // Night silences only the song; the choice to land or fly and the check of the nest go on.
    void sing() {
        if (package.is_day) {
            // The numbers follow the order of the textures in register_bird: 1 is the cardinal, 2
            // the eastern blue, and any other the goldfinch.
            play_sound(texture_no == 1 ? "cardinal" : texture_no == 2 ? "eastern_blue" : "goldfinch");
        }
        if (random.one_in(4)) {
            is_landed = !is_landed;
        }
        // A nest that is gone may have a neighbour above or below it.
        if (home_position && !world.node(*home_position).is(nest)) {
            const Pos home = home_position->rounded();
            // The box is one node wide and runs from 12 below the old nest to 12 above it. If no
            // nest is found there, the old home stays and the next song tries again.
            const std::vector<Pos> nests = world.find_nodes_under_air(
                {home.offset(0, -column_reach, 0), home.offset(0, column_reach, 0)}, std::string(nest));
            if (!nests.empty()) {
                set_home(nests.front().center());
            }
        }
    }
};

// Counts only between the choice to land and the touch of the ground, and only while the floor
// sensor reads more than 2.
double land_score(Bird& self) {
    if (!self.is_landed || self.touching_ground || self.in_liquid) {
        return 0;
    }
    return self.sensor_floor(3) > 2 ? 0.3 : 0.0;
}

// A player closer than 3 keeps the bird from roosting, even at night and near its nest.
double roost_score(Bird& self) {
    const ObjectRef player = self.get_nearby_player();
    if (player && distance(self.position(), player->position()) < 3) {
        return 0;
    }
    return !self.package.is_day && self.home_position && distance(self.position(), *self.home_position) < 8
               ? 0.6
               : 0.0;
}

}  // namespace

void register_bird(Ferrowen& package) {
    const auto song = [](std::string name) {
        return pollimar::SoundEntry{.name = std::move(name), .gain = 0.5, .distance = 63};
    };
    // Walking always scores 0.1, so it is the fallback. Flight at 0.2 beats it while the bird is
    // not landed or is in liquid, landing scores 0.3, and roosting tops them with 0.6.
    pollimar::MobDef def = {
        .max_health = 5,
        .armor_groups = {{"fleshy", 200}},
        .damage = 0,
        .speed = 4,
        .turn_rate = 6,
        .tracking_range = 16,
        .despawn_after = 750,
        .stepheight = 1.1,
        .max_fall = 0,
        .max_boids = 12,
        .hitbox = {0.15, 0.3},
        .mesh = "ferrowen_bird.b3d",
        .visual_size = {7, 7, 7},
        .textures = {"ferrowen_bird_cardinal.png", "ferrowen_bird_eastern_blue.png",
                     "ferrowen_bird_goldfinch.png"},
        .animations = {{"stand", clip(1, 40, 10)}, {"walk", clip(50, 70, 30)}, {"fly", clip(120, 140, 80)}},
        .makes_footstep_sound = true,
        .sounds = {{"cardinal", song("ferrowen_cardinal")},
                   {"eastern_blue", song("ferrowen_eastern_blue")},
                   {"goldfinch", song("ferrowen_goldfinch")}},
        .utility_stack =
            {
                wander_entry(wander_group, delay),
                pollimar::scored<Bird>(
                    aerial_wander, [](Bird& self) { return !self.is_landed || self.in_liquid ? 0.2 : 0.0; },
                    delay),
                pollimar::scored<Bird>(fly_to_land, land_score),
                pollimar::scored<Bird>(fly_to_roost, roost_score),
            },
    };
    AnimalDef animal = {
        .catch_with_net = true,
        .catch_with_lasso = false,
        .wander_action = wander_with_flock,
    };
    // The definition is moved away here, so the food list has to be filled in the stored one.
    pollimar::MobDef& stored =
        package.register_animal<Bird>("ferrowen:bird", std::move(def), std::move(animal));
    fill_food_on_load(package, stored, is_bird_seed);
    package.framework.spawning.register_spawn_egg("ferrowen:bird", "ae2f2f", "f3ac1c");

    // Nests do not last: the birds move to another in the same column, or make do without.
    package.world.register_periodic_action({
        .label = "ferrowen:nest_cleanup",
        .nodes = std::string(nest),
        .interval = nest_cleanup_seconds,
        .action = [&package](Pos pos, Node /*node*/) { package.world.remove_node(pos); },
    });
}

}  // namespace tessalune::ferrowen
