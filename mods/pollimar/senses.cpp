// What a creature knows of others: who is near, who is in sight, and what they hold.
#include "mods/pollimar/creature.h"

namespace tessalune::pollimar {
namespace {

// Used when no radius is asked for: a tracking range of 5 still looks 8 nodes around, and one of
// 20 looks 20.
constexpr double least_nearby_radius = 8;

bool is_living_player(const ObjectRef& object) {
    return object && object->as_player() && object->hp() > 0;
}

template <class Names>
bool is_among(const Names& names, std::string_view kind) {
    return std::ranges::find(names, kind) != names.end();
}

/// Alive and not ignored, with one look at the type.
bool is_living_and_heeded(const ObjectRef& object) {
    // A creature's own `hp` and `is_ignored` settle it here, which saves is_alive a second cast.
    if (const auto* creature = object.as<Creature>()) {
        return creature->hp > 0 && !creature->is_ignored;
    }
    return object && is_alive(object);
}

/// Calls `visit` for each living, heeded one of `objects` whose kind is among `names`, until it returns
/// false. `kinds` are those of `objects`, in the same order.
template <class Names, class Visit>
void visit_among(const std::vector<ObjectRef>& objects, const std::vector<std::string_view>& kinds,
                 const Names& names, Visit visit) {
    for (std::size_t index = 0; index < objects.size(); ++index) {
        // The name is compared first, so life is looked up for matches alone. It is tested again
        // because the list may have been stored some time ago, and its objects may have died
        // since.
        if (is_among(names, kinds[index]) && is_living_and_heeded(objects[index]) && !visit(objects[index])) {
            return;
        }
    }
}

template <class Names>
std::vector<ObjectRef> all_among(const std::vector<ObjectRef>& objects,
                                 const std::vector<std::string_view>& kinds, const Names& names) {
    std::vector<ObjectRef> found;
    visit_among(objects, kinds, names, [&](const ObjectRef& object) {
        found.push_back(object);
        return true;
    });
    return found;
}

template <class Test>
ObjectRef first_of(const std::vector<ObjectRef>& objects, Test test) {
    const auto found = std::ranges::find_if(objects, test);
    // An empty reference stands for "none", so callers have to test the result.
    return found == objects.end() ? ObjectRef{} : *found;
}

template <class Test>
std::vector<ObjectRef> all_of(const std::vector<ObjectRef>& objects, Test test) {
    std::vector<ObjectRef> found;
    std::ranges::copy_if(objects, std::back_inserter(found), test);
    return found;
}

/// Both "group:wheat" and "farming:wheat" name the group "wheat".
std::string_view group_named_by(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    return colon == std::string_view::npos ? "" : entry.substr(colon + 1);
}

}  // namespace

// Creatures are judged by `hp`, players by hp() and other mobs by health(). Whatever is none of
// these is not alive.
bool is_alive(const ObjectRef& object) {
    if (const auto* creature = object.as<Creature>()) {
        return creature->hp > 0;
    }
    return is_living_player(object) || (object.as<Mob>() && object.as<Entity>()->health() > 0);
}

bool Creature::follow_item(const ItemStack& stack) const {
    if (stack.empty()) {
        return false;
    }
    const ItemDef& item = content.item(stack.name());
    return std::ranges::any_of(def.follow, [&](const std::string& entry) {
        // An entry works as a full item name and as a group, so "farming:wheat" also accepts other
        // items in the group "wheat".
        return entry == stack.name() || item.group(group_named_by(entry)) > 0;
    });
}

std::optional<ItemStack> Creature::follow_wielded_item(const Actor& player) const {
    ItemStack stack = player.wielded_item();
    return follow_item(stack) ? std::optional(std::move(stack)) : std::nullopt;
}

// Empty if the creature is removed or the target is not alive. A target that is hidden still has
// its position reported, with the sighting marked as not clear.
std::optional<Sighting> Creature::get_target(const ObjectRef& target) const {
    if (is_removed() || !pollimar::is_alive(target)) {
        return std::nullopt;
    }
    const Vec3 eye = get_center_pos();
    // The height is that of the node the target's position is in, so small changes of height
    // within one node do not alter the line.
    const Vec3 pos = target->position().with_y(snap(target->position()).y);
    const Vec3 step = direction(eye, pos);
    const double length = distance(eye, pos);
    // Samples whole nodes from the creature's centre: at a length of 3.4 it tests 0, 1, 2 and 3.
    // The first is the centre itself, so a creature stuck in a walkable node has no clear sight.
    for (int along = 0; along <= length; ++along) {
        if (nodes.is_walkable(eye + step * along)) {
            return Sighting{false, pos};
        }
    }
    return Sighting{true, pos};
}

// Scans anew and rebuilds the three lists together; the players and the kinds are both drawn from
// the filtered objects.
const std::vector<ObjectRef>& Creature::store_nearby_objects(std::optional<double> radius) {
    nearby_objs_ =
        objects.in_radius(position(), radius.value_or(std::max(tracking_range, least_nearby_radius)));
    // Has to come before the kinds are gathered: visit_among pairs the two lists by index, and a
    // later erasure would shift them apart.
    std::erase_if(nearby_objs_, [this](const ObjectRef& object) {
        return object.get() == this || !is_living_and_heeded(object);
    });
    nearby_players_.clear();
    std::ranges::copy_if(nearby_objs_, std::back_inserter(nearby_players_),
                         [](const ObjectRef& object) { return object->as_player() != nullptr; });
    nearby_kinds_.clear();
    for (const ObjectRef& object : nearby_objs_) {
        nearby_kinds_.push_back(object->entity_name());
    }
    return nearby_objs_;
}

// Scans only if the stored list is empty; otherwise the list is returned as it is and `range` has
// no effect. After a scan of 16 nodes, asking for 4 still gives what was found within 16. Call
// store_nearby_objects for a fresh look.
const std::vector<ObjectRef>& Creature::nearby_objects(std::optional<double> range) {
    if (is_removed()) {
        // A removed creature knows of nobody, and the getters below come up empty because they
        // read these same lists.
        nearby_objs_.clear();
        nearby_players_.clear();
        nearby_kinds_.clear();
    } else if (nearby_objs_.empty()) {
        store_nearby_objects(range);
    }
    return nearby_objs_;
}

ObjectRef Creature::get_nearby_player(std::optional<double> range) {
    nearby_objects(range);
    // The first in the order of the list, with no comparison of distances. Life is tested again,
    // since the list may be older than this step.
    return first_of(nearby_players_, is_living_player);
}

std::vector<ObjectRef> Creature::get_nearby_players(std::optional<double> range) {
    nearby_objects(range);
    return all_of(nearby_players_, is_living_player);
}

ObjectRef Creature::get_nearby_object(Names names, std::optional<double> range) {
    nearby_objects(range);
    ObjectRef found;
    visit_among(nearby_objs_, nearby_kinds_, names, [&](const ObjectRef& object) {
        found = object;
        // Stops the visit at the first match; all_among returns true here to go on to the end.
        return false;
    });
    return found;
}

std::vector<ObjectRef> Creature::get_nearby_objects(Names names, std::optional<double> range) {
    nearby_objects(range);
    return all_among(nearby_objs_, nearby_kinds_, names);
}

// For names held as strings; is_among compares them with the kinds in the same way.
std::vector<ObjectRef> Creature::get_nearby_objects(std::span<const std::string> names,
                                                    std::optional<double> range) {
    nearby_objects(range);
    return all_among(nearby_objs_, nearby_kinds_, names);
}

}  // namespace tessalune::pollimar
