// The one class of every mob of the framework: its activation and saved state, its step, its movement and
// senses, and what the world does to it. A kind is a definition, registered once:
//
//     mobs.register_mob("mobs_skeletons:skeleton", {{.type = "monster", .hp_max = 20, .texture_list = ...},
//     {}});
//
// A mob reads each field (mob_fields.h) from what it holds itself (`own`), then from its definition, then
// from the framework's class defaults: `field(&MobFields::walk_velocity)`. Clearing an own value shows the
// definition's again. Only `own` is saved, each field whole.
//
// A kind with a life of its own, like the villager, derives from the class, overrides the hooks it needs,
// and keeps its own state in a section that is saved whole beside the fields:
//
//     class Villager : public mobs::MobClass {
//     public:
//         Villager(mobs::Mobs& framework, const mobs::MobDef& def) : MobClass(framework, def) {}
//
//         // After the framework's first stage of each step; false ends the step before its behaviour.
//         bool do_custom(double dtime) override { run_programs(dtime); return false; }
//         void after_activate(const Value& state, double seconds_away) override;
//         void on_rightclick(Actor& clicker) override;
//
//         Value save_section() const override { return record.save(); }
//         void load_section(const Value& section) override { record = Record::load(section); }
//     };
//     mobs.register_mob<Villager>("tarrowfold_npc:npc", {{.type = "npc", .order = "follow"}, {}});
//
// Other packages know a mob of this framework, the mark `_cmi_is_mob`, by `Mob::framework()` or by
// `ObjectRef::as<MobClass>()`.
//
// Having changed its looks or body in `own` (`textures`, `base_texture`, `visual_size`, `collisionbox`,
// `stepheight`, `nametag`), a mob calls `apply_record` to show them. Saving changes nothing; what unloading
// does to a wild mob is `on_deactivate`'s. Closures capture `ref()`, never `this`.
#pragma once

#include <functional>
#include <memory>

#include "engine/server/package.h"
#include "mods/common/callbacks.h"
#include "mods/common/mob.h"
#include "mods/mobs/mob_fields.h"

namespace tessalune::mobs {

class Mobs;
class MobClass;
class PathSearch;
struct MobDef;

/// One way of changing the nodes that a mob stands on: a node of `old_nodes` (names and "group:" names), at
/// `offset` above its feet, becomes `new_node`.
struct ReplaceRule {
    Names old_nodes;
    std::string new_node;
    double offset = 0;
};

/// What a definition may do at the points where a mob's life branches. Each is called with the mob first,
/// through the class's virtual hook of the same name, which a subclass may override instead.
struct MobHooks {
    /// An older name of `attack_monsters`.
    std::optional<bool> attacks_monsters;
    /// Drops made at the death position, in place of the field `drops`.
    std::function<std::vector<MobDrop>(Vec3 pos)> drops_at;
    /// Replacement rules, one drawn at each attempt, in place of `replace_what`, `replace_with` and
    /// `replace_offset`; `replace_what` must still be set, as the switch of the rate.
    std::optional<std::vector<ReplaceRule>> replace_rules;

    /// At every step after the first stage; false ends the step before the class's behaviour.
    std::function<bool(MobClass& mob, double dtime)> do_custom;
    /// At every activation until it returns true.
    std::function<bool(MobClass& mob)> on_spawn;
    /// The last step of every activation that keeps the mob.
    std::function<void(MobClass& mob, const Value& state, const MobDef& def, double seconds_away)>
        after_activate;
    /// In place of the death animation.
    std::function<void(MobClass& mob, Vec3 pos)> on_die;
    /// When a swimmer is out of its element; true skips the flop.
    std::function<bool(MobClass& mob)> on_flop;
    /// False cancels the punch.
    std::function<bool(MobClass& mob, Actor& puncher, double time_from_last_punch,
                       const ToolCapabilities& tool, Vec3 direction)>
        do_punch;
    /// Replaces the class's answer to explosions.
    std::function<BlastAware::Response(MobClass& mob, double damage)> on_blast;
    /// Five seconds after mating; false: no child.
    std::function<bool(MobClass& mob, MobClass& mate)> on_breed;
    /// When a child grows up, in place of the lift.
    std::function<void(MobClass& mob)> on_grown;
    /// False keeps the node.
    std::function<bool(MobClass& mob, Pos pos, std::string_view old_node, std::string_view new_node)>
        on_replace;
    std::function<void(MobClass& mob, Actor& clicker)> on_rightclick;
    /// In place of the close-combat strike; true lets the strike follow.
    std::function<bool(MobClass& mob, Vec3 target_pos)> custom_attack;
    /// Called with each arrow that the mob shoots.
    std::function<void(MobClass& mob, Entity& arrow)> arrow_override;
};

/// A mob's definition: its fields, then its hooks. Two braces, as for a node.
struct MobDef : MobFields, MobHooks {};

/// Where light, heat or breath killed a mob, or who did.
struct Cause {
    CauseOfDeath record;
    ObjectRef puncher;
};

class MobClass : public Entity, public Services, public Mob, public BlastAware {
public:
    MobClass(Mobs& framework, const MobDef& def);

