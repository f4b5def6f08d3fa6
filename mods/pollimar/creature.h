// The base of every creature of the framework. A kind is a MobDef, and a class that overrides the hooks:
//
//     class Deer : public Creature {
//     public:
//         Deer(Pollimar& framework, const MobDef& def, Forest& package);
//         void step_func() override;
//     };
//     framework.register_mob<Deer>("forest:deer", {.max_health = 12}, std::ref(*this));
//
// Its Services are the framework's, so `storage` and `translate` are not those of the kind's package.
#pragma once

#include <algorithm>

#include <memory>
#include <span>

#include "engine/server/package.h"
#include "mods/common/mob.h"
#include "mods/pollimar/mob_def.h"
#include "mods/pollimar/node_queries.h"

namespace tessalune::pollimar {

class Pollimar;
struct PathSearch;

/// Nodes a second squared.
constexpr double default_gravity = -9.8;
constexpr double default_turn_rate = 5;

/// True for a player or a creature of any framework whose health is above 0. Whether an object is still there
/// at all is the ObjectRef's own test.
bool is_alive(const ObjectRef& object);

/// All that `halt` forgets, but for the gravity.
/// What every step reads comes first.
struct MovementData {
    struct LastMove {
        Pos from;
        Vec3 move;
    };

    double gravity = default_gravity;
    // Buffered under a step delay.
    std::optional<double> horz_vel, vert_vel;
    double turn_rate = default_turn_rate;
    BehaviorSlot<Mover> func;

    // As `move` recorded them.
    double speed = 0;
    std::optional<Vec3> goal;
    MovementMethod method;
    std::string anim;

    std::vector<ObjectRef> boids;
    std::optional<LastMove> last_move;
};

/// A living target.
struct Sighting {
    bool line_of_sight = false;
    /// Its height is rounded to a whole number.
    Vec3 pos;
};

class Creature : public Entity, public Services, public Mob {
public:
    Creature(Pollimar& framework, const MobDef& def);

    // Hooks.

    /// At the end of activation, unless that removed the creature.
    virtual void activate_func(const Value& /*state*/, double /*seconds_away*/) {}
    /// Every step, after the utilities. See `dtime` and `moveresult`.
    virtual void step_func() {}
    /// On every step without health, and when it is crushed. An override returns true: the creature then
    /// halts and its step ends there. Otherwise it steps on as if it lived.
    virtual bool death_func() { return false; }
    virtual void deactivate_func() {}
    /// Adds to the remembered values as they are saved: for what changes too often to `memorize` each time.
    virtual void memorize_on_save(Value& /*perm_data*/) const {}
    /// Calls `basic_punch_func`.
    bool on_punch(const Punch& punch) override;

    // Memory and time.

    void memorize(std::string_view id, Value value) { perm_data_.set(id, std::move(value)); }
    void forget(std::string_view id) { perm_data_.erase(id); }
    /// Good until the next `memorize` or `forget`.
    const Value& recall(std::string_view id) const { return perm_data_[id]; }
    /// True on the step in which the active time passes a whole multiple of so many seconds.
    bool timer(int seconds) const;
    /// The saved state as text. `deserialize` makes of it a state for `add_entity`.
    std::string staticdata() const { return serialize(save()); }

    // Look and sound.

    /// Does not restart the animation that is playing, and ignores a name that the definition lacks.
    virtual void animate(std::string_view name);
    virtual EffectId play_sound(std::string_view sound);
    /// Shows a variant, counted from 1, if the list has it. Leaves `texture_no` alone.
    bool set_texture(int id, const Textures& list);
    bool set_texture(int id) { return set_texture(id, def.textures); }
    /// Of the definition's size and box. `width` and `height` follow within a second.
    void set_scale(double scale);
    /// Keeps the creature's size while it is attached.
    void fix_attached_scale(const Object& parent);
    void indicate_damage();

    // Body.

    const ObjectProperties& get_props() const { return *properties; }
    const Box& get_hitbox() const { return properties->collision_box; }
    double get_height() const { return get_hitbox().size().y; }
    Vec3 get_visual_size() const { return properties->visual_size; }
    Vec3 get_center_pos() const { return position().offset(0, height / 2, 0); }
    /// Within `size` of its centre on every axis; by default within its box, widened to a node.
    bool pos_in_box(Vec3 pos, std::optional<double> size = {}) const;

