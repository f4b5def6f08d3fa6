// Ready-made decisions for a creature's brain: whom to flee, whom to hunt, when to take off; and the odd
// dropped item.
#include "mods/brannock/brannock.h"

namespace tessalune::brannock {
namespace {

/// A flyer takes off from what comes this near.
constexpr double takeoff_distance = 8;
constexpr double drop_sound_reach = 5;

double distance_to(const Creature& self, const ObjectRef& other) {
    return distance(self.position(), other->position());
}

// A creature without a `view_range` sees nothing, since no distance is below 0. A thing at exactly
// the range is out of view.
bool in_view(const Creature& self, const ObjectRef& other) {
    return distance_to(self, other) < self.view_range.value_or(0);
}

// Empty for a player and for anything else that is neither a `Creature` nor a `Mob`, so such a
// thing compares equal to a creature whose own `owner` is empty.
std::string owner_of(const ObjectRef& object) {
    if (const auto* creature = object.as<Creature>()) {
        return creature->owner;
    }
    const auto* mob = object.as<Mob>();
    return mob ? mob->owner_name() : std::string();
}

// Returns one of its arguments by reference, so both lists must outlive the result. An empty list
// stands for the definition's own kinds, not for none.
const std::vector<std::string>& or_default(const std::vector<std::string>& names,
                                           const std::vector<std::string>& fallback) {
    return names.empty() ? fallback : names;
}

// When the layer has no behaviour set in the slot, the decision passes without queueing anything.
void queue(const std::function<void(Creature&, double, const ObjectRef&)>& behaviour, Creature& self,
           double priority, const ObjectRef& target) {
    if (behaviour) {
        behaviour(self, priority, target);
    }
}

/// The closest of the first listed kind that passes the test.
ObjectRef first_of_kinds(const Creature& self, const std::vector<std::string>& names,
                         const std::function<bool(const ObjectRef&)>& qualifies) {
    for (const std::string& name : names) {
        // One candidate is tested for each name: if the closest fails, a farther one of the same
        // kind is not tried and the next name follows. The order of the names outranks distance,
        // so with {a, b} a qualifying a at 9 wins over a b at 2.
        ObjectRef found = self.get_closest_entity(name);
        if (found && qualifies(found)) {
            return found;
        }
    }
    return {};
}

// An untamed creature may attack whatever is alive and in view; a tamed one spares what shares its
// owner. The target must not be empty, because `in_view` dereferences it first.
bool may_attack(const Creature& self, const ObjectRef& target) {
    return in_view(self, target) && gantrell::is_alive(target) &&
           (!self.tamed || owner_of(target) != self.owner);
}

}  // namespace

void logic_runaway_player(Creature& self, double priority) {
    const ObjectRef player = self.get_nearby_player();
    // A single player is considered. If that one is the owner or out of view, nothing is queued,
    // even if another player is about.
    if (player && in_view(self, player) && player->player_name() != self.owner) {
        gantrell::hq_runfrom(self, priority, player);
    }
}

void logic_runaway_mob(Creature& self, double priority, const std::vector<std::string>& names) {
    const ObjectRef threat = first_of_kinds(self, or_default(names, self.layer_def.runaway_from),
                                            [&](const ObjectRef& found) { return in_view(self, found); });
    if (threat) {
        gantrell::hq_runfrom(self, priority, threat);
    }
}

void logic_attack_player(Creature& self, double priority, ObjectRef player) {
    if (!player) {
        player = self.get_nearby_player();
    }
    // The player may still be empty after the lookup and `in_view` dereferences it, so that test
    // has to stay behind `is_alive`.
    if (gantrell::is_alive(player) && in_view(self, player)) {
        queue(self.layer.behaviours.hunt, self, priority, player);
    }
}

// True means that the target no longer exists and the caller can forget it. False covers every
// other case, whether a hunt was queued or the target was out of view, dead or of the same owner.
bool logic_attack_mob(Creature& self, double priority, const ObjectRef& target) {
    if (!gantrell::exists(target)) {
        return true;
    }
    if (in_view(self, target) && gantrell::is_alive(target) && !shared_owner(self, target)) {
        queue(self.layer.behaviours.hunt, self, priority, target);
    }
    return false;
}

void logic_attack_mobs(Creature& self, double priority, const std::vector<std::string>& names) {
    const ObjectRef target = first_of_kinds(self, or_default(names, self.layer_def.targets),
                                            [&](const ObjectRef& found) { return may_attack(self, found); });
    if (target) {
        queue(self.layer.behaviours.hunt, self, priority, target);
    }
}

void logic_aqua_attack_player(Creature& self, double priority, ObjectRef player) {
    if (!player) {
        player = self.get_nearby_player();
    }
    // Being in view is not enough: a player who is not in deep liquid is left alone.
    if (gantrell::is_alive(player) && in_view(self, player) && gantrell::is_in_deep(self.world, player)) {
        queue(self.layer.behaviours.aqua_attack, self, priority, player);
    }
}

// Answers like `logic_attack_mob`: true once the target is gone. Unlike the search by kinds below,
// it does not ask whether the target is in deep liquid.
bool logic_aqua_attack_mob(Creature& self, double priority, const ObjectRef& target) {
    if (!gantrell::exists(target)) {
        return true;
    }
    if (in_view(self, target) && gantrell::is_alive(target) && !shared_owner(self, target)) {
        queue(self.layer.behaviours.aqua_attack, self, priority, target);
    }
    return false;
}

void logic_aqua_attack_mobs(Creature& self, double priority, const std::vector<std::string>& names) {
    const ObjectRef target =
        first_of_kinds(self, or_default(names, self.layer_def.targets), [&](const ObjectRef& found) {
            // The depth test is part of the choice, so a kind whose closest member is ashore is
            // passed over and the next kind gets its turn.
            return may_attack(self, found) && gantrell::is_in_deep(self.world, found);
        });
    if (target) {
        queue(self.layer.behaviours.aqua_attack, self, priority, target);
    }
}

void logic_aerial_takeoff_flee_mobs(Creature& self, double priority, const std::vector<std::string>& names,
                                    double lift) {
    for (const std::string& name : or_default(names, self.layer_def.runaway_from)) {
        const ObjectRef found = self.get_closest_entity(name);
        if (!found) {
            continue;
        }
        // The creature found is taken to have the owner that it has: a flyer does not take off from what
        // another owner keeps, and ends its search there.
        if (owner_of(found) != self.owner) {
            return;
        }
        // The limit is inclusive and does not depend on the view range. A kind whose closest
        // member is farther off does not end the search; the next name is tried.
        if (distance_to(self, found) <= takeoff_distance) {
            if (self.layer.behaviours.takeoff) {
                self.layer.behaviours.takeoff(self, priority, lift);
            }
            return;
        }
    }
}

// Any owner's player counts here, the creature's own included, and the view range plays no part.
void logic_aerial_takeoff_flee_player(Creature& self, double priority, double lift) {
    const ObjectRef player = self.get_nearby_player();
    if (player && distance_to(self, player) <= takeoff_distance &&
        self.layer.behaviours.takeoff_and_fly_continuously) {
        self.layer.behaviours.takeoff_and_fly_continuously(self, priority, lift);
    }
}

// Counts calls, not seconds. With an interval of 100 and a chance of 5, calls 1 to 99 return early
// and the 100th has one chance in five, so a drop comes about every 500 calls.
void random_drop(Creature& self, int interval, int chance, const std::string& item) {
    ++self.drop_timer;
    if (self.drop_timer < interval) {
        return;
    }
    // Reset before the roll, so a failed roll also waits a whole interval for the next.
    self.drop_timer = 0;
    // The lower bound of 1 keeps the random range valid; a chance of 0 or less drops at every
    // interval.
    if (self.random.integer(1, std::max(chance, 1)) == 1) {
        const Vec3 pos = self.position();
        self.objects.add_item(pos, ItemStack(item));
        self.effects.play_sound({"default_place_node_hard", 1.0},
                                {.pos = pos, .max_hear_distance = drop_sound_reach});
    }
}

}  // namespace tessalune::brannock
