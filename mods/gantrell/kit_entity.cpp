// An entity's life under the kit: activation, the order of a step, saving, memory, the queues.
#include <algorithm>
#include <cmath>

#include "mods/gantrell/gantrell.h"

namespace tessalune::gantrell {
namespace {

double draw(Random& random, const Draw& range) {
    return range.low == range.high ? range.low : random.real(range.low, range.high);
}

}  // namespace

KitEntity::KitEntity(Gantrell& kit, const KitDef& def)
    : Services(kit),
      kit(kit),
      def(def),
      logic(def.logic ? def.logic : def.brainfunc),
      physics(def.physics),
      view_range(def.view_range),
      max_hp(def.max_hp),
      hp(def.max_hp),
      buoyancy(def.buoyancy),
      water_drag(def.water_drag),
      springiness(def.springiness),
      lung_capacity(def.lung_capacity),
      timeout(def.timeout),
      max_speed(def.max_speed),
      jump_height(def.jump_height),
      textures(def.textures) {
    properties.set(def.properties);
}

void KitEntity::actfunc(const Value& state, double seconds_away) {
    if (!physics) {
        physics = [](KitEntity& self) { self.default_physics(); };
    }
    lqueue.clear();
    hqueue.clear();
    nearby_objects.clear();
    pos_history.clear();
    path_dir = 1;
    time_total = 0;

    // The record is typed, so only the kit's own three fields are read back; a class that saves more
    // reads it in its own activation. A state without a memory map (none, or a damaged one) makes this a
    // first activation, rather than leaving a memory that is no table.
    const bool first = !state["memory"].is_map();
    if (!first) {
        memory = state["memory"];
    }
    if (state["texture_no"].number()) {
        texture_no = state["texture_no"].int_or(1);
    }
    if (textures.empty()) {
        textures = properties->textures;
    }
    if (first) {
        memory = Value::map();
        texture_no.reset();
    }
    choose_texture();

    const bool away_too_long =
        timeout && ((*timeout > 0 && seconds_away > *timeout && memory.entries().empty()) ||
                    (*timeout < 0 && seconds_away > -*timeout));
    if (away_too_long) {
        remove();
    }

    // A saved 0 stays 0: what it means is for the brain to decide.
    hp = state["hp"].number_or(max_hp);
    if (!std::isfinite(hp)) {
        hp = max_hp;
    }
    armor_groups = def.armor_groups.with({{"immortal", 1}});
    oxygen = lung_capacity;
    lastvelocity = {};
    sensefunc = {};
}

void KitEntity::choose_texture() {
    const int count = static_cast<int>(textures.size());
    // A saved variant that the list no longer has is drawn anew, as at a first activation.
    if (texture_no && (*texture_no < 1 || *texture_no > count)) {
        texture_no.reset();
    }
    if (!texture_no && count > 1) {
        texture_no = random.integer(1, count);
    }
    if (texture_no) {
        properties.edit().textures = {textures[*texture_no - 1]};
    }
}

Value KitEntity::statfunc() const {
    return Value::map({{"memory", memory}, {"hp", hp}, {"texture_no", texture_no}});
}

void KitEntity::on_step(double seconds, const MoveResult& move) {
    stepfunc(seconds, properties->physical ? &move : nullptr);
}

void KitEntity::stepfunc(double seconds, const MoveResult* collision) {
    dtime = std::min(seconds, longest_step);
    colinfo = collision;
    height = get_box_height(*this);
    const Vec3 now = velocity();
    isonground = collision ? collision->touching_ground : lastvelocity.y == 0 && now.y == 0;
    physics(*this);
    if (logic) {
        if (view_range) {
            run_sensors();
        }
        logic(*this);
        // A brain that removed its entity has ended it: its behaviours would steer nothing.
        if (!is_removed()) {
            execute_queues();
        }
    }
    lastvelocity = velocity();
    time_total += dtime;
}

Value KitEntity::remember(std::string_view key, Value value) {
    memory.set(key, value);
    return value;
}

bool KitEntity::timer(double period) const {
    const double before = std::floor(time_total);
    const double after = std::floor(time_total + dtime);
    return after > before && after - std::floor(after / period) * period == 0;
}

void KitEntity::queue_high(Behaviour func, double priority) {
    if (priority > get_queue_priority()) {
        lqueue.clear();
    }
    const auto lower =
        std::ranges::find_if(hqueue, [&](const HighEntry& entry) { return entry.prty < priority; });
    hqueue.insert(lower, {std::make_shared<Behaviour>(std::move(func)), priority});
}

void KitEntity::queue_low(Behaviour func) {
    lqueue.push_back(std::make_shared<Behaviour>(std::move(func)));
}

void KitEntity::execute_queues() {
    // Behaviours change the queues as they run, so the running one is held here and then removed by
    // identity, wherever it now stands; a queue that it emptied has nothing to remove.
    if (!hqueue.empty()) {
        const BehaviourRef running = hqueue.front().func;
        if ((*running)(*this)) {
            std::erase_if(hqueue, [&](const HighEntry& entry) { return entry.func == running; });
            lqueue.clear();
        }
    }
    if (!lqueue.empty()) {
        const BehaviourRef running = lqueue.front();
        if ((*running)(*this)) {
            std::erase(lqueue, running);
        }
    }
}

void KitEntity::hurt(double amount) {
    hp = std::max(hp - amount, 0.0);
}

void KitEntity::heal(double amount) {
    hp = std::min(max_hp, hp + amount);
}

void KitEntity::animate(std::string_view name) {
    const auto entry = def.animation.find(name);
    if (entry == def.animation.end() || entry->second.empty()) {
        anim.clear();
        return;
    }
    if (anim == name) {
        return;
    }
    anim = name;
    const AnimationSpec& spec = random.pick(entry->second);
    animation.set({spec.range, spec.speed, spec.frame_blend, spec.loop});
}

EffectId KitEntity::make_sound(std::string_view key) {
    const auto entry = def.sounds.find(key);
    if (entry == def.sounds.end() || entry->second.empty()) {
        return {};
    }
    const KitSound& sound = random.pick(entry->second);
    SoundSpec spec{.name = sound.name};
    SoundParams params{.object = id()};
    if (sound.gain) {
        spec.gain = draw(random, *sound.gain);
    }
    if (sound.fade) {
        params.fade = draw(random, *sound.fade);
    }
    if (sound.pitch) {
        spec.pitch = draw(random, *sound.pitch);
    }
    return effects.play_sound(spec, params);
}

std::array<Vec3, 4> KitEntity::get_hitbox_bottom() const {
    const Box& box = def.properties.collision_box;
    const Vec3 pos = position();
    const double y = pos.y + box.min.y;
    return {Vec3{pos.x + box.min.x, y, pos.z + box.min.z}, Vec3{pos.x + box.min.x, y, pos.z + box.max.z},
            Vec3{pos.x + box.max.x, y, pos.z + box.min.z}, Vec3{pos.x + box.max.x, y, pos.z + box.max.z}};
}

void default_brain(KitEntity& self) {
    if (self.is_queue_empty_high()) {
        hq_roam(self, 0);
    }
}

}  // namespace tessalune::gantrell
