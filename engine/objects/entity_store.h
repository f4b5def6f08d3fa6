// Carries entities between the world and their blocks' stored data.
//
// A block's data holds only the entities that are asleep in it, so each entity is in exactly one place. For
// a save, those that are awake are lent to their blocks for a moment.
#pragma once

#include <functional>
#include <string>

#include "engine/objects/objects.h"

namespace tessalune {

class BlockKeeper;
class Clock;

class EntityStore {
public:
    EntityStore(Objects& objects, const Clock& clock, const Log& log);

    /// Wakes a block's entities. Those of unknown kinds, and those that fail to wake, stay stored.
    void wake(Pos block);
    /// Puts the entities in inactive blocks to sleep, unless a player carries or rides them.
    void store_strays();
    void store_all();
    /// Calls `save` while every block's data includes the entities that are awake in it.
    void lend_to_blocks(const std::function<void()>& save);

private:
    struct Record;

    bool wake(const Record& record);
    void store(Entity& entity);
    /// As a block's data holds it, with its length first.
    std::string record_of(const Entity& entity) const;
    /// Without the length, into `out`, with `state` as the room for the entity's own. Both are cleared first.
    void write_record(const Entity& entity, ValueWriter& state, ByteWriter& out) const;

    Objects& objects_;
    BlockKeeper& blocks_;
    const Clock& clock_;
    const Log& log_;
};

}  // namespace tessalune
