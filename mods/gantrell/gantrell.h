// The behaviour kit: entities whose conduct is a brain and two queues of behaviours (kit_entity.h), the
// helpers that read the land and do geometry (spatial.h), and a library of behaviours (behaviours.h).
// The kit registers no content of its own.
#pragma once

#include <cmath>
#include <map>

#include "mods/gantrell/behaviours.h"
#include "mods/gantrell/kit_entity.h"
#include "mods/gantrell/spatial.h"

namespace tessalune::gantrell {

/// Nodes a second squared.
constexpr double gravity = -9.8;
/// The share of its horizontal speed that an entity on the ground keeps at each step.
constexpr double friction = 0.4;
/// The speed after a fall of 20 nodes: so large a change of vertical speed takes all health.
inline const double terminal_velocity = std::sqrt(2 * 9.8 * 20);
/// The speed after a fall of 5 nodes: smaller changes do no harm.
inline const double safe_velocity = std::sqrt(2 * 9.8 * 5);
/// Radians a second.
constexpr double default_turn_rate = 6;

struct Turned {
    /// Whether it has landed on the target yaw.
    bool reached = false;
    double yaw = 0;
};

struct SpawnSpot {
    Vec3 pos;
    bool liquid = false;
};

/// The kit's own turn: the short way, at most `rate` radians a second, to a yaw in [-pi, pi). It keeps
/// pitch and roll.
Turned turn_to_yaw(KitEntity& self, double target, double rate);

class Gantrell : public Package {
public:
    explicit Gantrell(const Services& services);

    /// Each entity is made as `T(kit, def, arguments...)`. The definition that is returned may be edited
    /// until start-up completes. Registering a name again replaces what it had.
    template <class T = KitEntity, class... Args>
    KitDef& register_entity(const std::string& name, KitDef def, Args... arguments) {
        KitDef& stored = registered[name] = std::move(def);
        objects.register_entity<T>(name, std::ref(*this), std::cref(stored), arguments...);
        return stored;
    }
    /// Null for a name that is no kit entity.
    const KitDef* find_def(std::string_view name) const;

    /// Every turn of every kit entity goes through this, the kit's own included, so a layer that wraps it
    /// sees them all. The default rate is `default_turn_rate`.
    std::function<Turned(KitEntity& self, double target, double rate)> turn2yaw = turn_to_yaw;

    /// A place near a random player, tried on average once in `interval` seconds for each player when
    /// called at every step: on the ground `radius` away, in front of a moving player, less likely among
    /// many entities (each raises the refusal by `reduction` of what is left), never within 0.95 of
    /// `radius` of any player.
    std::optional<SpawnSpot> get_spawn_pos_abr(double dtime, double interval, double radius, double chance,
                                               double reduction);

    /// In map blocks of 16 nodes, as the setting was at load.
    const double active_block_range;

    std::map<std::string, KitDef, std::less<>> registered;
};

}  // namespace tessalune::gantrell
