// What players see and hear of a creature.
#include "mods/pollimar/creature.h"

namespace tessalune::pollimar {
namespace {

constexpr std::string_view damage_tint = "^[colorize:#FF000040";
constexpr double tint_seconds = 0.2;
/// A sound's pitch strays by up to so many of these.
constexpr double pitch_step = 0.005;
constexpr int most_pitch_steps = 10;

}  // namespace

void Creature::animate(std::string_view name) {
    if (name == anim) {
        return;
    }
    const auto [first, end] = def.animations.equal_range(name);
    // A single variant is taken as it is; only several cost a random draw.
    const auto variants = static_cast<int>(std::distance(first, end));
    if (variants == 0) {
        return;
    }
    animation.set(std::next(first, variants > 1 ? random.integer(0, variants - 1) : 0)->second);
    anim = name;
}

EffectId Creature::play_sound(std::string_view sound) {
    const auto found = def.sounds.find(sound);
    if (found == def.sounds.end()) {
        return 0;
    }
    const SoundEntry& entry = found->second;
    // Draws of -10, 0 and 10 give a pitch of 1.05, 1 and 0.95.
    const double pitch = 1 - random.integer(-most_pitch_steps, most_pitch_steps) * pitch_step;
    return effects.play_sound({entry.name, entry.gain, pitch},
                              {.object = id(), .max_hear_distance = entry.distance, .fade = entry.fade});
}

bool Creature::set_texture(int id, const Textures& list) {
    if (id < 1 || id > std::ssize(list)) {
        return false;
    }
    if (properties->textures != list[id - 1].textures) {
        properties.edit().textures = list[id - 1].textures;
    }
    return true;
}

void Creature::set_scale(double scale) {
    // Size and box are taken from the definition, so calls do not pile up: 2 and then 3 gives
    // three times the size, not six.
    ObjectProperties& look = properties.edit();
    look.visual_size = def.visual_size * scale;
    look.collision_box = Hitbox{def.hitbox.width * scale, def.hitbox.height * scale}.box();
}

void Creature::fix_attached_scale(const Object& parent) {
    Vec3& size = properties.edit().visual_size;
    for (int axis = 0; axis < 3; ++axis) {
        // A parent of size 2 turns a 1 into 0.5, and a second call would make it 0.25. An axis on
        // which the parent's size is 0 stays as it is.
        if (const double parent_size = parent.properties->visual_size[axis]; parent_size != 0) {
            size[axis] /= parent_size;
        }
    }
}

void Creature::indicate_damage() {
    // Kept from the first hit on, so that a hit during the tint does not take the tinted modifier
    // for the plain one.
    if (!untinted_modifier_) {
        untinted_modifier_ = properties->texture_modifier;
    }
    properties.edit().texture_modifier = *untinted_modifier_ + std::string(damage_tint);
    // Captures a reference and a copy, not `this`, as the creature may be gone by then. One that
    // is dead keeps its tint.
    schedule.after(tint_seconds, [self = ref(), modifier = *untinted_modifier_] {
        if (pollimar::is_alive(self)) {
            self->properties.edit().texture_modifier = modifier;
        }
    });
}

}  // namespace tessalune::pollimar
