/*
 * Takes an entity through harm, death and removal, running its hooks under the habitat's guard.
 */
#include "engine/objects/entity.h"

#include "engine/objects/objects.h"

namespace tessalune {

void Entity::remove() {
    // The flag goes up before the hook runs, so an `on_deactivate` that calls `remove` again
    // returns here instead of recursing.
    if (is_removed() || std::exchange(being_removed_, true)) {
        return;
    }
    habitat().guard().run(entity_name(), [&] { on_deactivate(true); });
    habitat().retire(*this);
}

void Entity::set_hp(int hp) {
    bool taken = false;
    habitat().guard().run(entity_name(), [&] { taken = take_hp(hp); });
    if (!taken) {
        change_hp(hp, Actor::nobody());
    }
}

void Entity::change_hp(int hp, Actor& cause) {
    // Only a fall from above 0 counts. The new health is stored before `on_death`, so a hook that
    // sets it to 0 again does not die twice.
    const bool dies = this->hp() > 0 && hp <= 0;
    store_hp(std::max(hp, 0));
    if (dies && !is_removed()) {
        habitat().guard().run(entity_name(), [&] { on_death(cause); });
        remove();
    }
}

void Entity::right_click(Actor& clicker) {
    if (!is_removed()) {
        habitat().guard().run(entity_name(), [&] { on_rightclick(clicker); });
    }
}

bool Entity::receive(const Punch& punch) {
    // Starts as true so that a hook which fails before answering costs no health.
    bool handled = true;
    habitat().guard().run(entity_name(), [&] { handled = on_punch(punch); });
    const bool takes_damage = !handled && armor_groups["immortal"] == 0;
    if (takes_damage) {
        change_hp(hp() - round_to_int(punch.damage), punch.puncher);
    }
    habitat().on_entity_punched.emit(*this, punch);
    return takes_damage;
}

}  // namespace tessalune
