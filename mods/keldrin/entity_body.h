// The body of a villager that is an object of the world. The entity keeps one beside its record and points
// the record at it: `record.body = &body_`. The villager of the mob framework turns its model and plays its
// animations at its definition's speed (villager.h).
#pragma once

#include "engine/objects/object.h"
#include "mods/keldrin/villager_record.h"

namespace tessalune::keldrin {

class EntityBody : public Body {
public:
    /// The object outlives its body, which it holds.
    explicit EntityBody(Object& object, double animation_speed = 30)
        : object_(object), animation_speed_(animation_speed) {}

    Vec3 position() const override { return object_.position(); }
    void move_to(Vec3 position) override { object_.move_to(position); }
    Vec3 velocity() const override { return object_.velocity(); }
    void set_velocity(Vec3 velocity) override { object_.set_velocity(velocity); }
    double yaw() const override { return object_.yaw(); }
    void set_yaw(double yaw) override { object_.set_yaw(yaw); }
    void set_animation(int start_frame, int end_frame, double speed, double blend, bool loop) override {
        object_.animation.set({.frames = {double(start_frame), double(end_frame)},
                               .speed = speed,
                               .blend = blend,
                               .loop = loop});
    }
    double animation_speed() const override { return animation_speed_; }
    Box collision_box() const override { return object_.properties->collision_box; }
    void set_step_height(double nodes) override { object_.properties.edit().step_height = nodes; }
    ObjectRef object() const override { return object_.ref(); }
    /// The object's own, where it keeps one.
    ItemStack wielded_item() const override { return object_.wielded_item(); }
    void set_wielded_item(ItemStack stack) override { object_.set_wielded_item(std::move(stack)); }

private:
    Object& object_;
    double animation_speed_;
};

}  // namespace tessalune::keldrin
