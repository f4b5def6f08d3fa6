/*
 * Builds a pet whose behaviour hangs on how far it trusts each player. Trust is kept by player
 * name, rises with feeding, falls with punches, and is written to memory when it changes so that
 * activation can restore it. Clicks and punches change trust and orders, and the score functions
 * read them to choose whether the cat follows, sits, plays or pesters. Several scores also return
 * the player or prey that their action is to work on.
 */
#include "mods/ferrowen/gear.h"
#include "mods/ferrowen/mobs/farm.h"
#include "mods/ferrowen/mobs/pet.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
constexpr std::string_view cat_toy = "ferrowen:cat_toy";
/// Feeding raises a player's trust this far, once a minute.
constexpr double most_fed_trust = 10;
// Feeding starts this wait, and play_score gives nothing until it has run out.
constexpr double trust_cooldown_seconds = 60;
/// Seconds between purrs and meows.
constexpr int sound_cooldown = 3;
/// Above this trust the cat takes orders at all, above the next it follows on order, from the third it sits
/// on order, and above the last it pesters its owner.
constexpr double obeys = 5, follows = 4, sits = 5, pesters = 3;
// At trust 4 this gives a gain of 0.6, and at trust 10 a gain of 1.5.
constexpr double purr_gain_per_trust = 0.15;

class Cat : public Pet {
public:
    using Pet::Pet;

    void activate_func(const Value& /*state*/, double /*seconds_away*/) override {
        wake_up();
        interact_sound_cooldown = 0;
        trust_cooldown = recall("trust_cooldown").number_or(0);
        // The map is emptied first, so that it holds just the stored names. An entry that is not a
        // number counts as 0.
        trust.clear();
        for (const auto& [name, count] : recall("trust").entries()) {
            trust[name] = count.number_or(0);
        }
    }

    void step_func() override {
        Pet::step_func();
        random_sound();
        // The timer is asked even when no wait is running, and the count stops at 0.
        if (timer(1) && interact_sound_cooldown > 0) {
            --interact_sound_cooldown;
        }
    }

    void on_rightclick(Actor& clicker) override {
        // A click with the net is left alone, so it neither feeds, names nor orders the cat.
        if (clicker.wielded_item().name() == net_item) {
            return;
        }
        const std::string name = clicker.player_name();
        // Read before feeding; the rest of the click works with this value.
        const double trusted = trust_of(name);
        if (feed(clicker, true, true) == true) {
            // Trust goes from 9 to 10 and then stops. A cat fed too soon or already at the top
            // still takes the food, and the click ends there.
            if (trust_cooldown <= 0 && trusted < most_fed_trust) {
                trust[name] = trusted + 1;
                trust_cooldown = trust_cooldown_seconds;
                memorize("trust_cooldown", trust_cooldown);
                remember_trust();
                const Vec3 middle = position().offset(0, height / 2, 0);
                package.particle_spawner(middle, "pollimar_particle_green.png", "float",
                                         middle.offset(-1, -1, -1), middle.offset(1, 1, 1));
            }
            return;
        }
        if (set_nametag(clicker)) {
            return;
        }
        // A player who clicks for the first time gets an entry of 0, which is stored at once.
        if (!trust.contains(name)) {
            trust[name] = 0;
            remember_trust();
        }
        const bool sneaks = clicker.controls().sneak;
        if (sneaks && interact_sound_cooldown <= 0) {
            interact_sound_cooldown = sound_cooldown;
            purr(purr_gain_per_trust * trusted);
        }
        Player* player = clicker.as_player();
        // From here on only the owner counts, and only as a real player, since change_order needs
        // one.
        if (owner.empty() || name != owner || !player) {
            return;
        }
        // Trust of exactly 5 is not enough. An owner who sneaks has just set the sound wait by the
        // purr above, so the refusal adds no meow on top of it.
        if (trusted <= obeys) {
            if (interact_sound_cooldown <= 0) {
                interact_sound_cooldown = sound_cooldown;
                play_sound("random");
            }
            return;
        }
        if (sneaks) {
            change_order(*player);
        }
    }

    bool on_punch(const Punch& hit) override {
        basic_punch_func(hit);
        initiate_utility(flee_from_target(hit.puncher.ref()));
        // A score of 1 lies above all those in the cat's stack, the highest of which is 0.8 for
        // breeding.
        set_utility_score(1);
        if (hit.puncher.is_player()) {
            const std::string name = hit.puncher.player_name();
            const auto found = trust.find(name);
            // A known player loses 1, with no lower bound, so trust can go below 0. One not known
            // yet is entered at 0.
            trust[name] = found == trust.end() ? 0 : found->second - 1;
            remember_trust();
        }
        const Vec3 spot = position().offset(0, 0.5, 0);
        package.particle_spawner(spot, "pollimar_particle_red.png", "float", spot.offset(-1, -1, -1),
                                 spot.offset(1, 1, 1));
        return true;
    }

    // Looks the name up without adding it, so asking about a stranger leaves the map as it is.
    double trust_of(std::string_view name) const {
        const auto found = trust.find(name);
        return found == trust.end() ? 0 : found->second;
    }
    double owner_trust() const { return owner.empty() ? 0 : trust_of(owner); }
    // Empty when the cat has no owner or the owner is not among the players, so callers must test
    // it before use.
    ObjectRef online_owner() const {
        const Player* player = owner.empty() ? nullptr : package.players.find(owner);
        return player ? player->ref() : ObjectRef{};
    }

