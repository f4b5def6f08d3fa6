// A creature of the mob layer: a kit entity with an owner, a sex, four stages of growth, vitals and a death
// of its own. Its kind is a KitDef for the kit and a CreatureDef for the layer:
//
//     layer.register_creature("moor:hare", {.logic = hare_brain, .view_range = 8},
//                             {.female_textures = {"moor_hare_f.png"}, .male_textures =
//                             {"moor_hare_m.png"}});
//
// The layer's remembered values live in the kit's memory and are copied into fields at activation; every
// writer changes the field and the memory together.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mods/brannock/hq_lq.h"
#include "mods/gantrell/gantrell.h"

namespace tessalune::brannock {

class Brannock;
class Creature;

/// One entry of the drop list: with chance 1 in `chance`, a whole number from `min` to `max` of the item.
struct Drop {
    std::string name;
    int chance = 1;
    int min = 0;
    int max = 1;
};

/// Designated initialisers must follow the order of the fields: look, growth, conduct, body, handlers.
struct CreatureDef {
    /// By sex, in place of the kit's `textures`. Without `textures`, the first of these shows at once.
    std::vector<std::string> female_textures, male_textures;
    /// Children keep the adult textures without one.
    std::vector<std::string> child_textures;
    /// Read only with `child_textures`.
    std::vector<std::string> child_female_textures, child_male_textures;
    /// Children play the layer's sounds at pitch 2.
    bool alter_child_pitch = false;

    /// The size at stages 1 to 3; 0.25, 0.5 and 0.75 where absent.
    std::optional<double> scale_stage1, scale_stage2, scale_stage3;
    /// Nodes ahead that it strikes; scaled with `max_speed` while it grows.
    std::optional<double> reach;

    /// Item names that it follows and eats.
    std::vector<std::string> follow;
    /// Pushes and is pushed by kit entities and players.
    bool push_on_collide = false;
    /// Hunts its attacker the land way, even in water.
    bool semiaquatic = false;
    /// Takes as its target what its owner punches.
    bool defend_owner = false;
    /// Entity names that it flees from, and that it attacks, first kind first.
    std::vector<std::string> runaway_from, targets;
    /// Fleshy damage of one punch or bite.
    double damage = 0;
    /// Push strength of a punch; without it, no knockback.
    std::optional<double> knockback;
    /// Seconds between the punches of a hunt.
    double punch_cooldown = 0;
    /// Nodes beyond the body that the obstacle probe looks; the body's depth without it.
    std::optional<double> obstacle_avoidance_range;
    /// Radians a second; each behaviour has its own default.
    std::optional<double> turn_rate;
    /// Clearance that fliers keep above the floor.
    std::optional<double> floor_avoidance_range;
    /// Clearance that swimmers keep below a liquid's surface.
    double surface_avoidance_range = 0;
    /// Liquid cells count as ground for the walking behaviours.
    bool ignore_liquidflag = false;

    std::vector<Drop> drops;
    bool fall_damage = true;
    /// The longest harmless fall, in nodes, and the deepest step down that the walking behaviours take.
    double max_fall = 3;
    /// Whether standing in an igniter hurts.
    bool igniter_damage = true;
    /// Punches with these wielded items do nothing.
    std::vector<std::string> immune_to;

    // Riding (mount.cpp).

    /// The rider's rotation against the creature, in degrees; a y of 90 also turns the rider's view a
    /// quarter turn at mounting.
    Vec3 player_rotation;
    /// The bone that carries the rider; empty for the object itself.
    std::string driver_attach_bone;
    /// The rider's offset from that bone.
    Vec3 driver_attach_at;
    /// The rider's eye offsets in first and third person.
    EyeOffset driver_eye_offset;
    /// The rider's visual size while mounted.
    Vec3 driver_scale = {1, 1, 1};
    /// Nodes a second under a rider; `max_speed` without it.
    std::optional<double> max_speed_forward;
    /// Nodes a second backwards under a rider; 0 for a creature that does not back up.
    double max_speed_reverse = 0;

    /// The punch handler: for example `brannock::on_punch`. Without one a punch does nothing.
    std::function<void(Creature& self, const Punch& punch)> on_punch;
    std::function<void(Creature& self, Actor& clicker)> on_rightclick;
    /// Called after each punch or bite of the behaviours, with the punched thing in `custom_punch_target`.
    std::function<void(Behaving& self)> custom_punch;
};

/// What the behaviours read of the definition.
Conduct conduct_of(const CreatureDef& def);

/// Offsets on x and z, one for each of the kit's eight neighbour cells.
using Neighbors = std::array<Vec3, 8>;

/// A creature that the behaviour library drives with the tuning of its definition.
class Creature : public Behaving {
public:
    /// `conduct` is `conduct_of(layer_def)`, kept by the layer beside the definition.
    Creature(gantrell::Gantrell& kit, const gantrell::KitDef& def, Brannock& layer,
             const CreatureDef& layer_def, const Conduct& conduct);

    /// The layer's activation around the kit's. A class that wants the kit's alone calls `actfunc`.
    void on_activate(const Value& state, double seconds_away) override;
    /// The kit's step, then the owner's target and the collision push.
    void on_step(double seconds, const MoveResult& move) override;
    bool on_punch(const Punch& punch) override;
    void on_rightclick(Actor& clicker) override;

    std::string owner_name() const override { return recall("owner").text_or(""); }
    ObjectRef current_rider() const override { return driver; }

    int sensor_floor(int range, bool water) const override;
    bool follow_holding(const ObjectRef& player) const override;
    NodeSet walkable_nodes() const override;
    /// Growth scales the reach with the speed.
    std::optional<double> strike_reach() const override { return reach; }

    // Writers of the remembered values, field and memory together.

    void set_status(std::string value) override;
    void set_nametag(std::string value);
    void set_protected(bool value);
    void set_food(int value);
    /// "tamed" and "owner".
    void set_owner(const std::string& name);

    Brannock& layer;
    const CreatureDef& layer_def;

    // Working copies of the remembered values.
    bool tamed = false;
    std::string owner;
    bool is_protected = false;
    int food = 0;
    int growth_stage = 4;
    int growth_timer = 1801;
    bool child = false;
    std::string status;
    std::string nametag;
    /// "female" or "male".
    std::string gender;

    // What the layer keeps on the creature and does not save.

    Neighbors neighbors{};
    /// The definition's visual size and collision box, from which scaling starts.
    Vec3 base_size = {1, 1, 1};
    Box base_colbox = full_node_box;
    std::optional<double> reach;
    std::optional<double> scale_stage1, scale_stage2, scale_stage3;
    /// The definition's maximum health as the first growth tick of this activation found it.
    std::optional<double> base_hp;
    /// What the owner punched.
    ObjectRef owner_target;
    ObjectRef driver;
    /// Stand height where the fall under way began.
    std::optional<double> fall_start;
    /// The drop list, emptied once dropped.
    std::vector<Drop> drops;
    /// Calls of `random_drop` since activation.
    int drop_timer = 0;
    /// For the creature's own breeding code: the layer only reads them.
    double breed_timer = 0;
    bool breed_mode = false;
};

}  // namespace tessalune::brannock
