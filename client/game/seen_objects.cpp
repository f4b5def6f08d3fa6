/*
 * Keeps one entry for each object the server has described, and moves it smoothly between reports.
 * Receiving an update changes mostly the reported values, while advance draws the shown position
 * and rotation towards them frame by frame. The queries read the shown state, so drawing,
 * collision, camera and aim agree on where things are. An attached object takes its place from the
 * end of its chain of carriers.
 */
#include "client/game/seen_objects.h"

#include "engine/core/clock.h"
#include "engine/physics/rays.h"

namespace tessalune::client {

namespace {

// Seconds.
constexpr double longest_report_gap = 0.3;
// A time constant: about 63 percent of the remaining turn is done after this long, 95 percent
// after three times as long.
constexpr double turning_time = 0.06;
constexpr double hurt_time = 0.25;
/// A glide lasts this many times the gap between reports, so that a late one causes no stop.
constexpr double glide_margin = 1.5;
// Ends the walk along attachments even where they form a ring.
constexpr int longest_chain = 16;
constexpr double obstacle_range = 12;  // nodes
/// Of a box that a camera can be inside of, in nodes: smaller things pass by the near plane.
constexpr double least_body_height = 0.5;

// The remainder picks the shorter way round: from 350 to 10 degrees it turns 20 forwards, not 340
// back.
void turn_towards(Vec3& angles, Vec3 wanted, double share) {
    for (int axis = 0; axis < 3; ++axis) {
        angles[axis] += std::remainder(wanted[axis] - angles[axis], 2 * pi) * share;
    }
}

}  // namespace

void SeenObjects::receive(const message::ObjectUpdate& update) {
    const auto [entry, is_new] = objects_.try_emplace(update.id);
    SeenObject& object = entry->second;
    // A field that the update lacks keeps its former value, here and below.
    object.animation = update.animation.value_or(object.animation);
    object.reported_rotation = update.rotation.value_or(object.reported_rotation);
    object.hurt_left = update.hurt ? hurt_time : object.hurt_left;
    if (update.properties) {
        object.properties = *update.properties;
    }
    if (update.bone_overrides) {
        object.bones = {update.bone_overrides->begin(), update.bone_overrides->end()};
    }
    if (update.attachment) {
        // Must come before the attachment changes: it follows the old chain, so an object that is
        // let go starts from where its carrier was. Parent 0 means no carrier.
        object.position = position(update.id).value_or(object.position);
        object.attachment = update.attachment->parent != 0 ? update.attachment : std::nullopt;
    }
    if (update.position) {
        // A gap of 0.1 s gives a glide of 0.15 s. After more than 0.3 s the object is taken to
        // have rested, and the gap says nothing about its pace, so the glide is one and a half
        // steps.
        const double gap = std::exchange(object.since_report, 0);
        object.reported_position = *update.position;
        object.glide_left =
            glide_margin * (gap > longest_report_gap ? step_seconds : std::max(gap, step_seconds));
    }
    // Without this a new object would glide in from the origin, and a jump would be drawn as a
    // fast slide.
    if (is_new || update.jumped) {
        object.position = object.reported_position;
    }
    if (is_new) {
        object.rotation = object.reported_rotation;
    }
}

void SeenObjects::receive(const message::RemoveObjects& removed) {
    for (const ObjectId id : removed.ids) {
        objects_.erase(id);
    }
}

void SeenObjects::advance(double seconds, const std::function<void(Vec3)>& on_footstep) {
    // The exponential makes the turn independent of the frame rate: two short frames turn as far
    // as one of their summed length.
    const double turned = 1 - std::exp(-seconds / turning_time);
    for (auto& [id, object] : objects_) {
        // Dividing by what is left keeps the speed even: with 0.15 s left, frames of 0.05 s cover
        // a third, then half of the rest, then all. Once the time is up the share is 1, which also
        // avoids dividing by zero.
        const double glided = seconds < object.glide_left ? seconds / object.glide_left : 1;
        const Vec3 way = (object.reported_position - object.position) * glided;
        object.position += way;
        turn_towards(object.rotation, object.reported_rotation, turned);
        object.glide_left -= seconds;
        object.hurt_left -= seconds;
        object.since_report += seconds;
        // The stride counts level distance alone, so falling makes no steps, and it stands still
        // for silent or carried objects.
        if (object.properties.makes_footstep_sound && !object.attachment &&
            object.stride.advance(way.with_y(0).length())) {
            on_footstep(object.position.offset(0, object.properties.collision_box.min.y, 0));
        }
    }
}

SeenObject* SeenObjects::find(ObjectId id) {
    const auto found = objects_.find(id);
    return found == objects_.end() ? nullptr : &found->second;
}

// Empty for an unknown id. If a carrier is unknown, the place of the last known link counts.
std::optional<Vec3> SeenObjects::position(ObjectId id) const {
    std::optional<Vec3> place;
    auto found = objects_.find(id);
    for (int link = 0; link < longest_chain && found != objects_.end(); ++link) {
        const SeenObject& object = found->second;
        place = object.position;
        found = object.attachment ? objects_.find(object.attachment->parent) : objects_.end();
    }
    return place;
}

std::vector<ObjectView> SeenObjects::views() const {
    std::vector<ObjectView> views;
    views.reserve(objects_.size());
    for (const auto& [id, object] : objects_) {
        // The views point into the map's entries, so they hold only until the object is removed.
        views.push_back({id, &object.properties, object.position, object.rotation, object.animation,
                         &object.bones, object.attachment, object.hurt_left > 0});
    }
    return views;
}

std::vector<Obstacle> SeenObjects::obstacles_near(Vec3 place, ObjectId except) const {
    std::vector<Obstacle> obstacles;
    for (const auto& [id, object] : objects_) {
        const ObjectProperties& properties = object.properties;
        if (id != except && properties.physical && properties.collide_with_objects && !object.attachment &&
            distance(place, object.position) < obstacle_range) {
            obstacles.push_back({properties.collision_box.moved(object.position)});
        }
    }
    return obstacles;
}

std::vector<Box> SeenObjects::bodies_near(Vec3 place, double range, ObjectId viewer) const {
    // Everything the viewer rides on, directly or through others, such as a horse and the cart
    // that the horse stands on.
    std::vector<ObjectId> carriers;
    for (auto found = objects_.find(viewer);
         found != objects_.end() && found->second.attachment && std::ssize(carriers) < longest_chain;
         found = objects_.find(carriers.back())) {
        carriers.push_back(found->second.attachment->parent);
    }
    std::vector<Box> bodies;
    for (const auto& [id, object] : objects_) {
        if (id == viewer || object.attachment || !object.properties.is_visible ||
            std::ranges::find(carriers, id) != carriers.end() || distance(place, object.position) > range) {
            continue;
        }
        if (const Box box = selection_box(id); box.max.y - box.min.y >= least_body_height) {
            bodies.push_back(box);
        }
    }
    return bodies;
}

// The id must be known: at throws otherwise, and the position is read without a test.
Box SeenObjects::selection_box(ObjectId id) const {
    const ObjectProperties& properties = objects_.at(id).properties;
    const Box box = properties.selection_box.value_or(properties.collision_box);
    return Box::between(box.min, box.max).moved(*position(id));
}

std::optional<message::Aim> SeenObjects::first_on_line(Vec3 from, Vec3 to, ObjectId viewer) const {
    std::optional<message::Aim> aim;
    // A share of the way from one end to the other, so nothing beyond the far end counts. Hits at
    // 0.4 and then 0.25 leave the second.
    double nearest = 1;
    for (const auto& [id, object] : objects_) {
        const bool is_worn = object.attachment && object.attachment->parent == viewer;
        if (id == viewer || is_worn || !object.properties.pointable || !object.properties.is_visible) {
            continue;
        }
        // A body that the eye is inside would take every aim, and a player lying in a bed beside a sleeper
        // could never get up: it is aimed at from outside only.
        const auto hit = intersect_box(selection_box(id), from, to);
        if (hit && hit->normal != Pos{} && hit->share < nearest) {
            nearest = hit->share;
            aim = {.type = PointedThing::Type::object, .point = lerp(from, to, nearest), .object = id};
        }
    }
    return aim;
}

}  // namespace tessalune::client
