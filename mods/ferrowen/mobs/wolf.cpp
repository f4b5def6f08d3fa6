/*
 * Registers the wolf and decides whom it follows and whom it fights. Feeding, naming and orders
 * arrive through on_rightclick, while on_punch records player enemies and sets the target that
 * attack_score reads. Following and attacking both depend on the order kept by Pet. The enemies
 * are memorized after a punch and on unloading, and recalled on waking.
 */
#include "mods/ferrowen/gear.h"
#include "mods/ferrowen/mobs/farm.h"
#include "mods/ferrowen/mobs/pet.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
/// The players who hurt it most lately, oldest first.
constexpr std::size_t most_enemies = 15;

class Wolf : public Pet {
public:
    using Pet::Pet;

    void activate_func(const Value& /*state*/, double /*seconds_away*/) override {
        wake_up();
        enemies.clear();
        for (const Value& name : recall("enemies").items()) {
            if (const std::optional<std::string> text = name.text()) {
                enemies.push_back(*text);
            }
        }
    }

    void deactivate_func() override {
        Pet::deactivate_func();
        if (!enemies.empty()) {
            // Each unloading forgives the oldest enemy: a list of A and B becomes B, and one more
            // unloading empties it.
            enemies.erase(enemies.begin());
            remember_enemies();
        }
    }

    void on_rightclick(Actor& clicker) override {
        if (!clicker.is_player()) {
            return;
        }
        // An enemy gets false for both of feed's flags; the same player counts as passive again
        // once their name has left the list.
        const bool passive = !is_enemy(clicker.player_name());
        if (feed(clicker, passive, passive) == true || set_nametag(clicker)) {
            return;
        }
        if (Player* player = clicker.as_player();
            player && player->player_name() == owner && player->controls().sneak) {
            change_order(*player);
        }
    }

    bool on_punch(const Punch& hit) override {
        basic_punch_func(hit);
        if (hit.puncher.is_player()) {
            const std::string name = hit.puncher.player_name();
            // The owner's punch still goes through basic_punch_func, but makes them neither an
            // enemy nor the target.
            if (name == owner) {
                return true;
            }
            // A name may stand twice: each punch pushes out the oldest entry.
            if (!is_enemy(name)) {
                enemies.push_back(name);
                // The sixteenth name goes in first and the oldest then goes out, which keeps the
                // list at 15.
                if (enemies.size() > most_enemies) {
                    enemies.erase(enemies.begin());
                }
            } else {
                // The name was found by is_enemy, so the list is not empty and its first entry can
                // be erased.
                enemies.erase(enemies.begin());
                enemies.push_back(name);
            }
            remember_enemies();
        }
        target = hit.puncher.ref();
        return true;
    }

    bool is_enemy(const std::string& name) const { return std::ranges::find(enemies, name) != enemies.end(); }

    /// Whether the target is another pet of its owner.
    bool is_friend(const ObjectRef& other) const {
        const auto* pet = other.as<Animal>();
        // Animals without an owner hold an empty name, so without the empty test two untamed ones
        // would count as friends.
        return pet && !owner.empty() && pet->owner == owner;
    }

    std::vector<std::string> enemies;

private:
    void remember_enemies() {
        Value list = Value::list();
        for (const std::string& name : enemies) {
            list.push(name);
        }
        memorize("enemies", std::move(list));
    }
};

pollimar::Score<ObjectRef> attack_score(Wolf& self) {
    // Wander is also the order of a wolf that was never given one, so untamed wolves pass here,
    // while sitting and following ones get no attack score.
    if (self.order != "wander") {
        return {};
    }
    // A dead target is cleared so that the search for sheep can start again.
    if (self.target && !pollimar::is_alive(self.target)) {
        self.target = {};
    }
    ObjectRef prey = self.target;
    if (!prey) {
        prey = self.get_nearby_object({"ferrowen:sheep"});
    }
    if (!prey || !pollimar::is_alive(prey) || self.is_friend(prey)) {
        return {};
    }
    return {0.4, prey};
}

pollimar::Score<ObjectRef, bool> follow_score(Wolf& self) {
    const ObjectRef holder = self.lasso_holder();
    ObjectRef owner_player;
    if (self.order == "follow") {
        if (const Player* owner = self.package.players.find(self.owner)) {
            owner_player = owner->ref();
        }
    }
    const bool force = holder || owner_player;
    // The owner comes before the lasso holder, and a player nearby counts only without either, and
    // only while wielding something it follows. If the owner is not online, a follow order falls
    // through to the other two.
    const ObjectRef player = owner_player ? owner_player : holder ? holder : self.get_nearby_player();
    if (!player || (!force && !self.follow_wielded_item(*player))) {
        return {};
    }
    return {0.6, player, force};
}

}  // namespace

void register_wolf(Ferrowen& package) {
    // The entry for stay scores 0.5 only under the order sit, the number that change_order also
    // sets; a lasso holder or food in a nearby player's hand gives following 0.6.
    pollimar::MobDef def = {
        .max_health = 25,
        .armor_groups = {{"fleshy", 100}},
        .damage = 4,
        .speed = 5,
        .tracking_range = 24,
        .despawn_after = 2000,
        .stepheight = 1.1,
        .max_fall = 3,
        .hitbox = {0.35, 0.7},
        .mesh = "ferrowen_wolf.b3d",
        .visual_size = {10, 10, 10},
        .textures = {"ferrowen_wolf_1.png", "ferrowen_wolf_2.png", "ferrowen_wolf_3.png",
                     "ferrowen_wolf_4.png"},
        .animations = {{"stand", clip(1, 39, 10)},
                       {"walk", clip(41, 59, 30)},
                       {"run", clip(41, 59, 45)},
                       {"sit", clip(61, 79, 20)}},
        .makes_footstep_sound = true,
        .follow = {"ferrowen:mutton_raw", "ferrowen:beef_raw", "ferrowen:porkchop_raw",
                   "ferrowen:poultry_raw"},
        .utility_stack =
            {
                wander_entry(wander_skittish, delay),
                swim_to_land_entry(0.3, delay),
                pollimar::scored<Wolf>(attack_target, attack_score),
                pollimar::scored<Wolf>(
                    stay, [](Wolf& self) { return self.order == "sit" ? 0.5 : 0.0; }, delay),
                pollimar::scored<Wolf>(follow_player, follow_score),
                breed_entry(0.7, delay),
            },
    };
    // The whole list is replaced, so the meats are named again; this has to happen before def is
    // moved into the package.
    if (package.content.find_item("bonemeal:bone")) {
        def.follow = {"bonemeal:bone", "ferrowen:beef_raw", "ferrowen:porkchop_raw", "ferrowen:mutton_raw",
                      "ferrowen:poultry_raw"};
    }
    AnimalDef animal = {
        .head_data =
            HeadData{.offset = {0, 0.33, 0}, .pitch_correction = -67, .pivot_h = 0.65, .pivot_v = 0.65},
        .catch_with_net = true,
        .catch_with_lasso = true,
        .assist_owner = true,
    };
    package.register_animal<Wolf>("ferrowen:wolf", std::move(def), std::move(animal));
    package.framework.spawning.register_spawn_egg("ferrowen:wolf", "a19678", "231b13");
}

}  // namespace tessalune::ferrowen
