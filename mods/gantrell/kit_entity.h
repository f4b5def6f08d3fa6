// An entity run by the kit: a brain and two queues of behaviours, a memory saved with it, periodic sensing
// and its own physics. A kind is a KitDef, and a class that may add to it:
//
//     kit.register_entity("moor:hare", {.logic = [](KitEntity& self) { default_brain(self); },
//                                       .view_range = 8, .max_speed = 3});
//
// Each step runs the physics, then (for an entity with a brain) the sensor scan, the brain, and the head
// of each queue. A behaviour is called once a step until it returns true; it keeps its working state in
// its closure, which takes the entity as its argument and captures ObjectRefs, never the entity itself.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/package.h"
#include "mods/common/mob.h"
#include "mods/gantrell/kit_def.h"

namespace tessalune::gantrell {

class Gantrell;

/// True when finished.
using Behaviour = std::function<bool(KitEntity&)>;

/// Kept alive by the queue and by the executor while it runs.
using BehaviourRef = std::shared_ptr<Behaviour>;

struct HighEntry {
    BehaviourRef func;
    double prty = 0;
};

/// The seconds that a step counts at most.
constexpr double longest_step = 0.2;
/// The seconds between sensor scans.
constexpr double scan_interval = 2;

class KitEntity : public Entity, public Services, public Mob {
public:
    KitEntity(Gantrell& kit, const KitDef& def);

    // The engine's hooks run the kit's protocol. A class that overrides one calls the kit's first.
    void on_activate(const Value& state, double seconds_away) override { actfunc(state, seconds_away); }
    void on_step(double seconds, const MoveResult& move) override;
    Value save() const override { return statfunc(); }

    /// Restores the memory, health and texture variant, starts empty queues and a new sensor scan, and
    /// removes an entity that was away longer than its `timeout` allows.
    void actfunc(const Value& state, double seconds_away);
    /// Physics, then sensing, the brain and the queues. The collision result is null for an entity that
    /// is not physical.
    void stepfunc(double seconds, const MoveResult* collision);
    /// The memory, the health and the texture variant.
    Value statfunc() const;

    // Memory, saved with the entity. Storing nothing removes the key.

    Value remember(std::string_view key, Value value);
    void forget(std::string_view key) { memory.erase(key); }
    /// Good until the next `remember` or `forget`.
    const Value& recall(std::string_view key) const { return memory[key]; }

    /// True in the step in which the entity's clock passes a whole second whose remainder by the period is
    /// 0. For a brain or a behaviour.
    bool timer(double period) const;

    // The queues. A high-level behaviour of a higher priority than the running one takes the head at once
    // and drops the low-level steps; the interrupted one resumes later with its own state.

    void queue_high(Behaviour func, double priority);
    void queue_low(Behaviour func);
    void clear_queue_high() { hqueue.clear(); }
    void clear_queue_low() { lqueue.clear(); }
    /// The head's; 0 for an empty queue.
    double get_queue_priority() const { return hqueue.empty() ? 0 : hqueue.front().prty; }
    bool is_queue_empty_high() const { return hqueue.empty(); }
    bool is_queue_empty_low() const { return lqueue.empty(); }

    // Health, which is `hp` alone: the engine deducts nothing from a kit entity.

    /// Never below 0.
    void hurt(double amount);
    /// Never above `max_hp`.
    void heal(double amount);

    // Look and sound.

    /// Never restarts the animation that plays. A name without an entry plays nothing and forgets the last.
    void animate(std::string_view name);
    /// Attached to the entity; silence for a key without an entry.
    EffectId make_sound(std::string_view key);

    // Body and senses.

    /// Friction, bouncing, buoyancy and drag in liquids, gravity.
    void default_physics();
    /// Harm from a sudden change of vertical speed, and drowning. The step does not run them; a brain may.
    void vitals();
    /// The first living player of the last scan.
    ObjectRef get_nearby_player() const;
    /// The first living entity of that name of the last scan.
    ObjectRef get_nearby_entity(std::string_view name) const;
    /// The nearest of them by |dx| + |dz|, within 64 nodes for each map block of the active range.
    ObjectRef get_closest_entity(std::string_view name) const;

    /// The bottom corners of the definition's box where it stands: (low x, low z), (low x, high z),
    /// (high x, low z), (high x, high z).
    std::array<Vec3, 4> get_hitbox_bottom() const;

    Framework framework() const final { return Framework::gantrell; }
    Kind kind() const override { return def.kind; }
    /// Its remembered "owner".
    std::string owner_name() const override { return recall("owner").text_or(""); }
    ObjectRef current_rider() const override { return {}; }
    double health() const final { return hp; }
    /// Into `hp`, never above `max_hp`: its brain meets it at the next step, as it meets any other harm.
    bool take_hp(int value) final {
        hp = std::clamp<double>(value, 0, max_hp);
        return true;
    }

    // What every step reads comes first.

    alignas(64) Gantrell& kit;
    const KitDef& def;
    /// This step's seconds, at most `longest_step`.
    double dtime = 0;
    /// Seconds since activation, each step counting at most `longest_step`. Not saved.
    double time_total = 0;
    /// The collision box's height, at least 0.1, as of this step.
    double height = 0.1;
    bool isonground = false;
    /// The liquid at its feet, as the physics last found it.
    const NodeDef* isinliquid = nullptr;
    /// This step's collision result; null for an entity that is not physical.
    const MoveResult* colinfo = nullptr;
    /// Its velocity at the end of the last step.
    Vec3 lastvelocity;
    /// A behaviour may replace the brain, as dying does; the brain may not replace itself while it runs.
    Brain logic, physics;
    std::vector<HighEntry> hqueue;
    std::vector<BehaviourRef> lqueue;

    // The entity's own copies of its definition's values.
    std::optional<double> view_range;
    double max_hp;
    double hp;
    double buoyancy, water_drag, springiness;
    std::optional<double> lung_capacity, timeout;
    /// Seconds of breath left.
    std::optional<double> oxygen;
    double max_speed, jump_height;
    /// Counted from 1.
    std::optional<int> texture_no;
    std::vector<std::string> textures;

    Value memory = Value::map();
    /// The objects of the last scan, its own left out.
    std::vector<ObjectRef> nearby_objects;
    /// The last two waypoints handed out, newest first, and the side that the search tries first.
    std::vector<Vec3> pos_history;
    int path_dir = 1;
    /// The animation last started; empty for none.
    std::string anim;

    struct SensorScan {
        double countdown = scan_interval;
        int counter = 1;
    };
    SensorScan sensefunc;

private:
    void run_sensors();
    void execute_queues();
    void choose_texture();
};

/// When the high queue is empty, roams at priority 0.
void default_brain(KitEntity& self);

}  // namespace tessalune::gantrell
