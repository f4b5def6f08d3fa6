// The package's side of the registry: new dragons and their ids, finding a loaded one, what owners' dragons
// do when their owner punches, and what a clear of all entities leaves.
#include "mods/ostervane/ostervane.h"

namespace tessalune::ostervane {
namespace {

constexpr int id_digits = 6;
// An id has at most 6 + 20 * 6 = 126 digits, which is `longest_id` in registry.cpp. Raise the two
// together, or the longer ids are dropped when the tables are read.
constexpr int most_extensions = 20;
/// How near to what their owner punched wyverns must be to join in.
constexpr double wyvern_assist_reach = 64;

}  // namespace

ObjectRef Ostervane::spawn_dragon(std::optional<Vec3> pos, std::string_view name, bool mapgen, int age) {
    if (!pos || !objects.is_registered(name)) {
        return {};
    }
    ObjectRef added = objects.add_entity(name, *pos);
    auto* dragon = added.as<Dragon>();
    // A creature that is no `Dragon` is returned as it was added, without age, stage or gender.
    if (!dragon) {
        return added;
    }
    dragon->age = age;
    // Age 25 gives a scale of 0.25, and age 100 full size.
    dragon->growth_scale = age * 0.01;
    dragon->stage = growth_stage(age);
    dragon->gender = random.integer(1, 3) == 1 ? "male" : "female";
    dragon->memorize("_mem", true);
    dragon->memorize("age", age);
    dragon->memorize("growth_scale", dragon->growth_scale);
    dragon->memorize("mapgen_spawn", mapgen);
    // Age 25 still counts as a child; above it the key is not set at all.
    if (age <= 25) {
        dragon->memorize("child", true);
    }
    dragon->memorize("growth_stage", dragon->stage);
    dragon->memorize("gender", dragon->gender);
    dragon->set_scale(dragon->growth_scale);
    return added;
}

std::string Ostervane::generate_id() {
    const auto digits = [this] {
        std::string text;
        for (int digit = 0; digit < id_digits; ++digit) {
            text += static_cast<char>('0' + random.integer(0, 9));
        }
        return text;
    };
    std::string id = digits();
    // Digits are appended to the taken id, not drawn afresh: if 123456 is taken, the next try has
    // twelve digits and starts with 123456. Nothing is reserved here; an id counts as taken only
    // once it has an entry.
    for (int extension = 0; extension < most_extensions && registry.contains(id); ++extension) {
        id += digits();
    }
    return id;
}

Dragon* Ostervane::get_dragon_by_id(std::string_view id) const {
    return registry.loaded(id).as<Dragon>();
}

void Ostervane::assist_owners(Entity& punched, const Punch& punch) {
    if (punched.is_removed() || !dynamic_cast<const Mob*>(&punched) || !punch.puncher.is_player()) {
        return;
    }
    const std::string& puncher = punch.puncher.player_name();
    const ObjectRef target = punched.ref();
    // Its own target it never is, lest it fight itself for good.
    const auto take_up = [&](Draconic& creature) {
        if (creature.ref() != target) {
            creature.target = target;
        }
    };
    // Bonded dragons join in from any distance as long as they are loaded, while wyverns must be
    // nearer than the reach.
    if (const auto bonded = registry.bonded_dragons.find(puncher); bonded != registry.bonded_dragons.end()) {
        for (const std::string& id : bonded->second) {
            if (Dragon* dragon = get_dragon_by_id(id)) {
                take_up(*dragon);
            }
        }
    }
    for (const auto& [wyvern, owner] : wyverns) {
        auto* creature = wyvern.as<Draconic>();
        // The null check has to come first, since the position is read through the same reference.
        if (creature && owner == puncher &&
            distance(wyvern->position(), punched.position()) < wyvern_assist_reach) {
            take_up(*creature);
        }
    }
}

void Ostervane::forget_cleared() {
    for (const std::string& id : cleared_ids_) {
        const DragonEntry* entry = registry.find(id);
        // A dragon held in a binder keeps its entry and its bond, because `make_copy` needs the
        // entry to release it.
        if (!entry || entry->stored_in_item) {
            continue;
        }
        // The bond goes before the entry, as the owner's name is read from the entry.
        if (!entry->owner.empty()) {
            registry.unbond(entry->owner, id);
        }
        registry.erase(id);
    }
    cleared_ids_.clear();
}

}  // namespace tessalune::ostervane
