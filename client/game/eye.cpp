/*
 * Works out, frame by frame, where the camera stands and where the line of aim begins. Turning
 * changes the angles at once, while following eases the step height, the crouch and the field of
 * view by a share that depends on the time passed. In third person the camera is then moved out
 * from the head until something stops it.
 */
#include "client/game/eye.h"

#include "engine/physics/collision.h"

namespace tessalune::client {

namespace {

constexpr double steepest_pitch = radians(89.5);
// Nodes.
constexpr double third_person_distance = 3.5;
/// From behind, the camera looks over the head, which would else hide the aim.
constexpr double third_person_lift = 0.55;
constexpr double crouch_depth = 0.14;
constexpr double greatest_lag = 1;
constexpr Box camera_box = Box{}.grown(0.15);
/// Seconds in which about two thirds of a change are made.
constexpr double easing_time = 0.07;

}  // namespace

void Eye::turn(Vec2 by) {
    // Yaw grows to the left and pitch downwards.
    look_along(yaw - by.x, pitch + by.y);
}

void Eye::look_along(double new_yaw, double new_pitch) {
    yaw = std::remainder(new_yaw, 2 * pi);
    pitch = std::clamp(new_pitch, -steepest_pitch, steepest_pitch);
}

void Eye::next_mode() {
    mode_ = mode_ == Mode::first_person ? Mode::behind
            : mode_ == Mode::behind     ? Mode::in_front
                                        : Mode::first_person;
}

void Eye::follow(const Pose& pose, double seconds) {
    const double share = 1 - std::exp(-seconds / easing_time);
    // A step up by 0.5 adds 0.5 to the lag, which cancels the jump of the feet; 0.07 s later about
    // 0.18 of it is left.
    lag_ = std::lerp(std::min(lag_ + pose.stepped_up, greatest_lag), 0.0, share);
    crouch_ = std::lerp(crouch_, pose.crouches ? crouch_depth : 0, share);
    head_ = pose.feet.offset(0, pose.eye_height - lag_ - crouch_, 0);

    const Vec3 offset = mode_ == Mode::first_person ? pose.offset.first_person : pose.offset.third_person;
    const Vec3 place = head_ + rotate_by_yaw(offset / mesh_units_per_node, yaw);
    const double fov = std::lerp(camera_.fov, pose.field_of_view, share);
    if (mode_ == Mode::first_person) {
        aim_start_ = place;
        camera_ = {place, yaw, pitch, fov};
    } else if (mode_ == Mode::behind) {
        // A quarter turn up from the line of sight. Aim and camera are lifted alike, which keeps
        // the crosshair on the line of aim unless something is in the way.
        const Vec3 lift = look_to_dir(yaw, pitch - pi / 2) * third_person_lift;
        aim_start_ = free_place(head_ + lift, {});
        camera_ = {free_place(place + lift - look_dir() * third_person_distance, pose.bodies), yaw, pitch,
                   fov};
    } else {
        aim_start_ = head_;
        // Half a turn and the opposite pitch make the camera look back at the player.
        camera_ = {free_place(place + look_dir() * third_person_distance, pose.bodies), yaw + pi, -pitch,
                   fov};
    }
}

Vec3 Eye::free_place(Vec3 wanted, const std::vector<Box>& bodies) const {
    constexpr int tries = 64;
    // A creature that the head is already inside of cannot be kept out of.
    std::vector<Box> avoided;
    for (const Box& body : bodies) {
        if (!body.contains(head_)) {
            avoided.push_back(body);
        }
    }
    const auto is_free = [&](Vec3 place) {
        const Box box = camera_box.moved(place);
        return !overlaps_nodes(map_, box) &&
               std::ranges::none_of(avoided, [&](const Box& body) { return body.overlaps(box); });
    };
    // Goes outwards in 64 steps up to the first that is blocked, so a free place behind a wall is
    // not reached. If the first step is blocked, the head itself is returned.
    int reached = 0;
    while (reached < tries && is_free(lerp(head_, wanted, (reached + 1.0) / tries))) {
        ++reached;
    }
    return lerp(head_, wanted, double(reached) / tries);
}

}  // namespace tessalune::client
