/*
 * Owns the objects in a world, answers searches for them and runs their steps. `adopt` files an
 * object under its position in the index and appends it to the list by id and to the step order;
 * `moved` must follow each change of position, since the index is keyed by it. `retire` takes an
 * object out of the indexes at once, but its memory stays until `free_retired`, so plain pointers
 * held during a step remain good. Searches read the indexes and widen by the largest box extent
 * seen where boxes matter rather than positions. During a step the entities share `moved_` and
 * `obstacles_` as scratch space, one at a time.
 */
#include "engine/objects/objects.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/objects/dropped_item.h"
#include "engine/physics/rays.h"
#include "engine/world/world.h"

namespace tessalune {
namespace {

// The farthest that a face lies from the object's position along one axis, not the distance to a
// corner. A box from (-0.3, 0, -0.3) to (0.3, 1.75, 0.3) gives 1.75. That is enough to widen a
// search box by, as it grows along each axis separately.
double extent_of(const Box& box) {
    return std::max({-box.min.x, -box.min.y, -box.min.z, box.max.x, box.max.y, box.max.z});
}

// The index is asked for a cube, and the distance test then cuts it down to a ball, its surface
// included. With radius 5, an offset of (4, 4, 0) is in the cube but dropped, as 32 > 25; (3, 4,
// 0) stays.
std::vector<ObjectRef> within(const SpatialIndex& index, Vec3 center, double radius) {
    std::vector<ObjectRef> found;
    for (const Object* object : index.find(Box{center, center}.grown(radius))) {
        if ((object->position() - center).length_squared() <= radius * radius) {
            found.push_back(object->ref());
        }
    }
    return found;
}

// An attached object neither blocks others nor is blocked by them, for `find_obstacles` puts both
// sides to this test.
bool is_solid(const Object& object) {
    return object.properties->physical && object.properties->collide_with_objects && !object.parent();
}

}  // namespace

Objects::Objects(World& world, Guard& guard)
    : on_entity_punched(guard), on_cleared(guard), world_(world), guard_(guard) {}

// Handles may outlive the world. All objects are marked before the first is destroyed, as
// `objects_` goes only after this body, so a destructor that follows a handle to another object
// finds it dead.
Objects::~Objects() {
    for (const auto& object : objects_) {
        object->anchor_->object = nullptr;
        object->removed_ = true;
    }
}

std::vector<std::string> Objects::entity_names() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories_) {
        names.push_back(name);
    }
    return names;
}

std::unique_ptr<Entity> Objects::make(std::string_view name) const {
    const auto factory = factories_.find(name);
    if (factory == factories_.end()) {
        throw Error("there is no entity named \"{}\"", name);
    }
    std::unique_ptr<Entity> entity = factory->second();
    // Points at the key in the map, which keeps its address when other names are added, and also
    // when this name is registered again, since that replaces only the factory.
    entity->entity_name_ = &factory->first;
    entity->hp_ = entity->properties->hp_max;
    return entity;
}

ObjectRef Objects::add_entity(std::string_view name, Vec3 position, const Value& state) {
    // Made before the position is checked, so an unknown name throws even for a place outside the
    // world.
    std::unique_ptr<Entity> made = make(name);
    if (!is_inside_world(position)) {
        return {};
    }
    Entity& entity = *made;
    adopt(std::move(made), position);
    activate(entity, state, 0);
    // The reference is still good if `on_activate` removed the entity, because retiring does not
    // free it.
    return entity.ref();
}

ObjectRef Objects::add_item(Vec3 position, const ItemStack& stack) {
    if (stack.empty() || !world_.map().content().find_item(stack.name())) {
        return {};
    }
    return add_entity(DroppedItem::name, position, Value::map({{"itemstring", stack.to_string()}}));
}

void Objects::adopt(std::unique_ptr<Object> object, Vec3 position) {
    object->habitat_ = this;
    // Ids only rise and objects are only appended, which keeps `objects_` sorted by id. `find`
    // depends on that.
    object->anchor_->id = object->id_ = ++last_id_;
    object->position_ = position;
    object->is_item_ = dynamic_cast<const DroppedItem*>(object.get()) != nullptr;
    index_.insert(*object, position);
    if (object->is_item_) {
        items_.insert(*object, position);
    }
    note_extent(*object);
    // Takes the plain pointer before the next line moves the owner away.
    step_order_.push_back({newcomers, object.get()});
    objects_.push_back(std::move(object));
}

bool Objects::activate(Entity& entity, const Value& state, double seconds_away) {
    if (!guard_.run(entity.entity_name(), [&] { entity.on_activate(state, seconds_away); })) {
        // An entity whose hook failed does not stay in the world half set up.
        retire(entity);
        return false;
    }
    // Noted again after `adopt`, as the hook may have changed the boxes.
    note_extent(entity);
    return true;
}

void Objects::retire(Object& object) {
    // Comes before the check, so that if cutting the ties leads to the object being retired, it is
    // not erased from the indexes or listed a second time.
    object.cut_ties();
    if (!object.is_removed()) {
        index_.erase(object, object.position_);
        if (object.is_item_) {
            items_.erase(object, object.position_);
        }
        object.anchor_->object = nullptr;
        object.removed_ = true;
        retired_.push_back(&object);
    }
}

