// The player's own body: walking, jumping, sneaking, swimming, climbing and flying. The client moves it, so
// that the keys answer at once; the server only bounds it.
#pragma once

#include <span>

#include "engine/physics/collision.h"
#include "engine/scene/movement.h"

namespace tessalune::client {

class Walker {
public:
    enum class Medium { air, liquid, ladder };

    /// What happened during one call of `move`.
    struct Events {
        /// Nodes a second; 0 without a landing.
        double landing_speed = 0;
        /// Nodes by which the body was lifted onto ledges.
        double stepped_up = 0;
    };

    explicit Walker(const Map& map) : map_(map) {}

    /// The body waits where it is until the land around it has arrived.
    Events move(double seconds, const Controls& keys, double yaw, std::span<const Obstacle> obstacles = {});

    Medium medium() const { return medium_; }
    bool on_ground() const { return on_ground_; }
    double ground_speed() const { return body.velocity.with_y(0).length(); }
    /// The node that makes the footsteps.
    Node ground() const;

    Body body = {.box = {{-0.3, 0, -0.3}, {0.3, 1.7, 0.3}}};
    PhysicsOverride physics;
    bool flying = false;

private:
    void step(double seconds, const Controls& keys, Vec3 heading, std::span<const Obstacle> obstacles);
    void find_medium();
    double top_speed(const Controls& keys) const;
    double grip() const;
    void steer_vertically(double seconds, const Controls& keys, bool pushes_on_wall);
    void keep_from_edges(double seconds);

    const Map& map_;
    Medium medium_ = Medium::air;
    /// Of the liquid that the body is in.
    int viscosity_ = 1;
    bool on_ground_ = false;
    bool against_wall_ = false;
    double seconds_in_air_ = 0;
    Events events_;
};

}  // namespace tessalune::client
