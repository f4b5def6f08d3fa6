#include "engine/host/object_feed.h"

namespace tessalune {
namespace {

constexpr double longest_range = 128;  // nodes
/// An object is dropped this much farther out than it was taken up, so none flickers at the edge.
constexpr double range_margin = 8;  // nodes

/// Half the bytes, and a tremor too small to see is no change.
Vec3 coarse(Vec3 exact) {
    constexpr double grain = 1.0 / 512;
    return Vec3{std::round(exact.x / grain), std::round(exact.y / grain), std::round(exact.z / grain)} *
           grain;
}

}  // namespace

void ObjectFeed::feed(const Objects& objects, const Player& viewer, double range, Outbox& outbox) {
    ++round_;
    range = std::min(range, longest_range);
    for (const ObjectRef& object : objects.in_radius(viewer.position(), range + range_margin)) {
        if (told_.contains(object.id()) || distance(object->position(), viewer.position()) <= range) {
            Told& told = told_[object.id()];
            tell(*object, object.id() == viewer.id(), told, outbox);
            told.last_round = round_;
        }
    }

    message::RemoveObjects gone;
    std::erase_if(told_, [&](const auto& entry) {
        const bool is_gone = entry.second.last_round != round_;
        if (is_gone) {
            gone.ids.push_back(entry.first);
        }
        return is_gone;
    });
    if (!gone.ids.empty()) {
        outbox.add(std::move(gone));
    }
}

void ObjectFeed::tell(const Object& object, bool is_viewer, Told& told, Outbox& outbox) const {
    const bool is_new = told.last_round == 0;
    message::ObjectUpdate update{.id = object.id()};
    update.jumped = std::exchange(told.jump_count, object.jump_count()) != object.jump_count() || is_new;
    update.hurt = std::exchange(told.hurt_count, object.hurt_count()) != object.hurt_count() && !is_new;
    bool has_news = update.jumped || update.hurt;
    const auto include = [&](auto& field, bool changed, const auto& value) {
        if (changed) {
            field = value;
            has_news = true;
        }
    };

    include(update.player_name, is_new, object.player_name());
    if (is_new || !is_viewer) {
        const Vec3 position = coarse(object.position());
        const Vec3 velocity = coarse(object.velocity());
        const Vec3 rotation = coarse(object.rotation());
        include(update.position, told.position.to(position) || update.jumped, position);
        include(update.velocity, told.velocity.to(velocity), velocity);
        include(update.rotation, told.rotation.to(rotation), rotation);
    }
    include(update.properties, told.properties.to(object.properties.revision()), *object.properties);
    include(update.animation, told.animation.to(object.animation.revision()), *object.animation);
    include(update.bone_overrides, told.bone_overrides.to(object.bone_overrides.revision()),
            *object.bone_overrides);
    include(update.attachment, told.attachment.to(object.attachment()), object.attachment());
    if (has_news) {
        outbox.add(std::move(update));
    }
}

}  // namespace tessalune