    // Health and fighting.

    bool is_alive() const { return !is_removed() && hp > 0; }
    /// Both round the amount up.
    void hurt(double amount);
    void heal(double amount);
    void punch_target(const ObjectRef& target);
    /// Damage, knockback, the weapon's wear, sound and tint.
    void basic_punch_func(const Punch& punch);
    void drop_items();

    // Motion. Under a step delay the speeds and the turn are kept, and applied at every step.

    void set_gravity(double gravity = default_gravity) { movement_data.gravity = gravity; }
    void set_forward_velocity(double forward_speed);
    void set_vertical_velocity(double vertical_speed);
    void turn_to(double target_yaw, double rate = default_turn_rate);
    void apply_knockback(Vec3 dir, double power = 6) { add_velocity(dir * power); }
    /// Only records the intention in `movement_data`.
    void move(Vec3 pos, MovementMethod method, double speed_factor = 1, std::string_view animation_name = {});
    /// One run of the installed mover, or of a new one of this method if there is none. True on arrival.
    bool move_to(Vec3 goal, MovementMethod method, double speed_factor = 0.5);
    using Object::move_to;
    /// Drops the mover, the path search and what was buffered. Friction does the braking.
    void halt();

    // Utilities and the action. Those that change the utility do nothing before the first step.

    /// `initiate_utility(flee(wolf))`. The recorded score and step delay stay.
    void initiate_utility(UtilityCall call);
    /// Only if the score is at least that of the running utility.
    void try_initiate_utility(UtilityCall call, double score);
    /// Replaces the running utility's function.
    void set_utility(Behavior behavior);
    /// The running utility's name; empty if none runs.
    std::string_view get_utility() const { return utility_data_.call.name; }
    template <class... Args>
    bool is_running(Utility<Args...> utility) const {
        return get_utility() == utility.name;
    }
    void set_utility_score(double score = 0);
    double get_utility_score() const { return utility_data_.score; }
    void clear_utility() { utility_data_ = {}; }

    /// The action runs after each run of the utility, until it is done.
    void set_action(Behavior action);
    /// Null when idle.
    const Behavior* get_action() const { return action_.get(); }
    /// Drops the mover, too.
    void clear_action();

    // Finding a way.

    /// A place on the ground, some probes away in the given direction or a random one.
    Vec3 get_wander_pos(int min_range, int max_range, std::optional<Vec3> dir = {});
    Vec3 get_wander_pos_3d(int min_range, int max_range, std::optional<Vec3> dir = {},
                           std::optional<double> vert_bias = {});
    /// Free of fire and liquid, with ground within `max_fall`.
    bool is_pos_safe(Vec3 pos, bool ignore_liquid = false) const;
    /// The usable neighbouring place that is nearest to the goal.
    std::optional<Vec3> get_next_move(Vec3 goal);
    std::optional<Vec3> get_next_move_3d(Vec3 goal);
    /// The distance down from its feet, or up from its top, to a walkable node; `range` if there is none.
    double sensor_floor(double range) const;
    double sensor_ceil(double range) const;

    // Others.

    bool follow_item(const ItemStack& stack) const;
    /// The wielded stack, if the creature follows it.
    std::optional<ItemStack> follow_wielded_item(const Actor& player) const;
    /// Nothing unless the target is alive.
    std::optional<Sighting> get_target(const ObjectRef& target) const;

    /// Renews the list of living things that the queries below read; it is also renewed every ten seconds.
    const std::vector<ObjectRef>& store_nearby_objects(std::optional<double> radius = {});
    // The range matters only if that list is empty, and so is made anew.
    using Names = std::initializer_list<std::string_view>;
    ObjectRef get_nearby_player(std::optional<double> range = {});
    std::vector<ObjectRef> get_nearby_players(std::optional<double> range = {});
    /// `get_nearby_object({entity_name()})`.
    ObjectRef get_nearby_object(Names names, std::optional<double> range = {});
    std::vector<ObjectRef> get_nearby_objects(Names names, std::optional<double> range = {});
    /// The same, for names known only at run time.
    std::vector<ObjectRef> get_nearby_objects(std::span<const std::string> names,
                                              std::optional<double> range = {});
    ObjectRef get_nearby_entity(Names names, std::optional<double> range = {}) {
        return get_nearby_object(names, range);
    }
    std::vector<ObjectRef> get_nearby_entities(Names names, std::optional<double> range = {}) {
        return get_nearby_objects(names, range);
    }