    // Hooks. By default each calls the definition's function of the same name, if it has one.

    virtual bool do_custom(double dtime);
    virtual bool on_spawn();
    virtual void after_activate(const Value& state, double seconds_away);
    /// True when it has dealt with the death, in place of the death animation.
    virtual bool on_die(Vec3 pos);
    virtual bool on_flop();
    virtual bool do_punch(Actor& puncher, double time_from_last_punch, const ToolCapabilities& tool,
                          Vec3 direction);
    virtual bool on_breed(MobClass& mate);
    /// By default, a lift out of the ground.
    virtual void on_grown();
    virtual bool on_replace(Pos pos, std::string_view old_node, std::string_view new_node);
    virtual bool custom_attack(Vec3 target_pos);
    void on_rightclick(Actor& clicker) override;
    Response on_blast(double damage) override;

    /// A subclass's own state, saved whole beside the fields.
    virtual Value save_section() const { return {}; }
    virtual void load_section(const Value& /*section*/) {}
    /// The same as the entry `key` of the saved map, for a subclass that writes its large section straight
    /// into its stored form. Writes nothing for no section.
    virtual void write_section(ValueWriter& out, std::string_view key) const {
        out.entry(key, save_section());
    }

    // The fields.

    /// Own, then definition, then class default; empty where none of them has a value.
    template <class T>
    const std::optional<T>& field(std::optional<T> MobFields::*member) const {
        if (own.*member) {
            return own.*member;
        }
        if (def.*member) {
            return def.*member;
        }
        return class_defaults_.*member;
    }
    /// For a field that has a class default, or the type's empty value.
    template <class T>
    const T& value(std::optional<T> MobFields::*member) const {
        static const T empty{};
        const auto& found = field(member);
        return found ? *found : empty;
    }
    std::string_view state() const { return value(&MobFields::state); }
    double health_value() const { return value(&MobFields::health); }
    bool is_child() const { return value(&MobFields::child); }
    bool is_tamed() const { return value(&MobFields::tamed); }
    /// The registered type: "monster", "animal" or "npc".
    std::string_view type() const { return value(&MobFields::type); }

    /// Shows the record: sets every object property from the field of the same name.
    void apply_record();

    // Activation, saving and the step.

    void mob_activate(const Value& state, double seconds_away);
    /// The yaw that it was stored with, before its activation turned it at random.
    double stored_yaw() const { return stored_yaw_; }
    /// What is saved: the own fields as at unloading, and the subclass's section. Changes nothing.
    Value mob_staticdata() const;
    /// The same in its stored form, written straight, which is also what a captured mob's item carries.
    std::string staticdata() const;
    Value save() const final { return mob_staticdata(); }
    void write_save(ValueWriter& out) const final;
    void mob_step(double dtime);
    /// Counts down `lifetimer` by `seconds`, and removes a wild mob that nobody watches.
    void mob_expire(Vec3 pos, double seconds);
    /// True when it died of the fall.
    bool falling(Vec3 pos);

    // Movement, animation and senses.

    void mob_sound(std::string_view sound);
    void do_attack(const ObjectRef& target);
    /// The push of the players nearby, across x and z.
    std::pair<double, double> collision() const;
    /// Along its facing; without a speed, barely moving.
    void set_velocity(std::optional<double> speed);
    using Object::set_velocity;
    double get_velocity() const;
    /// Returns the yaw that it will reach. With a delay, the step turns it over so many steps.
    double set_yaw(double yaw, std::optional<int> delay = {});
    void set_animation(std::string_view name, bool force = false);
    /// Whether nothing walkable lies between the two.
    bool line_of_sight(Vec3 from, Vec3 to, std::optional<double> step = {}) const;
    bool attempt_flight_correction(bool override = false);
    bool flight_check() const;
    bool do_stay_near();
    void update_tag();
    bool do_jump();
    bool follow_holding(const Actor& player) const;
    /// The current animation's name, variant included; empty after activation.
    const std::string& animation_name() const { return animation_name_; }

