// How a player's own client moves them and holds the camera.
#pragma once

#include "engine/scene/appearance.h"

namespace tessalune {

// Before any override. The server bounds a player's movement by the same numbers.
constexpr double walk_speed = 4;      // nodes a second
constexpr double sprint_speed = 6;    // nodes a second
constexpr double sneak_speed = 1.35;  // nodes a second
constexpr double climb_speed = 3;     // nodes a second
constexpr double fly_speed = 20;      // nodes a second
constexpr double jump_speed = 6.5;    // nodes a second
constexpr double gravity = 9.81;      // nodes a second squared
/// Players fall twice as hard as things do, or jumps would feel as if on the moon.
constexpr double player_gravity = 2 * gravity;

/// Factors on the numbers above.
struct PhysicsOverride {
    double speed = 1, jump = 1, gravity = 1;
    bool sneak = true;

    bool operator==(const PhysicsOverride&) const = default;
};

/// Moves the camera, in tenths of a node, turning with the player's yaw.
struct EyeOffset {
    Vec3 first_person, third_person;

    bool operator==(const EyeOffset&) const = default;
};

/// The frames that a client plays for its own player without waiting for the server. All zero: none.
struct LocalAnimation {
    FrameRange stand, walk, dig, walk_and_dig;
    double speed = 30;

    bool operator==(const LocalAnimation&) const = default;
};

}  // namespace tessalune
