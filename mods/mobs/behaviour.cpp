// The logic pass's behaviour: targets, the states of standing, walking, running away and attacking,
// breeding, replacing nodes and the answer to punches. A mob has none of it yet: it stands where it is, turns
// now and then, jumps out of trouble and suffers what the world does to it, and the engine takes no health of
// it for a punch.
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {

void MobClass::general_attack() {}

void MobClass::do_runaway_from() {}

void MobClass::follow_flop() {}

bool MobClass::do_states(double /*dtime*/) {
    return false;
}

void MobClass::breed() {}

void MobClass::replace(Vec3 /*pos*/) {}

void MobClass::mob_punch(const Punch& /*punch*/) {}

}  // namespace tessalune::mobs