    // Damage from the world, drops and death.

    /// True when the step must end: it died, or stands where no land is loaded.
    bool do_env_damage();
    /// True when it is dead or dying.
    bool check_for_death(const Cause& cause);
    void item_drop(const Cause& cause);
    bool is_at_cliff() const;

    // The behaviour of the logic pass: targeting, the states, breeding, replacing nodes, punches. Built in
    // behaviour.cpp.

    void general_attack();
    void do_runaway_from();
    void follow_flop();
    /// True when it exploded.
    bool do_states(double dtime);
    void breed();
    void replace(Vec3 pos);
    void mob_punch(const Punch& punch);
    /// Whether the target may not be chosen: everyone while `enable_peaceful_player` is on, else a holder
    /// of `peaceful_player`.
    bool is_peaceful_player(const Object& target) const;
    /// The mode of a "dogshoot" mob after `dtime` more seconds: 1 shoots, 2 fights, 0 neither switches.
    int dogswitch(std::optional<double> dtime = {});
    bool day_docile() const;
    /// Finds a way to `goal` where the straight one fails; `pos` becomes where the search began.
    void smart_mobs(Vec3& pos, Vec3 goal, double dtime);

    // The nodes of the last check: at its feet and below them.

    const NodeDef& standing_in() const { return *standing_in_; }
    const NodeDef& standing_on() const { return *standing_on_; }

    // Mob.

    Framework framework() const final { return Framework::mobs; }
    Kind kind() const final;
    std::string owner_name() const final { return value(&MobFields::owner); }
    ObjectRef current_rider() const final { return driver; }
    double health() const final { return health_value(); }
    /// Into its own health, which is then checked as after any other harm: a mob set to 0 dies at once,
    /// with its drops, its sound and its dying.
    bool take_hp(int value) final;

    Mobs& package;
    const MobDef& def;
    /// What this mob holds itself. Write here, and clear to show the definition's value again.
    MobFields own;

    // What lives only while it is active.

    /// What it attacks, and what it follows.
    ObjectRef attack, following;
    /// Who rides it.
    ObjectRef driver;
    /// The optional mob interface's live components.
    Value cmi_components;

protected:
    void on_activate(const Value& state, double seconds_away) final;
    void on_step(double dtime, const MoveResult& move) final;
    bool on_punch(const Punch& punch) final;
    void on_deactivate(bool removal) final;

private:
    friend class Mobs;

    void check_nodes(Vec3 pos);
    /// Stops a mob at the edge of a drop that it fears.
    void stop_at_cliff();
    void turn_smoothly();
    bool is_removed_at_unloading() const;
    void die(const Cause& cause, Vec3 pos);
    bool suffocates_in(const NodeDef& node) const;
    /// Brings in the kin that help it against whoever punched it.
    void alert_kin(const Actor& hitter);
    /// The states of the machine, each one pass.
    void stand_state();
    void walk_state();
    void runaway_state();
    /// False when the attack ended in this pass.
    bool attack_ends();
    /// True when it exploded.
    bool explode_attack(double dtime, Vec3 target_pos);
    void fight_attack(Vec3 target_pos, double distance_to_target, double dtime);
    void shoot_attack(Vec3 target_pos);
    /// Out of a dangerous node; true when it ran.
    bool escape_danger();
    void grow_up();
    /// Five seconds after mating, at the place where it mated.
    void give_birth(MobClass* mate, Vec3 pos);
    PathRecord& path_record() { return own.path ? *own.path : own.path.emplace(); }
    /// What a chaser does with the answer of its path search.
    void follow_found_path(std::optional<std::vector<Vec3>> way, Vec3 start, Pos goal);
    /// Digs or builds towards the goal, where no path leads.
    void make_way(Vec3 start, Pos goal);

    const MobFields& class_defaults_;
    const NodeDef* standing_in_;
    const NodeDef* standing_on_;
    std::string animation_name_;
    /// Whether it is in the framework's count of active mobs.
    bool counted_ = false;
    double stored_yaw_ = 0;
    /// Whether a follower stands next to what it follows.
    bool follow_stop_ = false;
    /// The reach that it gains while it stands on top of its target.
    double reach_ext_ = 0;
    /// Whether a burning fuse shows brightened.
    bool blinkstatus_ = false;
    /// The path search under way, and the switches that decide when to search again.
    std::shared_ptr<PathSearch> search_;
    bool sight_switch_ = false, height_switch_ = false;
    /// Saved entries that name no field, kept for the next save.
    Value unknown_ = Value::map();
};

}  // namespace tessalune::mobs