// Must not run during a step: it shifts the entries that `step` counts through and frees objects
// still in use there. Erasing keeps the rest in order, so `objects_` stays sorted by id.
void Objects::free_retired() {
    if (retired_.empty()) {
        return;
    }
    // The lists alone are read, not the objects, which in a crowd lie all over memory.
    std::ranges::sort(retired_);
    const auto is_retired = [&](const Object* object) {
        return std::ranges::binary_search(retired_, object);
    };
    // The turns go first, so that none is left pointing at a freed object.
    std::erase_if(step_order_, [&](const Turn& turn) { return is_retired(turn.object); });
    std::erase_if(objects_, [&](const std::unique_ptr<Object>& object) { return is_retired(object.get()); });
    retired_.clear();
}

void Objects::clear() {
    // A fault in an entity's hook is the guard's, and never leaves `remove`.
    clearing_ = true;
    // Goes through a copy of the handles, so hooks may remove or add objects meanwhile. An entity
    // that a hook adds is not in the copy and stays.
    for (const ObjectRef& object : all()) {
        if (auto* entity = object.as<Entity>()) {
            entity->remove();
        }
    }
    clearing_ = false;
    on_cleared.emit();
}

void Objects::moved(Object& object, Vec3 before) {
    index_.move(object, before, object.position());
    if (object.is_item_) {
        items_.move(object, before, object.position());
    }
}

std::vector<ObjectRef> Objects::in_radius(Vec3 center, double radius) const {
    return within(index_, center, radius);
}

std::vector<const Object*> Objects::near(Vec3 center, double radius) const {
    std::vector<const Object*> found;
    for (const Object* object : index_.find(Box{center, center}.grown(radius))) {
        if ((object->position() - center).length_squared() <= radius * radius) {
            found.push_back(object);
        }
    }
    return found;
}

std::vector<ObjectRef> Objects::items_in_radius(Vec3 center, double radius) const {
    return within(items_, center, radius);
}

std::vector<ObjectRef> Objects::in_box(const Box& box) const {
    std::vector<ObjectRef> found;
    for (const Object* object : index_.find(box)) {
        found.push_back(object->ref());
    }
    return found;
}

std::vector<ObjectRef> Objects::in_blocks(const std::function<bool(Pos block)>& wanted) const {
    std::vector<ObjectRef> found;
    for (const Object* object : index_.find_in_blocks(wanted)) {
        found.push_back(object->ref());
    }
    return found;
}

std::vector<ObjectRef> Objects::all() const {
    std::vector<ObjectRef> found;
    for (const auto& object : objects_) {
        // Retired objects remain in `objects_` until they are freed. The searches through the
        // indexes need no such test.
        if (!object->is_removed()) {
            found.push_back(object->ref());
        }
    }
    return found;
}

// A binary search by id. Freed objects leave gaps: among ids 1, 3 and 4, a search for 2 stops at
// 3, and the comparison turns that into a dead handle.
ObjectRef Objects::find(ObjectId id) const {
    const auto found = std::partition_point(objects_.begin(), objects_.end(),
                                            [&](const auto& object) { return object->id() < id; });
    return found != objects_.end() && (*found)->id() == id ? (*found)->ref() : ObjectRef{};
}

Objects::Crowd Objects::crowd_at(Pos pos) const {
    const Area around = nodes_of(Area::around(block_of(pos), 1));
    Crowd crowd;
    // A node reaches half a unit to each side of its coordinate, so node 7 covers 6.5 to 7.5.
    // Without the half, objects in the outer halves of the border nodes would be missed.
    for (const Object* object : index_.find(Box{around.min, around.max}.grown(0.5))) {
        ++crowd.around;
        crowd.in_block += block_of(object->position().rounded()) == block_of(pos) ? 1 : 0;
    }
    return crowd;
}

std::vector<PointedThing> Objects::raycast(Vec3 from, Vec3 to, RayTargets targets) const {
    std::vector<PointedThing> hits;
    cast_ray(world_.map(), from, to, targets.liquids, [&](const PointedThing& hit) {
        hits.push_back(hit);
        return true;
    });
    if (!targets.objects) {
        return hits;
    }
    // The index knows positions, not boxes. An object standing well below the line can still reach
    // into it with its head, hence the widening.
    for (const Object* object : index_.find(Box::between(from, to).grown(largest_extent_))) {
        const auto hit = intersect_box(object->selection_box(), from, to);
        if (hit && object->properties->pointable) {
            hits.push_back({.type = PointedThing::Type::object,
                            .point = lerp(from, to, hit->share),
                            .object = object->ref()});
        }
    }
    // Being stable, the sort leaves a node ahead of an object at the same distance, as the nodes
    // were collected first.
    std::stable_sort(hits.begin(), hits.end(), [&](const PointedThing& a, const PointedThing& b) {
        return (a.point - from).length_squared() < (b.point - from).length_squared();
    });
    return hits;
}

