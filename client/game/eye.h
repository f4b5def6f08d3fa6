// Where the player looks from: in the head, or from behind or in front of the body.
#pragma once

#include <vector>

#include "client/render/frame.h"
#include "engine/map/map.h"
#include "engine/scene/movement.h"

namespace tessalune::client {

class Eye {
public:
    enum class Mode { first_person, behind, in_front };

    /// Of the player, in this frame.
    struct Pose {
        Vec3 feet;
        double eye_height = 0;
        EyeOffset offset;
        /// Degrees.
        double field_of_view = 72;
        bool crouches = false;
        /// Nodes by which the body has just been lifted; the eye follows gently.
        double stepped_up = 0;
        /// What the camera keeps out of besides the walls, in the world's coordinates.
        std::vector<Box> bodies;
    };

    explicit Eye(const Map& map) : map_(map) {}

    /// By radians to the right and downwards.
    void turn(Vec2 by);
    void look_along(double new_yaw, double new_pitch);
    void next_mode();
    void follow(const Pose& pose, double seconds);

    Mode mode() const { return mode_; }
    const Camera& camera() const { return camera_; }
    /// Where the line of aim starts: at the player, and where possible on the line of the crosshair.
    Vec3 aim_start() const { return aim_start_; }
    Vec3 look_dir() const { return look_to_dir(yaw, pitch); }

    double yaw = 0, pitch = 0;

private:
    /// Of the points between the head and `wanted`, the furthest that the camera reaches from the head
    /// without meeting a wall or one of the bodies.
    Vec3 free_place(Vec3 wanted, const std::vector<Box>& bodies) const;

    const Map& map_;
    Mode mode_ = Mode::first_person;
    Camera camera_;
    Vec3 head_, aim_start_;
    double lag_ = 0, crouch_ = 0;
};

}  // namespace tessalune::client
