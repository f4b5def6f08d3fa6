/*
 * Moves objects, counts their hurts and ties them to one another. A new position is checked and
 * clamped, then handed to `place`, which tells the habitat and carries the children along. A tie
 * has two ends, the child's `parent_` and the parent's `children_`, and both are changed before a
 * hook hears of it. Hooks may alter ties again, so code that runs after them checks the state
 * anew.
 */
#include "engine/objects/object.h"

#include "engine/core/error.h"
#include "engine/objects/objects.h"

namespace tessalune {
namespace {

Vec3 finite(Vec3 vector, std::string_view what) {
    if (!vector.is_finite()) {
        throw Error("an object's {} must be finite", what);
    }
    return vector;
}

Vec3 inside_world(Vec3 position) {
    const auto limit = [](double coordinate) {
        return std::clamp<double>(coordinate, -world_limit, world_limit);
    };
    return {limit(position.x), limit(position.y), limit(position.z)};
}

}  // namespace

Object::Object() : anchor_(std::make_shared<ObjectRef::Anchor>(ObjectRef::Anchor{this, 0})) {}

void Object::set_position(Vec3 position) {
    move_to(position);
    ++jump_count_;
}

void Object::move_to(Vec3 position) {
    if (!parent_) {
        place(inside_world(finite(position, "position")));
    }
}

void Object::place(Vec3 position) {
    // The habitat is told after the change, so it needs the old position passed along.
    const Vec3 before = std::exchange(position_, position);
    if (habitat_ && !is_removed()) {
        habitat_->moved(*this, before);
    }
    for (const ObjectRef& child : children_) {
        child->place(position);
    }
}

void Object::set_velocity(Vec3 velocity) {
    velocity_ = finite(velocity, "velocity");
}

void Object::set_acceleration(Vec3 acceleration) {
    acceleration_ = finite(acceleration, "acceleration");
}

void Object::set_rotation(Vec3 rotation) {
    rotation_ = finite(rotation, "rotation");
}

Box Object::selection_box() const {
    return properties->selection_box.value_or(properties->collision_box).moved(position_);
}

void Object::store_hp(int hp) {
    hurt_count_ += hp < hp_ ? 1 : 0;
    hp_ = hp;
}

int Object::punch(Actor& puncher, double time_from_last_punch, const ToolCapabilities& tool,
                  std::optional<Vec3> direction) {
    if (is_removed()) {
        return 0;
    }
    if (!direction) {
        direction = puncher.is_nobody() ? Vec3{} : position_ - puncher.position();
    }
    const HitParams hit = hit_params(armor_groups, tool, time_from_last_punch);
    return receive({puncher, time_from_last_punch, tool, direction->normalized(), hit.damage}) ? hit.uses : 0;
}

void Object::attach_to(Object& parent, std::string bone, BonePose pose, bool forced_visible) {
    // Attaching again to the same parent keeps the tie and runs no hooks; only the bone, pose and
    // visibility are replaced.
    if (parent_ != parent.ref()) {
        detach();
    }
    // The walk starts at the new parent itself, so attaching an object to itself is refused too.
    // If A carries B, attaching A to B meets A here; a ring would make `place` recurse without
    // end.
    for (const Object* ancestor = &parent; ancestor; ancestor = ancestor->parent_.get()) {
        if (ancestor == this) {
            return;
        }
    }
    // The hooks that ran at detaching may have done anything.
    if (is_removed() || parent.is_removed() || (parent_ && parent_ != parent.ref())) {
        return;
    }
    attachment_ = {parent.id(), std::move(bone), pose, forced_visible};
    if (!parent_) {
        parent_ = parent.ref();
        parent.children_.push_back(ref());
        place(parent.position_);
        habitat_->guard().run(parent.entity_name(), [&] { parent.on_attach_child(*this); });
    }
}

void Object::detach() {
    // Clearing `parent_` first means that a hook which calls `detach` again finds no parent and
    // returns at once.
    Object* parent = std::exchange(parent_, {}).get();
    if (!parent) {
        return;
    }
    attachment_ = {};
    std::erase(parent->children_, ref());
    habitat_->guard().run(entity_name(), [&] { on_detach(*parent); });
    habitat_->guard().run(parent->entity_name(), [&] { parent->on_detach_child(*this); });
}

void Object::cut_ties() {
    // Loops over a copy, because each `detach` erases from `children_` and its hooks may change
    // the list further.
    for (const ObjectRef& child : std::vector(children_)) {
        // An earlier child's hooks may have removed this one or attached it elsewhere, and such a
        // new tie must stay.
        if (child && child->parent_ == ref()) {
            child->detach();
        }
    }
    detach();

    // Whatever the hooks have attached again comes free without a word.
    for (const ObjectRef& child : std::exchange(children_, {})) {
        child->parent_ = {};
        child->attachment_ = {};
    }
    if (Object* parent = std::exchange(parent_, {}).get()) {
        std::erase(parent->children_, ref());
    }
}

}  // namespace tessalune