void Objects::step() {
    // The crowds move slowly, so the order is brought up to date once a second.
    constexpr int steps_between_orderings = 20;
    if (++steps_in_order_ >= steps_between_orderings) {
        order_steps();
    }
    // Every other step the regions come in the opposite order. The crowd that stepped last, whose land and
    // state are still in the caches, then steps first again; were the regions always taken in one order, each
    // crowd would have been pushed out of the caches by all the others by the time it steps again.
    backward_ = !backward_;
    // By index, because hooks add objects. Those take their first step next time.
    const std::size_t count = step_order_.size();
    if (!backward_) {
        for (std::size_t index = 0; index < count; ++index) {
            take_turn(*step_order_[index].object);
        }
        return;
    }
    // Takes whole regions from the back, but the objects within each still oldest first: A1 A2 B1
    // B2 is stepped as B1 B2 A1 A2. Newcomers, having the highest region, come first here.
    for (std::size_t end = count; end > 0;) {
        const std::uint64_t region = step_order_[end - 1].region;
        std::size_t begin = end - 1;
        while (begin > 0 && step_order_[begin - 1].region == region) {
            --begin;
        }
        for (std::size_t index = begin; index < end; ++index) {
            take_turn(*step_order_[index].object);
        }
        end = begin;
    }
}

void Objects::take_turn(Object& object) {
    // An object retired earlier in this step still has its turn in the list.
    if (object.is_removed()) {
        return;
    }
    // Players are included, since their boxes count in searches too. A change made in `on_step` is
    // noted at the next turn.
    if (std::exchange(object.properties.changed_, false)) {
        note_extent(object);
    }
    if (!object.as_player()) {
        // Relies on every object that is not a player being an Entity.
        auto& entity = static_cast<Entity&>(object);
        guard_.run(entity.entity_name(), [&] {
            move(entity);
            entity.on_step(step_seconds, moved_);
        });
    }
}

void Objects::order_steps() {
    step_order_.clear();
    for (const auto& object : objects_) {
        const Pos node = object->position_.rounded();
        // Each coordinate of a region fits in 16 bits.
        const auto bits = [](int coordinate) {
            // Rounds down, so that nodes -128 to -1 form region -1, stored as 65535, instead of
            // sharing region 0 with 0 to 127. The key fills 48 bits and so never equals
            // `newcomers`. Only the grouping matters, not that negative regions sort last.
            return std::uint64_t(floor_div(coordinate, region_size) & 0xffff);
        };
        step_order_.push_back({bits(node.x) << 32 | bits(node.z) << 16 | bits(node.y), object.get()});
    }
    // `objects_` is in order of age, which a stable sort keeps within each region.
    std::ranges::stable_sort(step_order_, {}, &Turn::region);
    steps_in_order_ = 0;
}

void Objects::move(Entity& entity) {
    // Cleared even for an attached entity, whose `on_step` would otherwise be given the collisions
    // of the one before it.
    moved_.touching_ground = moved_.standing_on_object = false;
    moved_.collisions.clear();
    if (entity.parent()) {
        return;
    }
    const ObjectProperties& properties = *entity.properties;
    Body body{properties.collision_box, entity.position(), entity.velocity(), entity.acceleration(),
              properties.step_height};
    if (properties.physical) {
        find_obstacles(entity);
        move_body(world_.map(), body, step_seconds, obstacles_, moved_);
        // The handles are let go now rather than at the next move.
        obstacles_.clear();
    } else {
        // Uses the mean velocity over the step, so it must come before the velocity changes. With
        // velocity 2, acceleration -10 and a step of 0.05, the body moves 1.75 * 0.05 = 0.0875 and
        // ends at velocity 1.5.
        body.position += (body.velocity + body.acceleration * (step_seconds / 2)) * step_seconds;
        body.velocity += body.acceleration * step_seconds;
    }
    entity.move_to(body.position);
    entity.set_velocity(body.velocity);
}

void Objects::find_obstacles(const Entity& entity) {
    obstacles_.clear();
    // A physical entity that is not solid still collides with the map, only with no objects.
    if (!is_solid(entity)) {
        return;
    }
    // An upper bound on the distance covered, as it counts the acceleration in full rather than by
    // half. Too many obstacles cost time; too few would let the entity pass through one.
    const double travel =
        (entity.velocity().length() + entity.acceleration().length() * step_seconds) * step_seconds;
    const Box swept = entity.collision_box().grown(travel);
    for (const Object* other : index_.find(swept.grown(largest_extent_))) {
        if (other != &entity && is_solid(*other)) {
            obstacles_.push_back({other->collision_box(), other->ref()});
        }
    }
}

void Objects::note_extent(const Object& object) {
    const ObjectProperties& properties = *object.properties;
    // Only ever grows. After a large object has left, searches are wider than they need be but
    // miss nothing.
    largest_extent_ = std::max({largest_extent_, extent_of(properties.collision_box),
                                extent_of(properties.selection_box.value_or(Box{}))});
}

}  // namespace tessalune
