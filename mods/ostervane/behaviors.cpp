// What the dragons hunt, and what they know of a target: the lists of kinds, the choice of a target, whether
// it flies, whom it belongs to, the night, and the land that a slam breaks.
#include "mods/ostervane/behaviors.h"

#include "mods/common/mob.h"

namespace tessalune::ostervane {
namespace {

// Answers what the actions and utilities ask about a target, and prepares the data behind the
// choice of one. fill_target_lists builds a list of kinds for each hunter, targets_of hands out
// the list by kind, and find_target draws from it when no player is to be hunted.
// register_behaviors sets up the movement methods, the utilities and the stacks, and keeps
// is_night current on a schedule.
constexpr double night_seconds = 10;
// The night spans midnight, so its two bounds are joined by "or". A time of day of 0.9 gives 21600
// and 0.1 gives 2400, both night; 0.5 gives 12000, which is day.
constexpr double day_length = 24000, night_after = 19500, night_before = 4500;
/// The health of a kind that states none, and the least that a wyvern leaves alone.
constexpr double unknown_health = 21;
/// How far below a flying target no ground lies.
constexpr int flying_clearance = 8;

}  // namespace

// Frames divided by frames per second: frames 0 to 60 at speed 30 last 2 seconds. A speed of 0
// also yields 0, which avoids a division by zero, so callers must cope with an action of no
// length.
double animation_length(const Draconic& self, std::string_view name) {
    const auto found = self.def.animations.find(name);
    if (found == self.def.animations.end() || found->second.speed == 0) {
        return 0;
    }
    const Animation& clip = found->second;
    return (clip.frames.last - clip.frames.first) / clip.speed;
}

// Three answers: callers must tell an empty result, where the target is gone, from false, where it
// is there but not in flight.
std::optional<bool> is_target_flying(const Draconic& self, const ObjectRef& target) {
    if (!target || target->is_removed()) {
        return std::nullopt;
    }
    const Vec3 pos = target->position();
    const Node at = self.world.node(pos);
    // The node below counts as well, so a target just above the surface of water is not flying.
    if (at.group("igniter") > 0 || at.def().drawtype == DrawType::liquid ||
        self.world.node(pos.offset(0, -1, 0)).def().drawtype == DrawType::liquid) {
        return false;
    }
    // For a target at height 20, walkable ground at 12 means not flying, while ground at 11 is too
    // far down to count.
    for (int below = 1; below <= flying_clearance; ++below) {
        if (self.nodes.is_walkable(pos.offset(0, -below, 0))) {
            return false;
        }
    }
    return true;
}

bool shared_owner(const ObjectRef& a, const ObjectRef& b) {
    const auto* first = a.as<Mob>();
    const auto* second = b.as<Mob>();
    if (!first || !second) {
        return false;
    }
    // Two creatures without an owner do not share one, hence the test for an empty name.
    const std::string owner = first->owner_name();
    return !owner.empty() && owner == second->owner_name();
}

std::vector<ObjectRef> get_target_group(const Objects& objects, const ObjectRef& target, double radius) {
    std::vector<ObjectRef> group;
    if (!target) {
        return group;
    }
    const Vec3 center = target->position();
    for (const ObjectRef& object : objects.in_box(
             Box::between(center.offset(-radius, -radius, -radius), center.offset(radius, radius, radius)))) {
        const auto* mob = object.as<Mob>();
        // Entities that are not mobs are kept, and only ignored mobs are dropped. The target
        // itself is not filtered out, so it can be part of its own group.
        if (object.as<Entity>() && !(mob && mob->ignored())) {
            group.push_back(object);
        }
    }
    return group;
}

bool can_takeoff(const Draconic& self, Vec3 pos) {
    // Tests a space of the creature's full size above its head: with height 3, the test is made
    // 3.5 above the given position.
    return self.nodes.is_pos_moveable(pos.offset(0, self.height + 0.5, 0), self.width, self.height);
}

bool rides_on(const Draconic& self, const ObjectRef& object) {
    // The test for an empty reference comes first, because parent() is read through the object.
    return object && (object == self.rider || object == self.passenger || object->parent() == self.ref());
}

bool is_egg(const ObjectRef& object) {
    return object.as<DragonEgg>() != nullptr;
}

// The pointer refers to this object's own list and is not a copy. A kind without a list gets null,
// which find_target accepts.
const std::vector<std::string>* Ostervane::targets_of(std::string_view kind) const {
    if (kind == fire_dragon) {
        return &fire_dragon_targets;
    }
    if (kind == ice_dragon) {
        return &ice_dragon_targets;
    }
    if (kind == jungle_wyvern) {
        return &wyvern_targets;
    }
    return nullptr;
}

// Makes one instance of each registered entity just to read its type and health, then discards it.
// It appends without clearing, so a second call would enter each name twice.
void Ostervane::fill_target_lists() {
    for (const std::string& name : objects.entity_names()) {
        const std::unique_ptr<Entity> made = objects.make(name);
        const auto* mob = dynamic_cast<const Mob*>(made.get());
        if (!mob) {
            continue;
        }
        if (name != fire_dragon) {
            fire_dragon_targets.push_back(name);
        }
        if (name != ice_dragon) {
            ice_dragon_targets.push_back(name);
        }
        const auto* creature = dynamic_cast<const pollimar::Creature*>(made.get());
        const double health = creature ? creature->max_health : made->properties->hp_max;
        // Only health decides for the wyvern, and the bound is exclusive: a kind with 20 is prey,
        // one with 21 is not.
        if (health < unknown_health) {
            wyvern_targets.push_back(name);
        }
    }
}

ObjectRef Ostervane::find_target(Draconic& self, const std::vector<std::string>* list) {
    std::vector<ObjectRef> candidates = self.get_nearby_players();
    if (!candidates.empty()) {
        const ObjectRef picked = random.pick(candidates);
        const std::string& name = picked->player_name();
        const bool spared = name == self.owner || (actions.is_creative && actions.is_creative(name)) ||
                            attack_blacklist.contains(name);
        if (spared) {
            candidates.clear();
        }
    }
    // Other creatures are considered only if no player is left as a candidate; with a null list,
    // only players can be found.
    if (candidates.empty() && list) {
        candidates = self.get_nearby_objects(std::span<const std::string>(*list));
        // An egg takes no damage: a fight with one would never end.
        std::erase_if(candidates, [](const ObjectRef& object) { return is_egg(object); });
    }
    if (candidates.empty()) {
        return {};
    }
    return random.pick(candidates);
}

void Ostervane::register_behaviors() {
    const auto renew_night = [this] {
        const double time = clock.time_of_day() * day_length;
        is_night = time > night_after || time < night_before;
    };
    // Run once at once, as the schedule alone might leave is_night unset for its first interval.
    renew_night();
    schedule.every(night_seconds, renew_night);
    register_movement_methods();
    register_utilities();
    fill_stacks();
}

}  // namespace tessalune::ostervane
