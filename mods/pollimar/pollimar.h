// The creature framework: the base of animals and dragons.
//
// A creature scores its utilities (utility.h). The winner installs actions (methods.h), an action runs a
// movement method, and that steers the body (creature.h). See also steering.h, boids.h and pathfinder.h.
#pragma once

#include <map>
#include <memory>

#include "mods/pollimar/creature.h"
#include "mods/pollimar/methods.h"
#include "mods/pollimar/spawning.h"

namespace tessalune::pollimar {

class Pollimar : public Package {
public:
    explicit Pollimar(const Services& services);

    // Registering a name again replaces what it had.

    /// Each creature is made as `T(framework, def, arguments...)`. The definition that is returned may be
    /// edited until start-up completes.
    template <class T = Creature, class... Args>
    MobDef& register_mob(const std::string& name, MobDef def, Args... arguments) {
        MobDef& stored = store_mob(name, std::move(def));
        objects.register_entity<T>(name, std::ref(*this), std::cref(stored), arguments...);
        return stored;
    }

    /// `start(Self&, arguments...)` returns the utility's Behavior, or an empty one if there is nothing to
    /// do.
    template <class Self = Creature, class... Args, class Start>
    void register_utility(Utility<Args...> utility, Start start) {
        auto registered = std::make_unique<UtilityStart<Args...>>();
        registered->start = [start](Creature& self, Args... arguments) -> Behavior {
            return std::invoke(start, dynamic_cast<Self&>(self), std::move(arguments)...);
        };
        registered_utilities[std::string(utility.name)] = std::move(registered);
    }

    /// `make_mover(Self&)` returns the Mover for one movement.
    template <class Self = Creature, class MakeMover>
    void register_movement_method(MovementMethod method, MakeMover make_mover) {
        registered_movement_methods[std::string(method.name)] = [make_mover](Creature& self) -> Mover {
            return std::invoke(make_mover, dynamic_cast<Self&>(self));
        };
    }

    /// Null for a name that is no creature of this framework.
    const MobDef* find_mob(std::string_view name) const;

    std::map<std::string, MobDef, std::less<>> registered_mobs;
    std::map<std::string, std::unique_ptr<AnyUtilityStart>, std::less<>> registered_utilities;
    std::map<std::string, std::function<Mover(Creature&)>, std::less<>> registered_movement_methods;

    const NodeQueries nodes{world.map()};
    Spawning spawning{*this};

    /// Microseconds for one call of a path search.
    const double a_star_alloted_time = settings.number("pollimar_a_star_alloted_time", 500);
    const double theta_star_alloted_time = settings.number("pollimar_theta_star_alloted_time", 700);

private:
    MobDef& store_mob(const std::string& name, MobDef def);
};

}  // namespace tessalune::pollimar
