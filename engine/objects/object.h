// What players and entities have in common: a place, a look, health, and the means to carry each other.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/actor.h"
#include "engine/content/tool.h"
#include "engine/core/watched.h"
#include "engine/scene/appearance.h"

namespace tessalune {

class Objects;

/// The time since the last punch, where there was none: long enough for any weapon's full strength.
constexpr double long_ago = 1e6;

struct Punch {
    Actor& puncher;
    double time_from_last_punch;
    const ToolCapabilities& tool;
    /// A unit vector away from the puncher, or zero.
    Vec3 direction;
    /// What the engine will deduct, by the armour groups, unless the punch is handled.
    double damage;
};

/// An object's properties, watched as every `Watched` is, with a mark of change besides: the habitat notes
/// the size of the object's boxes at its next step after a change. The mark lies in front of the properties,
/// so that it shares a cache line with the fields of the object that every step reads.
class Properties {
public:
    const ObjectProperties& operator*() const { return *watched_; }
    const ObjectProperties* operator->() const { return watched_.operator->(); }

    /// The reference is for use at once; a later change through it would go unnoticed.
    ObjectProperties& edit() {
        changed_ = true;
        return watched_.edit();
    }
    void set(ObjectProperties value) { edit() = std::move(value); }
    void reset() { edit() = {}; }

    std::uint32_t revision() const { return watched_.revision(); }

private:
    friend class Objects;

    bool changed_ = true;
    Watched<ObjectProperties> watched_;
};

/// Each object begins a cache line, so that the fields that a step reads (see below) fill as few as they can.
class alignas(64) Object : public Actor {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectRef ref() const final { return ObjectRef(anchor_); }
    ObjectId id() const { return id_; }
    /// A removed object lasts to the end of the step, so the code that removed it can run on.
    bool is_removed() const { return removed_; }
    /// The name that the entity is registered under; empty for a player. It lasts as long as the objects'
    /// registry, and every entity of a kind shares it.
    std::string_view entity_name() const { return entity_name_ ? *entity_name_ : std::string_view(); }

    // Motion. The setters throw Error for numbers that are not finite. An attached object is where its
    // parent is, and cannot be moved.

    Vec3 position() const final { return position_; }
    /// A jump, for those who watch.
    virtual void set_position(Vec3 position);
    /// A glide, for those who watch.
    void move_to(Vec3 position);
    Vec3 velocity() const { return velocity_; }
    void set_velocity(Vec3 velocity);
    virtual void add_velocity(Vec3 change) { set_velocity(velocity_ + change); }
    Vec3 acceleration() const { return acceleration_; }
    void set_acceleration(Vec3 acceleration);

    /// Pitch (nose up), yaw and roll in radians. They read back exactly as they were set.
    Vec3 rotation() const { return rotation_; }
    void set_rotation(Vec3 rotation);
    double yaw() const { return rotation_.y; }
    /// Also levels pitch and roll.
    void set_yaw(double yaw) { set_rotation({0, yaw, 0}); }
    Vec3 look_dir() const override { return yaw_to_dir(yaw()); }

    /// In the world's coordinates.
    Box collision_box() const { return properties->collision_box.moved(position_); }
    Box selection_box() const;

    // Health.

    int hp() const { return hp_; }
    virtual void set_hp(int hp) = 0;
    /// Without a direction, it is from the puncher to this. Returns how many such punches the weapon
    /// lasts; 0 for no wear.
    int punch(Actor& puncher, double time_from_last_punch, const ToolCapabilities& tool,
              std::optional<Vec3> direction = {});
    virtual void right_click(Actor& clicker) = 0;

    // Attachment.

    /// Does nothing if that would make a ring, or if either is removed.
    void attach_to(Object& parent, std::string bone = {}, BonePose pose = {}, bool forced_visible = false);
    void detach();
    const ObjectRef& parent() const { return parent_; }
    const Attachment& attachment() const { return attachment_; }
    const std::vector<ObjectRef>& children() const { return children_; }

    /// These grow, so that whoever shows the object can tell when it has jumped or been hurt.
    std::uint32_t jump_count() const { return jump_count_; }
    std::uint32_t hurt_count() const { return hurt_count_; }

protected:
    Object();

    /// Where the object lives. Not yet known in a constructor.
    Objects& habitat() const { return *habitat_; }
    void store_hp(int hp);

    /// Tells whether the engine's own damage applied, and so the weapon wears.
    virtual bool receive(const Punch& punch) = 0;
    virtual void on_attach_child(Object&) {}
    /// Also when the child is removed, or is a player who leaves.
    virtual void on_detach_child(Object&) {}
    virtual void on_detach(Object& /*former_parent*/) {}

private:
    friend class Objects;
    friend class EntityStore;

    /// Moves the object and all that it carries.
    void place(Vec3 position);
    void cut_ties();

    // The fields are in the order of their use. What every step and search reads comes first, with the
    // head of the properties, which holds the body: in a crowd, each line of an object that a step reads
    // is a wait for memory, so these fill as few lines as they can.
    Objects* habitat_ = nullptr;
    std::shared_ptr<ObjectRef::Anchor> anchor_;
    /// The registry's own name, held by a pointer, which is half the size of a view.
    const std::string* entity_name_ = nullptr;
    // The anchor's id and whether it is cleared, again beside the position: the anchor lies elsewhere in
    // memory.
    ObjectId id_ = 0;
    bool removed_ = false;
    /// Whether it is a DroppedItem, and so in the habitat's index of those too.
    bool is_item_ = false;
    Vec3 position_, velocity_, acceleration_, rotation_;
    ObjectRef parent_;
    std::vector<ObjectRef> children_;

public:
    Properties properties;
    Watched<Animation> animation;
    /// Poses that take the place of the animation's, by bone.
    Watched<std::map<std::string, BonePose, std::less<>>> bone_overrides;
    /// The percentage of each kind of damage that gets through. With `immortal` the engine deducts none.
    Groups armor_groups = {{"fleshy", 100}};

private:
    int hp_ = 0;
    std::uint32_t jump_count_ = 0, hurt_count_ = 0;
    Attachment attachment_;
};

}  // namespace tessalune
