// What every animal shares: sex, size and looks, growth, feeding, trust, names, riders, head turning and
// the punch. A kind derives from Animal and calls these from its hooks in its own order:
//
//     void Cow::step_func() {
//         step_timers();
//         head_tracking();
//         do_growth(60);
//         random_sound();
//     }
//
// What an animal remembers across unloading is kept with `memorize` under these keys: "gender",
// "growth_scale", "breeding_cooldown", "breeding", "trust", "trust_cooldown", "owner", "nametag",
// "despawn_after", "_despawn", "food", "gotten", "collected", "dye_color", "dye_hex", "color_no",
// "pattern_no", "jump_power", "speed", "max_health", "saddled", "texture_no", "order", "enemies",
// "home_position", "_tp2home", "is_landed", "_lassod_to" and "lasso_origin".
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "mods/pollimar/creature.h"
#include "mods/pollimar/methods.h"

namespace tessalune::ferrowen {

class Animal;
class Ferrowen;

/// The bone that turns toward what the animal looks at.
struct HeadData {
    /// Where the bone is put, as the model has it.
    Vec3 offset;
    /// Degrees added to the head's pitch.
    double pitch_correction = 0;
    /// How far ahead of the animal's position, and how high above it, the head turns.
    double pivot_h = 0.5, pivot_v = 0.5;
    std::string bone = "Head.CTRL";
};

/// How an animal makes one step of a wander. `water` asks a flock's steering to keep out of liquids.
using WanderAction = std::function<void(Animal& self, Vec3 goal, pollimar::MoveOptions options, bool water)>;

/// What an animal's kind adds to its creature definition. Like that, it never changes once start-up is over.
struct AnimalDef {
    /// Adults' looks by sex; either both or neither. Without them adults show the definition's textures.
    pollimar::Textures male_textures, female_textures;
    /// For a size below 0.8.
    pollimar::Textures child_textures;
    /// Without it the head never moves.
    std::optional<HeadData> head_data;
    /// Whether a punch breaks off what it is doing, so that it can run.
    bool flee_puncher = false;
    bool catch_with_net = false, catch_with_lasso = false;
    /// Whether it learns what its owner punches.
    bool assist_owner = false;
    /// Young at each birth.
    int birth_count = 1;
    /// A wander moves with a chance of one in `move_chance`, and idles from 1 to `idle_time` seconds.
    std::optional<int> move_chance, idle_time;
    /// If empty, the wander's own.
    WanderAction wander_action;
    /// What it does once it is home; by default it stands for that long.
    std::function<void(Animal& self, double seconds, std::string animation)> roost_action;
    /// Whether a position is at the home; by default within half a node across and three quarters up.
    std::function<bool(Vec3 pos, Vec3 home)> is_roost;
    /// The kind's own test of the same, which the roost utility takes in place of the default.
    std::function<bool(Vec3 pos, Vec3 home)> is_home;
    /// Node name to what it becomes once eaten.
    std::map<std::string, std::string, std::less<>> consumable_nodes;
};

struct MountParams {
    /// Of the rider on the bone "Torso", in mesh units, and the rotation in degrees.
    Vec3 pos, rot;
};

class Animal : public pollimar::Creature {
public:
    Animal(pollimar::Pollimar& framework, const pollimar::MobDef& def, Ferrowen& package,
           const AnimalDef& animal);

    // Hooks of a kind.

    /// Once per young of a birth; by default a plain young one of the same kind.
    virtual void add_child(Animal& mate);
    /// After it has eaten dropped food.
    virtual void on_eat_drop() {}

    /// Every animal punches alike.
    bool on_punch(const Punch& punch) override;
    /// The cooldowns, which change at every step.
    void memorize_on_save(Value& perm_data) const override;
    /// Starts dying, unless that has begun.
    bool death_func() override;

    // The common operations.

    /// At activation, and again for a newborn once its `growth_scale` is set.
    void initialize_api();
    /// Counts the cooldowns down.
    void step_timers();
    /// One size step each `interval` seconds of active time, up to full size.
    void do_growth(int interval);
    /// Nothing if the clicker holds no food for it; false if a fifth feeding found it ready to breed.
    std::optional<bool> feed(Actor& clicker, bool tame, bool breed);
    void add_trust(const Actor& player, double amount = 1);
    /// True if a name tag with a name was used.
    bool set_nametag(Actor& clicker);
    void protect_from_despawn();
    /// Of its kind and the other sex, and ready to breed.
    ObjectRef get_nearby_mate();
    /// Without params, or for its own rider, the player gets down.
    void mount(Player& player, std::optional<MountParams> params = {});
    /// The punch handler of the animals.
    void punch(const Punch& punch);
    void head_tracking();
    void move_head(double target_yaw, double pitch = 0);
    /// Tilts a flier toward where it is going.
    void rotate_to_pitch();
    void random_sound();

    /// The first node met within 16 times the direction.
    std::optional<Pos> find_collision(Vec3 direction) const;
    void random_drop_item(const std::string& item, int chance);
    /// Within its tracking range: an item lying about that has the text in its name, or else that it
    /// follows.
    std::optional<std::pair<ObjectRef, Vec3>> get_dropped_food(std::optional<std::string> item = {});

    /// The definition's texture lists: of its sex as an adult, and as a child.
    const pollimar::Textures& adult_textures() const;
    /// Shows `nametag` over it.
    void show_nametag();

    std::string owner_name() const override { return owner; }
    ObjectRef current_rider() const override { return rider; }

    // The fields are in the order of their use: what every step reads comes first, from the start of a cache
    // line (see Object).

    alignas(64) Ferrowen& package;
    const AnimalDef& animal;
    /// From 0.7 to 1 in tenths; below 0.8 a child. Set before `initialize_api` for a newborn.
    std::optional<double> growth_scale;
    bool breeding = false;

private:
    /// Whether the head is known to look straight ahead, so that it need not be turned there.
    bool head_at_rest_ = false;

public:
    /// The player who leads it, or the fence it is tied to.
    Value lassod_to;
    double breeding_cooldown = 0, trust_cooldown = 0;
    /// The rope that shows it.
    ObjectRef lasso_ent;
    /// The player whose way it looks.
    ObjectRef head_target;

    /// "male" or "female".
    std::string gender;
    /// Player name to trust, which feeding does not raise above 5.
    std::map<std::string, double, std::less<>> trust;
    /// Feedings since the last fifth.
    int feed_no = 0;
    std::string owner;
    std::string nametag;
    double food = 0;
    bool gotten = false;
    /// Whether its product (milk, wool) has been taken since it last ate turf.
    bool collected = false;

    ObjectRef rider;
    /// Whoever punched it last, until it has fled.
    ObjectRef puncher;
    /// What it attacks.
    ObjectRef target;
    /// What its owner punched last.
    ObjectRef owner_target;
    /// Seconds before the next bite.
    double punch_cooldown = 0;
    /// Scorings during which it leaves dropped food alone.
    int eat_cooldown = 0;
    /// "wander", "follow" or "sit".
    std::string order = "wander";
    /// Its nest or roost.
    std::optional<Vec3> home_position;
    /// A heading that its flock handed on, for the next boid move.
    std::optional<Vec3> boid_dir;

private:
    void show_texture_from(const pollimar::Textures& list);
};

/// The player animation of sitting on an animal and getting down again.
constexpr double rider_animation_speed = 30;

}  // namespace tessalune::ferrowen
