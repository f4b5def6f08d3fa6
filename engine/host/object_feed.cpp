#include "engine/host/object_feed.h"

#include <algorithm>

#include "engine/core/clock.h"

namespace tessalune {
namespace {

constexpr double longest_range = 128;  // nodes
/// An object is dropped this much farther out than it was taken up, so none flickers at the edge.
constexpr double range_margin = 8;  // nodes

/// A crowd that comes into view is added over about a second, and never fewer than this a step: what a
/// player meets while walking comes at once.
constexpr std::size_t least_adds_per_feed = 24;
constexpr std::size_t feeds_to_add_all = steps_per_second;
/// The longest chain of carriers that an object is added with.
constexpr int longest_chain = 16;

/// Half the bytes, and a tremor too small to see is no change.
constexpr double grain = 1.0 / 512;
/// Far beyond the world's edge and any speed.
constexpr double most_grains = 1 << 30;

std::array<std::int32_t, 3> grains(Vec3 exact) {
    std::array<std::int32_t, 3> counted{};
    for (int axis = 0; axis < 3; ++axis) {
        counted[axis] =
            static_cast<std::int32_t>(std::clamp(std::round(exact[axis] / grain), -most_grains, most_grains));
    }
    return counted;
}

Vec3 coarse(Vec3 exact) {
    const std::array<std::int32_t, 3> counted = grains(exact);
    return Vec3{static_cast<double>(counted[0]), static_cast<double>(counted[1]),
                static_cast<double>(counted[2])} *
           grain;
}

template <class T>
bool changes(T& told, const T& now) {
    return std::exchange(told, now) != now;
}

}  // namespace

EncodedObjects::Stamp::Stamp(const Object& object)
    : properties(object.properties.revision()),
      animation(object.animation.revision()),
      bone_overrides(object.bone_overrides.revision()),
      jumps(object.jump_count()),
      hurts(object.hurt_count()),
      position(object.position()),
      velocity(object.velocity()),
      rotation(object.rotation()),
      attachment(object.attachment()) {}

message::ObjectUpdate EncodedObjects::update(const Object& object, unsigned parts) {
    const auto has = [&](unsigned part) { return (parts & (part | whole)) != 0; };
    message::ObjectUpdate update{.id = object.id()};
    update.jumped = has(jumped);
    update.hurt = (parts & hurt) != 0;
    if ((parts & whole) != 0) {
        update.player_name = object.player_name();
    }
    if (has(position)) {
        update.position = coarse(object.position());
    }
    if (has(velocity)) {
        update.velocity = coarse(object.velocity());
    }
    if (has(rotation)) {
        update.rotation = coarse(object.rotation());
    }
    if (has(properties)) {
        update.properties = *object.properties;
    }
    if (has(animation)) {
        update.animation = *object.animation;
    }
    if (has(bone_overrides)) {
        update.bone_overrides = *object.bone_overrides;
    }
    if (has(attachment)) {
        update.attachment = object.attachment();
    }
    return update;
}

std::string_view EncodedObjects::message(const Object& object, unsigned parts) {
    const Stamp stamp(object);
    const auto [found, is_new] = messages_.try_emplace(std::pair(object.id(), parts), Encoded{stamp, {}});
    if (is_new || found->second.stamp != stamp) {
        found->second = {stamp, encode_message(update(object, parts))};
        ++encoded_;
    } else {
        ++reused_;
    }
    return found->second.message;
}

void ObjectFeed::feed(const Objects& objects, const Player& viewer, double range, EncodedObjects& encoded,
                      Outbox& outbox) {
    range = std::min(range, longest_range);
    const Vec3 eye = viewer.position();
    waiting_.clear();
    // Both lists are in the order of ids, so one pass over each finds what the player has, what is new and
    // what has gone, and reads the player's records in the order of their memory.
    message::RemoveObjects gone;
    std::size_t kept = 0, next = 0;
    for (const Object* object : objects.near(eye, range + range_margin)) {
        const ObjectId id = object->id();
        for (; next < told_.size() && told_[next].id < id; ++next) {
            gone.ids.push_back(told_[next].id);
        }
        if (next < told_.size() && told_[next].id == id) {
            if (kept != next) {
                told_[kept] = std::move(told_[next]);
            }
            tell(*object, id == viewer.id(), false, told_[kept++], encoded, outbox);
            ++next;
        } else if (const double distance_squared = (object->position() - eye).length_squared();
                   distance_squared <= range * range) {
            waiting_.push_back({distance_squared, object});
        }
    }
    for (; next < told_.size(); ++next) {
        gone.ids.push_back(told_[next].id);
    }
    told_.erase(told_.begin() + static_cast<std::ptrdiff_t>(kept), told_.end());

    // What cannot wait: the viewer, and what this step's sounds and particles follow.
    add(viewer, true, encoded, outbox);
    for (const ObjectId id : std::exchange(hurried_, {})) {
        if (const Object* object = objects.find(id).get();
            object && (object->position() - eye).length_squared() <= range * range) {
            add(*object, false, encoded, outbox);
        }
    }

    // The rest, nearest first.
    adds_per_feed_ = waiting_.empty()
                         ? 0
                         : std::max({adds_per_feed_, least_adds_per_feed,
                                     (waiting_.size() + feeds_to_add_all - 1) / feeds_to_add_all});
    const auto nearest =
        waiting_.begin() + static_cast<std::ptrdiff_t>(std::min(adds_per_feed_, waiting_.size()));
    std::ranges::partial_sort(waiting_.begin(), nearest, waiting_.end(), {}, &Waiting::distance_squared);
    for (auto waiting = waiting_.begin(); waiting != nearest && !encoded.is_full(); ++waiting) {
        add(*waiting->object, false, encoded, outbox);
    }

    const auto old_end = static_cast<std::ptrdiff_t>(told_.size());
    for (Told& told : fresh_) {
        told_.push_back(std::move(told));
    }
    fresh_.clear();
    std::ranges::sort(told_.begin() + old_end, told_.end(), {}, &Told::id);
    std::ranges::inplace_merge(told_, told_.begin() + old_end, {}, &Told::id);

    if (!gone.ids.empty()) {
        outbox.add(std::move(gone));
    }
}

bool ObjectFeed::has(ObjectId id) const {
    return std::ranges::binary_search(told_, id, {}, &Told::id) ||
           std::ranges::find(fresh_, id, &Told::id) != fresh_.end();
}

void ObjectFeed::add(const Object& object, bool is_viewer, EncodedObjects& encoded, Outbox& outbox) {
    // The carriers first, so that the player never sees a rider without its mount.
    std::array<const Object*, longest_chain> chain{&object};
    std::size_t length = 1;
    for (const Object* carrier = object.parent().get(); carrier && length < chain.size();
         carrier = carrier->parent().get()) {
        chain[length++] = carrier;
    }
    for (std::size_t index = length; index-- > 0;) {
        if (!has(chain[index]->id())) {
            Told& told = fresh_.emplace_back();
            told.id = chain[index]->id();
            tell(*chain[index], is_viewer && index == 0, true, told, encoded, outbox);
            encoded.count_added();
        }
    }
}

void ObjectFeed::tell(const Object& object, bool is_viewer, bool is_new, Told& told, EncodedObjects& encoded,
                      Outbox& outbox) {
    using Part = EncodedObjects::Part;
    unsigned parts = is_new ? Part::whole : 0;
    const auto note = [&](Part part, bool changed) { parts |= changed ? part : 0; };

    note(Part::jumped, changes(told.jump_count, object.jump_count()));
    note(Part::hurt, changes(told.hurt_count, object.hurt_count()) && !is_new);
    // The player moves themself, and is told only of jumps.
    if (is_new || !is_viewer) {
        note(Part::position,
             changes(told.position, grains(object.position())) || (parts & Part::jumped) != 0);
        note(Part::velocity, changes(told.velocity, grains(object.velocity())));
        note(Part::rotation, changes(told.rotation, grains(object.rotation())));
    }
    note(Part::properties, changes(told.properties, object.properties.revision()));
    note(Part::animation, changes(told.animation, object.animation.revision()));
    note(Part::bone_overrides, changes(told.bone_overrides, object.bone_overrides.revision()));
    const Attachment& attachment = object.attachment();
    if (const bool is_attached = attachment != Attachment{};
        is_attached ? !told.attachment || *told.attachment != attachment : told.attachment != nullptr) {
        told.attachment = is_attached ? std::make_unique<Attachment>(attachment) : nullptr;
        parts |= Part::attachment;
    }
    if (is_new) {
        parts = Part::whole;
    }

    if ((parts & EncodedObjects::shared_parts) != 0) {
        outbox.add_encoded(encoded.message(object, parts));
    } else if (parts != 0) {
        outbox.add(EncodedObjects::update(object, parts));
    }
}

}  // namespace tessalune
