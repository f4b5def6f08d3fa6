/*
 * Registers a frog that hatches as a tadpole, catches insects, breeds in water and flees players
 * it does not trust. Trust is counted per player name, raised by feeding, reset by a punch and
 * remembered with the animal. `fear` turns distance and trust into one number and, on the way,
 * picks the `target` that the flee and leap scores pass on or test. Whether the frog is in liquid
 * decides which of the scores apply.
 */
#include "mods/ferrowen/mobs/wild.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
// At a tenth of a node per pose, 15 poses cover 1.5 nodes, which is the value of `reach`; a longer
// reach needs more poses.
constexpr int tongue_poses = 15;
/// How far it sees insects and water, on each axis.
constexpr double reach = 1.5;
/// Beyond so many nodes, less its trust, it lets a player be.
constexpr double wariness = 10;
constexpr std::string_view tadpole_mesh = "ferrowen_tadpole.b3d";

class Frog : public WildAnimal {
public:
    using WildAnimal::WildAnimal;

    void step_func() override {
        step_timers();
        head_tracking();
        do_growth(60);
        update_lasso();
        // The interval is drawn afresh at every step, which keeps the calls irregular.
        if (timer(random.integer(5, 15))) {
            play_sound("random");
        }
        // No growth scale counts as fully grown. Comparing the mesh first means the properties are
        // edited once and not at every step. The flop score below uses the same 0.6 to tell a
        // tadpole.
        if (growth_scale.value_or(1) <= 0.6 && properties->mesh != tadpole_mesh) {
            properties.edit().mesh = tadpole_mesh;
        }
    }

    bool on_punch(const Punch& hit) override {
        basic_punch_func(hit);
        if (hit.puncher.is_player()) {
            // The entry is set to zero and not erased, and stored at once, so the lost trust is
            // remembered too.
            trust[hit.puncher.player_name()] = 0;
            remember_trust();
        }
        return true;
    }

    void on_rightclick(Actor& clicker) override {
        if (feed(clicker, false, true) == true) {
            add_trust(clicker);
            return;
        }
        set_nametag(clicker);
    }

    /// How much the player it last noticed frightens it: 0 for none.
    double fear() {
        // The target is kept between calls, and the nearest player is looked up only when there is
        // none. A removed target has to go first, or its position would be read below.
        if (target && target->is_removed()) {
            target = {};
        }
        if (!target) {
            target = get_nearby_player();
        }
        if (!target) {
            return 0;
        }
        double known = 0;
        if (target->is_player()) {
            const auto found = trust.find(target->player_name());
            known = found == trust.end() ? 0 : found->second;
        }
        // A stranger 4 nodes away gives (10 - 4) * 0.1 = 0.6; with a trust of 3 the same player
        // gives 0.3. The result goes below zero once distance and trust add up to more than 10, so
        // a trust of 10 ends the fear at any distance.
        return (wariness - (distance(position(), target->position()) + known)) * 0.1;
    }

private:
    void remember_trust() {
        // The whole table is rewritten under one key, so players who did not change have to be
        // included.
        Value table = Value::map();
        for (const auto& [name, count] : trust) {
            table.set(name, count);
        }
        memorize("trust", std::move(table));
    }
};

pollimar::Score<Vec3> bug_score(Frog& self) {
    // The roll comes before the node search, so only about one evaluation in twelve pays for it.
    if (!self.random.one_in(12) || self.def.follow.empty()) {
        return {};
    }
    const std::vector<Pos> bugs = nodes_within(self, reach, self.def.follow);
    if (bugs.empty()) {
        return {};
    }
    // This is the first insect in the list, which need not be the nearest.
    return {0.3, bugs.front().center()};
}

pollimar::Score<ObjectRef> flee_score(Frog& self) {
    if (self.in_liquid) {
        return {};
    }
    // `fear` must run before `target` is read, as it may fill or clear it.
    const double fear = self.fear();
    if (fear <= 0) {
        return {};
    }
    return {fear, self.target};
}

