// Outside packages that the mob framework adapts to when one is installed. None is part of the game; a
// package that offers one implements the interface, and the framework finds it at load.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/object_ref.h"
#include "engine/core/value.h"
#include "mods/mobs/mob_fields.h"

namespace tessalune::mobs {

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

protected:
    ~MobInterface() = default;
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