    /// Whole seconds before the next purr or meow.
    int interact_sound_cooldown = 0;

private:
    // The sound is played directly because its gain depends on trust; only the name and the
    // hearing distance come from the definition.
    void purr(double gain) {
        const auto found = def.sounds.find("purr");
        if (found == def.sounds.end()) {
            return;
        }
        effects.play_sound({found->second.name, gain},
                           {.object = id(), .max_hear_distance = found->second.distance});
    }
};

pollimar::Score<ObjectRef> bother_score(Cat& self) {
    // The draw comes first, so 23 times out of 24 the owner is not even looked up.
    if (!self.random.one_in(24)) {
        return {};
    }
    const ObjectRef owner = self.online_owner();
    if (!owner || self.owner_trust() <= pesters ||
        distance(owner->position(), self.position()) >= self.tracking_range) {
        return {};
    }
    return {0.2, owner};
}

pollimar::Score<ObjectRef> play_score(Cat& self) {
    const ObjectRef owner = self.online_owner();
    // The owner must hold the toy, and no wait from a recent feeding may be running.
    if (self.trust_cooldown > 0 || !owner || owner->wielded_item().name() != cat_toy) {
        return {};
    }
    return {0.6, owner};
}

pollimar::Score<ObjectRef, bool> follow_score(Cat& self) {
    const ObjectRef holder = self.lasso_holder();
    ObjectRef owner_player;
    // An order can be changed only above trust 5 but is followed above 4. A cat told to follow
    // therefore still does so when its trust has dropped to 5, and stops at 4.
    if (self.order == "follow" && self.owner_trust() > follows) {
        owner_player = self.online_owner();
    }
    const bool force = holder || owner_player;
    // The owner whose order it follows comes first, then the holder of the lasso, and last any
    // player nearby. The flag handed on is true for the first two.
    const ObjectRef player = owner_player ? owner_player : holder ? holder : self.get_nearby_player();
    if (!player || !self.follow_wielded_item(*player)) {
        return {};
    }
    return {0.6, player, force};
}

pollimar::Score<ObjectRef> hunt_score(Cat& self) {
    // A dead target is dropped first, so that the search for a rat can take its place in the same
    // call.
    if (self.target && !pollimar::is_alive(self.target)) {
        self.target = {};
    }
    const ObjectRef prey = self.target ? self.target : self.get_nearby_object({"ferrowen:rat"});
    if (!prey || !pollimar::is_alive(prey) || !self.is_pos_safe(prey->position())) {
        return {};
    }
    // Hunting ranks above following and playing at 0.6, and below breeding at 0.8.
    return {0.7, prey};
}

}  // namespace

void register_cat(Ferrowen& package) {
    pollimar::Textures coats;
    // Nine numbered coats, 1 to 9, then the two named ones below, make eleven.
    for (int coat = 1; coat <= 9; ++coat) {
        coats.emplace_back(fmt::format("ferrowen_cat_{}.png", coat));
    }
    coats.emplace_back("ferrowen_cat_ash.png");
    coats.emplace_back("ferrowen_cat_birch.png");
    pollimar::MobDef def = {
        .max_health = 10,
        .armor_groups = {{"fleshy", 200}},
        .damage = 1,
        .speed = 5,
        .turn_rate = 9,
        .tracking_range = 24,
        .despawn_after = 2000,
        .stepheight = 1.1,
        .hitbox = {0.2, 0.4},
        .mesh = "ferrowen_cat.b3d",
        .visual_size = {10, 10, 10},
        .textures = coats,
        .animations = {{"stand", clip(1, 39, 10)},
                       {"walk", clip(41, 59, 20)},
                       {"run", clip(42, 59, 30)},
                       {"sit", clip(81, 99, 10)},
                       {"play", {.frames = {61, 79}, .speed = 30, .blend = 0.3, .loop = false}},
                       {"smack", {.frames = {101, 119}, .speed = 40, .blend = 0.1, .loop = true}}},
        .makes_footstep_sound = true,
        .sounds = {{"random", sound("ferrowen_cat_idle", 0.25)},
                   {"purr", sound("ferrowen_cat_purr", 0.6)},
                   {"hurt", sound("ferrowen_cat_hurt", 0.25)},
                   {"death", sound("ferrowen_cat_hurt", 0.25)}},
        .follow = {"ferrowen:poultry_raw"},
        .utility_stack =
            {
                wander_entry(wander_skittish, delay),
                swim_to_land_entry(0.3, delay),
                pollimar::scored<Cat>(
                    destroy_nearby_vessel, [](Cat& self) { return self.random.one_in(24) ? 0.2 : 0.0; },
                    delay),
                pollimar::scored<Cat>(bother_player, bother_score, delay),
                pollimar::scored<Cat>(
                    stay,
                    [](Cat& self) { return self.owner_trust() >= sits && self.order == "sit" ? 0.5 : 0.0; },
                    delay),
                pollimar::scored<Cat>(play_with_player, play_score, delay),
                pollimar::scored<Cat>(follow_player, follow_score),
                pollimar::scored<Cat>(attack_target, hunt_score),
                breed_entry(0.8, delay),
            },
    };
    // This must come before the registration, which moves the definition away.
    if (package.content.find_item("ethereal:fish_raw")) {
        def.follow = {"ethereal:fish_raw", "ferrowen:poultry_raw"};
    }
    AnimalDef animal = {
        .head_data =
            HeadData{.offset = {0, 0.18, 0}, .pitch_correction = -20, .pivot_h = 0.65, .pivot_v = 0.65},
        .catch_with_net = true,
        .catch_with_lasso = true,
    };
    package.register_animal<Cat>("ferrowen:cat", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:cat", "db9764", "cf8d5a");
}

}  // namespace tessalune::ferrowen
