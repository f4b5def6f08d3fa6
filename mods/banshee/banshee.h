// The banshee: a pale wraith of the coniferous dark that drifts through trees and stone alike, hunts the
// players it senses, swoops on those far below and rakes them, and leaves mese behind. Her glowgun fires a
// glowing goo. She is a creature of the mob layer, though she lives by the kit alone and her own three
// behaviours; a bug net catches her for a mese crystal.
#pragma once

#include "mods/brannock/brannock.h"

namespace tessalune::banshee {

constexpr std::string_view banshee_name = "banshee:banshee";
constexpr std::string_view glowgun = "banshee:glowgun";
constexpr std::string_view glow_ammo = "banshee:glow_ammo";
constexpr std::string_view bug_net = "fireflies:bug_net";

/// A banshee: the layer's creature, activated by the kit alone.
class Wraith : public brannock::Creature {
public:
    using Creature::Creature;

    void on_activate(const Value& state, double seconds_away) override;
    bool on_punch(const Punch& punch) override;
    void on_rightclick(Actor& clicker) override;

    /// Looks at the node it is in: inside a walkable one it is slowed by 2 nodes a second, and once out it
    /// recovers over 2 s. Each of its behaviours calls this once a step.
    void pass_through_solids();
    /// `max_speed` less the slowing from solids.
    double speed() const { return max_speed + solid_penalty; }

    /// Seconds until its cry of pain may sound again. Not saved.
    double hurt_sound_cooldown = 0;
    /// 0, or how much slower it is for having been inside a solid node.
    double solid_penalty = 0;
};

/// The banshee's mind at every step: death, the cry's cooldown, and once a second its vitals, a wail now and
/// then, the pursuit of a sensed player, and roaming when it has nothing else to do.
void banshee_logic(Wraith& self);

/// Flies straight at the target, aiming a little beside it; within 3 circles it, and within 2 strikes once
/// and finishes. From more than 7 above it swoops first. Beyond the view range it spins in place and gives
/// up at a whole second that is a multiple of 3.
void hq_linear_pursuit(Wraith& self, double priority, const ObjectRef& target);
/// Dives at the target with doubled vertical speed, then pulls up and rises until 3 past the point it dove
/// at.
void hq_swoop_to_target(Wraith& self, double priority, const ObjectRef& target);
/// Drifts to points a few nodes away, waiting and rising slowly between them. Never finishes.
void hq_roam(Wraith& self, double priority);

/// The glowgun's projectile: a small glowing cube that flies straight for at most 10 s, splashes on the
/// first wall it meets and hurts what it passes near.
class GlowAmmo : public Entity, public Services {
public:
    explicit GlowAmmo(const Services& services);

    void on_activate(const Value& state, double seconds_away) override;
    void on_step(double dtime, const MoveResult& move) override;

    /// The name of the player who fired it; one without is removed at its first step.
    std::string shooter;
    /// Seconds left.
    double timeout = 10;

private:
    /// Where it was at the end of the last step, or where it was fired.
    std::optional<Vec3> last_position;
};

class Banshee : public Package {
public:
    explicit Banshee(const Services& services);

    /// One use of the glowgun: the first use starts its clock, and it fires when the last shot lies more
    /// than a second in the past, or in the future of a clock that was set back.
    void fire(ItemStack& gun, Actor& user);

    brannock::Brannock& layer;

private:
    void register_banshee();
    void register_glowgun();
    void register_spawning();
};

}  // namespace tessalune::banshee
