// A creature's life: activation, the order of a step, saving and despawning.
#include "mods/pollimar/creature.h"

#include "mods/pollimar/pollimar.h"

namespace tessalune::pollimar {
namespace {

constexpr int steps_between_node_reads = 6;
constexpr int nearby_refresh_seconds = 10;
/// Lifts a point off the surface that it lies on, into the node above.
constexpr double stand_lift = 0.01;

/// The numbers that a given state may lay over the definition's.
constexpr std::pair<std::string_view, double Creature::*> own_numbers[] = {
    {"max_health", &Creature::max_health},
    {"damage", &Creature::damage},
    {"speed", &Creature::speed},
    {"turn_rate", &Creature::turn_rate},
    {"tracking_range", &Creature::tracking_range},
    {"max_fall", &Creature::max_fall},
};

}  // namespace

// Copies the definition's numbers into members, so that restore() can change them for this one
// creature and leave the definition as it is. No position is read yet, so stand_node starts as
// ignore.
Creature::Creature(Pollimar& framework, const MobDef& def)
    : Services(framework),
      def(def),
      nodes(framework.nodes),
      hp(def.max_health),
      stand_node(content.node(ignore_id)),
      max_fall(def.max_fall),
      despawn_after(def.despawn_after),
      speed(def.speed),
      turn_rate(def.turn_rate),
      tracking_range(def.tracking_range),
      width(def.hitbox.width),
      height(def.hitbox.height),
      framework_package(framework),
      max_health(def.max_health),
      damage(def.damage),
      is_protected(def.is_protected),
      drops(def.drops) {
    properties.set({
        .physical = def.physical,
        .collide_with_objects = def.collide_with_objects,
        .step_height = def.stepheight,
        .collision_box = def.hitbox.box(),
        .visual = Visual::mesh,
        .mesh = def.mesh,
        .visual_size = def.visual_size,
        .use_texture_alpha = def.use_texture_alpha,
        .backface_culling = def.backface_culling,
        .glow = def.glow,
        .makes_footstep_sound = def.makes_footstep_sound,
        .static_save = def.static_save,
    });
    set_texture(1);
    armor_groups = def.armor_groups.with({{"immortal", 1}});
}

void Creature::on_activate(const Value& state, double seconds_away) {
    measure();
    tyaw = last_yaw = yaw();
    stand_pos = position().offset(0, stand_lift, 0);
    if (nodes.get_node_def(position()).liquid) {
        in_liquid = &world.node(position()).def();
    }
    // Has to precede everything below, which reads the mark, the despawn time and the texture
    // number that it fills in.
    restore(state);
    // A mark from an earlier activation takes effect here, before activate_func() has run. Without
    // a despawn time the mark is ignored.
    if (marked_for_despawn && despawn_after) {
        remove();
        return;
    }
    if (texture_no) {
        set_texture(*texture_no);
    }
    store_nearby_objects();
    activate_func(state, seconds_away);
}

void Creature::restore(const Value& state) {
    for (const auto& [key, member] : own_numbers) {
        // A key that is missing or no number keeps the definition's value.
        this->*member = state[key].number_or(this->*member);
    }
    is_protected = state["protected"].flag_or(is_protected);
    // After the loop, because the fallback is this creature's own maximum: a state with a
    // max_health of 40 and no hp gives 40, whatever the definition says.
    hp = state["hp"].number_or(max_health);
    if (state["texture_no"].number()) {
        texture_no = state["texture_no"].int_or(1);
    }

    if (state["perm_data"].is_map()) {
        perm_data_ = state["perm_data"];
    } else {
        // "memory" is where the creatures of the behaviour kit keep their values.
        perm_data_ = state["memory"].is_map() ? state["memory"] : Value::map();
        // A variant is drawn only when there is no perm_data. save() writes that map every time,
        // so a saved creature keeps its look. Variants count from 1.
        if (!def.textures.empty()) {
            texture_no = random.integer(1, static_cast<int>(def.textures.size()));
        }
    }

    active_time = recall("active_time").number_or(0);
    // Asks for the key itself, since a missing one and one without a number differ: the first
    // keeps the definition's time, the second leaves none, and the creature does not grow too old.
    if (perm_data_.has("despawn_after")) {
        despawn_after = recall("despawn_after").number();
    }
    marked_for_despawn = recall("_despawn").flag_or(false);
    breath_ = recall("_breath").number();
}

Value Creature::save() const {
    // A copy, so that what is added for saving does not end up in the living creature's memory.
    Value remembered = perm_data_;
    // Zero is left out, as restore() reads a missing time as 0.
    if (active_time > 0) {
        remembered.set("active_time", active_time);
    }
    remembered.set("_breath", breath_);
    memorize_on_save(remembered);
    // Without a number it shows the first variant.
    const Value variant = texture_no || !def.textures.empty() ? Value(texture_no.value_or(1)) : Value();
    return Value::map({{"perm_data", std::move(remembered)}, {"hp", hp}, {"texture_no", variant}});
}

void Creature::on_step(double seconds, const MoveResult& result) {
    last_yaw = yaw();
    stand_pos = position().offset(0, stand_lift, 0);
    // Set before any of the calls below, since timer() and grow_older() work with this step's
    // length.
    dtime = seconds;
    moveresult = result;
    touching_ground = result.touching_ground;
    // The node is read at every sixth step only, so stand_node may be up to five steps older than
    // stand_pos.
    if (--steps_to_node_read_ <= 0) {
        stand_node = world.node(stand_pos);
        steps_to_node_read_ = steps_between_node_reads;
    }
    if (timer(1)) {
        measure();
    }

    vitals();
    // What ran before may have removed the creature, and nothing further may then act on it. The
    // check is repeated after the utilities for the same reason.
    if (is_removed()) {
        return;
    }
    physics();
    if (timer(nearby_refresh_seconds)) {
        store_nearby_objects();
    }
    if (step_delay) {
        do_velocity();
        do_turn();
    }
    if (!def.utility_stack.empty()) {
        execute_utilities();
    }
    if (is_removed()) {
        return;
    }
    // Asked at every step while hp is at or below 0. Until it returns true the step goes on as
    // usual; once it does, the step ends here and the creature no longer ages.
    if (hp <= 0 && death_func()) {
        halt();
        return;
    }
    step_func();
    // Last, because timer() compares active_time with active_time + dtime: advancing it earlier
    // would move the ticks for whatever is called later in the step.
    grow_older();
}

void Creature::on_deactivate(bool /*removal*/) {
    // Dropped first, so that deactivate_func() finds no action still under way. This happens on
    // removal and on unloading alike.
    action_.reset();
    deactivate_func();
}

void Creature::measure() {
    // Half the side of the box, not the whole, as it is measured from the middle; pos_in_box()
    // uses it as a reach in the same way.
    width = get_hitbox().max.x;
    height = get_height();
}

void Creature::grow_older() {
    active_time += dtime;
    if (!despawn_after || active_time < *despawn_after) {
        return;
    }
    // With a despawn time of 300 the creature is marked at 300 seconds of active time. It then
    // goes when it is next activated, or at 600 if it stays active until then.
    if (active_time >= 2 * *despawn_after) {
        remove();
    } else if (!marked_for_despawn) {
        marked_for_despawn = true;
        // Remembered as well as set, so that the mark is saved and on_activate() can find it.
        memorize("_despawn", true);
    }
}

bool Creature::timer(int seconds) const {
    const auto before = static_cast<std::int64_t>(active_time);
    const auto after = static_cast<std::int64_t>(active_time + dtime);
    // True in the one step that crosses into a whole second divisible by `seconds`: from 9.96 with
    // a step of 0.05 the second goes from 9 to 10, so timer(10) fires and timer(3) does not. The
    // test for a positive number must stand before the remainder, which is undefined for zero.
    return after > before && seconds > 0 && after % seconds == 0;
}

bool Creature::pos_in_box(Vec3 pos, std::optional<double> size) const {
    // A given size reaches equally far in every direction from the centre. Without one, the body
    // decides, with at least 0.5 to the sides: a width of 0.3 and a height of 1 reach 0.5 each
    // way. For a removed creature the answer is false.
    const double side = size.value_or(std::max(width, 0.5));
    const Vec3 reach = {side, size.value_or(height / 2), side};
    return !is_removed() && Box{-reach, reach}.moved(get_center_pos()).contains(pos);
}

}  // namespace tessalune::pollimar
