// All the players and entities that are in the world: adding them, finding them and stepping them.
// Every search includes players and the asker, and lists the oldest first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/objects/entity.h"
#include "engine/objects/spatial_index.h"

namespace tessalune {

class World;

struct RayTargets {
    bool objects = true;
    bool liquids = false;
};

class Objects {
public:
    Objects(World& world, Guard& guard);
    ~Objects();

    /// Each entity of this name is made as `T(arguments...)`; pass a package as `std::ref(*this)`.
    /// Registering a name again replaces the class.
    template <class T, class... Args>
    void register_entity(std::string name, Args... arguments) {
        factories_[std::move(name)] = [=] { return std::make_unique<T>(arguments...); };
    }
    bool is_registered(std::string_view name) const { return factories_.contains(name); }
    std::vector<std::string> entity_names() const;
    /// An entity that is in no world, to read what its constructor sets. Throws Error for an unknown name.
    std::unique_ptr<Entity> make(std::string_view name) const;

    /// Activates the entity at once. The handle is dead if it removed itself in doing so, or if the
    /// position lies outside the world. Throws Error for an unknown name.
    ObjectRef add_entity(std::string_view name, Vec3 position, const Value& state = {});
    /// A DroppedItem. An empty or unknown stack makes none.
    ObjectRef add_item(Vec3 position, const ItemStack& stack);

    std::vector<ObjectRef> in_radius(Vec3 center, double radius) const;
    /// The same without handles, for the engine's own look at the objects around each player in every
    /// step. The pointers stay good to the end of the step.
    std::vector<const Object*> near(Vec3 center, double radius) const;
    /// Only the DroppedItems of `in_radius`, at the cost of those alone.
    std::vector<ObjectRef> items_in_radius(Vec3 center, double radius) const;
    std::vector<ObjectRef> in_box(const Box& box) const;
    /// Those whose position lies in a block that passes the test, at the cost of the places that hold
    /// objects rather than of the objects.
    std::vector<ObjectRef> in_blocks(const std::function<bool(Pos block)>& wanted) const;
    std::vector<ObjectRef> all() const;
    ObjectRef find(ObjectId id) const;

    struct Crowd {
        int in_block = 0;
        /// In the block and the 26 around it.
        int around = 0;
    };
    /// How many objects there are in the block that holds this node.
    Crowd crowd_at(Pos pos) const;

    /// The pointable nodes and objects on the line, nearest first. An object whose box the line starts in
    /// is among them. Nothing hides what lies behind it. The monsters' sight is to cast these rays.
    std::vector<PointedThing> raycast(Vec3 from, Vec3 to, RayTargets targets = {}) const;

    /// After the entity's own `on_punch`, which may have removed it.
    Event<void(Entity&, const Punch&)> on_entity_punched;
    /// After `clear`.
    Event<void()> on_cleared;
    /// Removes every entity that is active.
    void clear();
    /// Whether the removals under way belong to `clear`: an entity's `on_deactivate` can tell so.
    bool clearing() const { return clearing_; }

    // For the engine.

    World& world() const { return world_; }
    Guard& guard() const { return guard_; }
    /// Gives the object its id and its place.
    void adopt(std::unique_ptr<Object> object, Vec3 position);
    /// Takes the object out of the world. It is freed by `free_retired`.
    void retire(Object& object);
    /// Tells whether the entity's own hook ran without a fault.
    bool activate(Entity& entity, const Value& state, double seconds_away);
    void step();
    void free_retired();

private:
    friend class Object;

    void moved(Object& object, Vec3 before);
    /// Into `moved_`.
    void move(Entity& entity);
    /// Into `obstacles_`.
    void find_obstacles(const Entity& entity);
    /// On entering the world, and at the first step after a change of the properties.
    void note_extent(const Object& object);
    /// The object's part of a step.
    void take_turn(Object& object);
    /// Sorts `step_order_` by region.
    void order_steps();

    World& world_;
    Guard& guard_;
    std::map<std::string, std::function<std::unique_ptr<Entity>()>, std::less<>> factories_;
    /// In order of id, retired ones included.
    std::vector<std::unique_ptr<Object>> objects_;
    SpatialIndex index_;
    /// The DroppedItems again, which animals look for among crowds of others.
    SpatialIndex items_;
    ObjectId last_id_ = 0;
    /// Those of `objects_` that were retired since the last `free_retired`.
    std::vector<const Object*> retired_;
    /// The objects of `objects_` by region of `region_size` nodes, the oldest first in each. The crowd around
    /// one player then takes its steps together, while its land is still in the caches, rather than turn
    /// about with the crowds of other places; and within a region the objects still come in the order of
    /// their memory, which the processor can read ahead. New ones join at the end.
    struct Turn {
        std::uint64_t region;
        Object* object;
    };
    std::vector<Turn> step_order_;
    /// The region of those that joined since the order was made.
    static constexpr std::uint64_t newcomers = ~std::uint64_t{0};
    static constexpr int region_size = 128;
    /// Since `step_order_` was last sorted.
    int steps_in_order_ = 0;
    /// Whether this step takes the regions from the last to the first.
    bool backward_ = false;
    bool clearing_ = false;
    /// How far any object's boxes have reached from its position, which a search for boxes must allow for.
    double largest_extent_ = 0;
    // What a step's moves write, kept so that their lists are not made anew for each entity.
    MoveResult moved_;
    std::vector<Obstacle> obstacles_;
};

}  // namespace tessalune
