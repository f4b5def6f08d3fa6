// Outside packages that the mob framework adapts to when one is installed. None is part of the game; a
// package that offers one implements the interface, and the framework finds it at load.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/actor.h"
#include "engine/content/object_ref.h"
#include "engine/content/tool.h"
#include "engine/core/value.h"
#include "mods/mobs/mob_fields.h"

namespace tessalune::mobs {

class MobClass;

/// Lists the players whom no mob sees.
class Invisibility {
public:
    virtual bool is_invisible(std::string_view player_name) const = 0;

protected:
    ~Invisibility() = default;
};

/// Hears of mobs' lives and keeps components of its own in their saved state.
class MobInterface {
public:
    virtual void notify_step(const ObjectRef& mob, double dtime) = 0;
    /// The live form of what `serialize_components` saved.
    virtual Value activate_components(const Value& saved) = 0;
    virtual void notify_activate(const ObjectRef& mob, double seconds_away) = 0;
    virtual Value serialize_components(const Value& live) = 0;
    virtual void notify_die(const ObjectRef& mob, const CauseOfDeath& cause) = 0;
    /// The damage of a punch in place of the framework's own; nothing leaves it to the framework.
    virtual std::optional<double> calculate_damage(const ObjectRef& /*mob*/, Actor& /*hitter*/,
                                                   double /*time_from_last_punch*/,
                                                   const ToolCapabilities& /*tool*/, Vec3 /*direction*/) {
        return {};
    }
    /// True ends the punch after the immunities.
    virtual bool notify_punch(const ObjectRef& /*mob*/, Actor& /*hitter*/, double /*time_from_last_punch*/,
                              const ToolCapabilities& /*tool*/, Vec3 /*direction*/, double /*damage*/) {
        return false;
    }

protected:
    ~MobInterface() = default;
};

/// Counts the uses of the weapons that it ranks.
class ToolRanks {
public:
    /// Whether it ranks the weapon, whose wear then goes through `new_afteruse`.
    virtual bool ranks(const ItemStack& weapon) const = 0;
    /// Adds the wear and counts the use.
    virtual void new_afteruse(ItemStack& weapon, Actor& user, int wear) = 0;

protected:
    ~ToolRanks() = default;
};

/// Finds paths for chasers in place of the engine's search.
class PathFinder {
public:
    /// The positions to walk through, or nothing.
    virtual std::optional<std::vector<Vec3>> find_path(Vec3 start, Vec3 goal, MobClass& mob,
                                                       double dtime) = 0;

protected:
    ~PathFinder() = default;
};

/// Takes entries of items and uses from other packages.
class Fennick {
public:
    struct Entry {
        /// "dro" or "lig".
        std::string kind;
        std::vector<std::string> items;
        int number = 0;
    };

    virtual void add_blocks(const std::vector<Entry>& entries) = 0;

protected:
    ~Fennick() = default;
};

}  // namespace tessalune::mobs