pollimar::Score<Vec3, std::optional<double>> leap_score(Frog& self) {
    if (self.in_liquid) {
        return {};
    }
    const std::vector<Pos> water = nodes_within(self, reach, "group:water");
    // No player is looked up here: the leap depends on a target that an earlier call of `fear` has
    // set.
    if (water.empty() || !self.target || !self.target->is_player()) {
        return {};
    }
    // The score equals that of fleeing, so a frog on land with water in reach has two answers to
    // the same fright.
    return {self.fear(), water.front().center(), std::nullopt};
}

decltype(pollimar::MobDef::animations) animations() {
    decltype(pollimar::MobDef::animations) clips = {{"stand", clip(1, 40, 10)},
                                                    {"float", clip(90, 90, 1)},
                                                    {"swim", clip(90, 110, 50)},
                                                    {"walk", clip(50, 80, 50)},
                                                    {"run", clip(50, 80, 60)}};
    // The tongue reaches a tenth of a node further with each pose.
    for (int pose = 1; pose <= tongue_poses; ++pose) {
        // Start and end are the same frame, so each clip is a still: pose 1 holds frame 121 and
        // pose 15 frame 135.
        const double frame = 120 + pose;
        clips.emplace(fmt::format("tongue_{}", pose),
                      Animation{.frames = {frame, frame}, .speed = 1, .blend = 0.3, .loop = false});
    }
    return clips;
}

}  // namespace

void register_frog(Ferrowen& package) {
    pollimar::MobDef def = {
        .max_health = 5,
        .armor_groups = {{"fleshy", 200}},
        // It breathes through its skin: the rule puts it in the water beside the bank, and a frog that held
        // its breath there would drown within a minute, as it swims low in the water and does not go ashore.
        .max_breath = 0,
        .damage = 0,
        .speed = 4,
        .turn_rate = 10,
        .tracking_range = 16,
        .despawn_after = 2500,
        .stepheight = 1.1,
        .max_fall = 0,
        .bouyancy_multiplier = 0,
        .hydrodynamics_multiplier = 0.3,
        .hitbox = {0.15, 0.3},
        .mesh = "ferrowen_frog.b3d",
        .visual_size = {7, 7, 7},
        .textures = {"ferrowen_frog_1.png", "ferrowen_frog_2.png"},
        .animations = animations(),
        .makes_footstep_sound = true,
        .sounds = {{"random", {.name = "ferrowen_frog", .gain = 0.5, .distance = 32}}},
        .follow = {"butterflies:butterfly_red", "butterflies:butterfly_white",
                   "butterflies:butterfly_violet"},
        .utility_stack =
            {
                wander_entry(wander, delay),
                pollimar::scored<Animal>(
                    aquatic_wander, [](Animal& self) { return self.in_liquid ? 0.2 : 0.0; }, delay),
                pollimar::scored<Frog>(eat_bug, bug_score),
                pollimar::scored<Animal>(
                    breed,
                    [](Animal& self) {
                        // The mate is looked up last, only for a frog that is ready to breed and
                        // already in the water.
                        return self.breeding && self.in_liquid && self.get_nearby_mate() ? 1.0 : 0.0;
                    },
                    delay),
                pollimar::scored<Animal>(
                    flop,
                    [](Animal& self) {
                        // A tadpole on land scores 1.0, which fear reaches only for an untrusted
                        // player at distance 0.
                        return !self.in_liquid && self.growth_scale.value_or(1) <= 0.6 ? 1.0 : 0.0;
                    },
                    delay),
                pollimar::scored<Frog>(flee_from_target, flee_score),
                pollimar::scored<Frog>(run_to_pos, leap_score),
            },
    };
    AnimalDef animal = {
        .child_textures = {"ferrowen_tadpole.png"},
        .head_data =
            HeadData{.offset = {0, 0.43, 0}, .pitch_correction = -15, .pivot_h = 0.3, .pivot_v = 0.3},
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
    };
    package.register_animal<Frog>("ferrowen:frog", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:frog", "67942e", "294811");
}

}  // namespace tessalune::ferrowen
