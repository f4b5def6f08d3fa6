// The base of everything that moves and is no player. A kind of entity is a class that sets its properties in
// its constructor and overrides the hooks it needs:
//
//     objects.register_entity<Boat>("boats:boat", std::ref(*this));
//     ObjectRef boat = objects.add_entity("boats:boat", pos);
//
// Hooks may remove their own entity and run on. A closure that outlives a hook captures `ref()`, never
// `this`.
#pragma once

#include "engine/core/value.h"
#include "engine/objects/object.h"
#include "engine/physics/collision.h"

namespace tessalune {

class Entity : public Object {
public:
    /// Handles go dead at once. Removing twice does no harm.
    void remove();
    /// At 0 the entity dies and is removed, unless `take_hp` takes the new health.
    void set_hp(int hp) final;
    void right_click(Actor& clicker) final;

    /// The entity has entered the world, inside `add_entity` or because its block woke up. `state` is what
    /// `save` gave, or what the adder passed; `seconds_away` is 0 for a new entity.
    virtual void on_activate(const Value& /*state*/, double /*seconds_away*/) {}
    /// After the physics of each step. `move` is empty unless the entity is physical.
    virtual void on_step(double /*dtime*/, const MoveResult& /*move*/) {}
    /// Returning true means handled: the engine deducts no health and wears no weapon.
    virtual bool on_punch(const Punch&) { return false; }
    virtual void on_rightclick(Actor& /*clicker*/) {}
    virtual void on_death(Actor& /*killer*/) {}
    /// The entity is about to leave the world: for good, or to be saved with its block. In that second
    /// case it may still remove itself, and is then not saved.
    virtual void on_deactivate(bool /*removal*/) {}

    /// What to remember. Asked for at every autosave, so it must change nothing.
    virtual Value save() const { return {}; }
    /// The same in its stored form, which is what the autosave asks for: an entity whose state is large
    /// writes it straight, without building the tree first. Gives what `serialize(save())` gives.
    virtual void write_save(ValueWriter& out) const {
        if (const Value state = save(); !state.is_nothing()) {
            out.write(state);
        }
    }
    /// The health that counts: a creature that keeps its own answers with that.
    virtual double health() const { return hp(); }
    /// A creature that keeps its own health takes a health set from outside here, and dies of it as it dies
    /// of any harm, and answers true; the engine's own health is then left alone.
    virtual bool take_hp(int /*hp*/) { return false; }

private:
    friend class Objects;
    friend class EntityStore;

    bool receive(const Punch& punch) final;
    void change_hp(int hp, Actor& cause);

    bool being_removed_ = false;
};

}  // namespace tessalune