    Framework framework() const final { return Framework::pollimar; }
    Kind kind() const override { return def.kind; }
    std::string owner_name() const override { return {}; }
    ObjectRef current_rider() const override { return {}; }
    bool ignored() const override { return is_ignored; }
    double health() const final { return hp; }
    /// Into `hp`: the creature then dies at its next step, as of any other harm.
    bool take_hp(int value) final {
        hp = std::max(value, 0);
        return true;
    }
    Value save() const final;

    // The fields are in the order of their use: what every step reads comes first, together, from the start
    // of a cache line (see Object).

    alignas(64) const MobDef& def;
    const NodeQueries& nodes;
    /// The only health that a creature has; the engine's own plays no part. 0 or less is dead.
    double hp;
    /// Seconds, over all the times that it has been loaded.
    double active_time = 0;
    /// The seconds of this step; within a utility's run, the step delay is added.
    double dtime = step_seconds;
    MoveResult moveresult;
    /// Just above its feet, and the node there as of at most six steps ago.
    Vec3 stand_pos;
    Node stand_node;
    /// The liquid that it stands in, if any.
    const NodeDef* in_liquid = nullptr;
    bool touching_ground = false, is_falling = false;
    /// Whether it has outlived `despawn_after`, and so will not be loaded again.
    bool marked_for_despawn = false;
    /// Whether it is left out of others' nearby lists: its answer to `ignored`.
    bool is_ignored = false;
    /// The yaw at the start of this step, and the one that it turns to under a step delay.
    double last_yaw = 0, tyaw = 0;
    /// The running utility's; it keeps its value while none runs.
    std::optional<double> step_delay;

    // The creature's own copies of the definition's values, as those below.
    double max_fall;
    std::optional<double> despawn_after;
    /// The name of the animation that was last started.
    std::string anim;

private:
    struct UtilityData {
        std::optional<double> step_delay;
        UtilityCall call;
        double score = 0;
        /// The arguments with which an entry won; absent if the utility was started by hand from nothing.
        std::optional<unsigned> args;
        BehaviorSlot<Behavior> func;
    };

    std::optional<double> fall_start_;
    int steps_to_node_read_ = 0;
    bool has_scheduled_ = false;
    double seconds_to_run_ = 0;
    BehaviorSlot<Behavior> action_;
    UtilityData utility_data_;

public:
    /// Its head is read at every step, its tail seldom.
    MovementData movement_data;

    // What only some steps read.

    double speed, turn_rate, tracking_range;
    /// Half the side of its box, and the box's height.
    double width, height;
    const Pollimar& framework_package;
    double max_health, damage;
    bool is_protected;
    std::vector<DropEntry> drops;
    /// Counted from 1.
    std::optional<int> texture_no;
    /// A path search that is not finished.
    std::shared_ptr<PathSearch> path_data;

private:
    void on_activate(const Value& state, double seconds_away) final;
    void on_step(double seconds, const MoveResult& result) final;
    void on_deactivate(bool removal) final;

    void restore(const Value& state);
    void measure();
    void grow_older();

    void vitals();
    double fall_damage();
    double breathe();
    double fire_damage() const;
    void suffer_cramming();

    void physics();
    void float_in_liquid();
    void push_others();
    void do_velocity();
    void do_turn();
    void turn_once(double target_yaw, double rate);

    void execute_utilities();
    void choose_utility();
    bool is_run_due();

    Vec3 wander_start() const;
    Vec3 wander(int probes, Vec3 random_dir, std::optional<Vec3> dir, bool keep_to_ground) const;
    const std::vector<ObjectRef>& nearby_objects(std::optional<double> range);

    Value perm_data_ = Value::map();
    /// Absent until it first changes.
    std::optional<double> breath_;
    std::optional<std::string> untinted_modifier_;
    std::vector<ObjectRef> nearby_objs_;
    /// Their entity names, in the same order: a search by kind need not look at those of other kinds, each of
    /// which lies elsewhere in memory.
    std::vector<std::string_view> nearby_kinds_;
    /// The players among them, in the same order: in a crowd of animals they are quicker found so.
    std::vector<ObjectRef> nearby_players_;
};

}  // namespace tessalune::pollimar
