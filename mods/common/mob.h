// What the creatures of different frameworks may ask of each other: `if (auto* mob = object.as<Mob>())`.
// Health is `Entity::health`, and `Objects::on_entity_punched` tells of every punch.
#pragma once

#include <string>

#include "engine/content/object_ref.h"

namespace tessalune {

class Mob {
public:
    enum class Framework { pollimar, gantrell, mobs };
    /// What others make of it: prey, a foe, or a person.
    enum class Kind { animal, monster, npc };

    virtual Framework framework() const = 0;
    /// A framework whose creatures may be of another kind says so.
    virtual Kind kind() const { return Kind::animal; }
    /// Empty for a wild one.
    virtual std::string owner_name() const = 0;
    virtual ObjectRef current_rider() const = 0;
    /// Whether others' searches for targets and company pass it over.
    virtual bool ignored() const { return false; }

protected:
    ~Mob() = default;
};

}  // namespace tessalune
