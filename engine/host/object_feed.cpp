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
Vec3 coarse(Vec3 exact) {
    constexpr double grain = 1.0 / 512;
    return Vec3{std::round(exact.x / grain), std::round(exact.y / grain), std::round(exact.z / grain)} *
           grain;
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
    ++round_;
    range = std::min(range, longest_range);
    const Vec3 eye = viewer.position();
    waiting_.clear();
    for (const Object* object : objects.near(eye, range + range_margin)) {
        if (const auto told = told_.find(object->id()); told != told_.end()) {
            tell(*object, object->id() == viewer.id(), told->second, encoded, outbox);
            told->second.last_round = round_;
        } else if (const double distance_squared = (object->position() - eye).length_squared();
                   distance_squared <= range * range) {
            waiting_.push_back({distance_squared, object});
        }
    }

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
    for (auto next = waiting_.begin(); next != nearest && !encoded.is_full(); ++next) {
        add(*next->object, false, encoded, outbox);
    }

    message::RemoveObjects gone;
    absl::erase_if(told_, [&](const auto& entry) {
        const bool is_gone = entry.second.last_round != round_;
        if (is_gone) {
            gone.ids.push_back(entry.first);
        }
        return is_gone;
    });
    if (!gone.ids.empty()) {
        std::ranges::sort(gone.ids);
        outbox.add(std::move(gone));
    }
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
        const auto [told, is_new] = told_.try_emplace(chain[index]->id());
        if (is_new) {
            tell(*chain[index], is_viewer && index == 0, told->second, encoded, outbox);
            told->second.last_round = round_;
            encoded.count_added();
        }
    }
}

void ObjectFeed::tell(const Object& object, bool is_viewer, Told& told, EncodedObjects& encoded,
                      Outbox& outbox) {
    using Part = EncodedObjects::Part;
    const bool is_new = told.last_round == 0;
    unsigned parts = is_new ? Part::whole : 0;
    const auto note = [&](Part part, bool changed) { parts |= changed ? part : 0; };

    note(Part::jumped, std::exchange(told.jump_count, object.jump_count()) != object.jump_count());
    note(Part::hurt, std::exchange(told.hurt_count, object.hurt_count()) != object.hurt_count() && !is_new);
    // The player moves themself, and is told only of jumps.
    if (is_new || !is_viewer) {
        note(Part::position, told.position.to(coarse(object.position())) || (parts & Part::jumped) != 0);
        note(Part::velocity, told.velocity.to(coarse(object.velocity())));
        note(Part::rotation, told.rotation.to(coarse(object.rotation())));
    }
    note(Part::properties, told.properties.to(object.properties.revision()));
    note(Part::animation, told.animation.to(object.animation.revision()));
    note(Part::bone_overrides, told.bone_overrides.to(object.bone_overrides.revision()));
    note(Part::attachment, told.attachment.to(object.attachment()));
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
