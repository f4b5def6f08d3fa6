// The mobs' explosions: a hole through the explosives package where mobs may change the land, and
// elsewhere a blast that only hurts.
#include "mods/mobs/mobs.h"
#include "mods/tnt/tnt.h"

namespace tessalune::mobs {
namespace {

constexpr double default_hearing = 32;
constexpr int smoke_particles = 32;

}  // namespace

void Mobs::register_arrow(const std::string& name, ArrowDef def) {
    if (name.empty()) {
        return;
    }
    // Registering a name again replaces the stored definition. The entity kind is handed a
    // reference to this entry, so the entry must stay in place as long as arrows of the kind can
    // be created.
    const ArrowDef& stored = registered_arrows_.insert_or_assign(name, std::move(def)).first->second;
    objects.register_entity<Arrow>(name, std::cref(static_cast<const Services&>(*this)), std::cref(stored));
}

void Mobs::boom(const MobSounds& sounds, Vec3 pos, double radius, double damage_radius,
                const std::string& texture) {
    auto* explosives = packages.find<tnt::Tnt>();
    // All three must hold: the setting, the explosives package, and a position that is unprotected
    // for the empty player name.
    if (config.mobs_griefing && explosives && !world.is_protected(pos.rounded(), "")) {
        tnt::ExplosionDef blast{.radius = radius, .damage_radius = damage_radius, .explode_center = true};
        // Without a sound of its own the blast keeps the default of ExplosionDef.
        if (!sounds.explode.empty()) {
            blast.sound = {sounds.explode};
        }
        explosives->boom(pos, blast);
        return;
    }
    // Here damage_radius is dropped and radius alone sets the reach of the harm; texture, which
    // the real blast does not use, goes to the particles.
    safe_boom(sounds, pos, radius, texture);
}

void Mobs::safe_boom(const MobSounds& sounds, Vec3 pos, double radius, const std::string& texture) {
    effects.play_sound({sounds.explode.empty() ? std::string("tnt_explode") : sounds.explode, 1.0},
                       {.pos = pos, .max_hear_distance = sounds.distance.value_or(default_hearing)});
    entity_physics(pos, radius);
    effect(pos, smoke_particles, texture, radius * 3, radius * 5, radius, 1, 0);
}

void Mobs::explosion(Vec3 pos, double radius) {
    boom({.explode = "tnt_explode"}, pos, radius, radius, "tnt_smoke.png");
}

}  // namespace tessalune::mobs
