/*
 * Advances the player's body in short time steps, turning held keys into velocity and leaving the
 * displacement to move_body. Each step first finds the medium around the body, then eases the
 * horizontal velocity toward the keys, sets the vertical speed and holds a sneaking body back from
 * edges. Contacts with ground and walls that one step finds are kept and steer the next, also
 * across calls. Landings and climbed ledges of all steps in a call are gathered into the events
 * that are returned.
 */
#include "client/game/walker.h"

namespace tessalune::client {

namespace {

// At the terminal speed of 60 nodes a second, a step covers about 0.6 nodes.
constexpr double longest_step = 1.0 / 100;  // seconds
/// A jump still counts for this long after the feet have left a ledge.
constexpr double late_jump = 0.08;  // seconds

// Nodes a second squared.
constexpr double ground_grip = 42;
constexpr double air_grip = 16;
constexpr double liquid_grip = 14;
constexpr double flying_grip = 60;

// Nodes a second.
constexpr double swim_speed = 2.8;
constexpr double sink_speed = 0.7;
constexpr double bank_hop_speed = 7.2;
constexpr double terminal_speed = 60;

// Nodes.
constexpr double step_height = 0.6;
/// Lets a jump that falls just short still reach its ledge.
constexpr double air_step_height = 0.2;
constexpr double wading_depth = 0.35;

Vec3 approach(Vec3 from, Vec3 to, double most) {
    // Taking the target once it is within reach prevents overshoot, and equal points never need a
    // direction between them.
    return distance(from, to) <= most ? to : from + direction(from, to) * most;
}

double approach(double from, double to, double most) {
    return from + std::clamp(to - from, -most, most);
}

}  // namespace

Walker::Events Walker::move(double seconds, const Controls& keys, double yaw,
                            std::span<const Obstacle> obstacles) {
    events_ = {};
    if (map_.node(body.position.offset(0, wading_depth, 0).rounded()).is_ignore()) {
        body.velocity = {};
        return events_;
    }
    const Vec3 wish = {double(keys.right - keys.left), 0, double(keys.up - keys.down)};
    // Rounding up keeps each step within the limit: 0.025 seconds become 3 steps of about 0.0083.
    // Zero seconds give no steps, so the division in the loop is never reached.
    const int steps = int(std::ceil(seconds / longest_step));
    for (int index = 0; index < steps; ++index) {
        step(seconds / steps, keys, rotate_by_yaw(wish.normalized(), yaw), obstacles);
    }
    return events_;
}

void Walker::step(double seconds, const Controls& keys, Vec3 heading, std::span<const Obstacle> obstacles) {
    find_medium();
    // The vertical speed is set aside, so that a fall does not use up the grip meant for steering.
    body.velocity = approach(body.velocity.with_y(0), heading * top_speed(keys), grip() * seconds)
                        .with_y(body.velocity.y);
    steer_vertically(seconds, keys, against_wall_ && heading != Vec3{});
    if (keys.sneak && physics.sneak && on_ground_ && medium_ == Medium::air && !flying) {
        keep_from_edges(seconds);
    }
    body.step_height = on_ground_ || medium_ != Medium::air ? step_height : air_step_height;

    const Body before = body;
    const MoveResult result = move_body(map_, body, seconds, obstacles);
    if (result.touching_ground && !on_ground_) {
        events_.landing_speed = std::max(events_.landing_speed, -before.velocity.y);
    }
    // Height gained beyond what the upward speed explains: rising 0.52 in 0.01 seconds at 2 nodes
    // a second counts as 0.5.
    const double lift = body.position.y - before.position.y - std::max(before.velocity.y, 0.0) * seconds;
    events_.stepped_up += std::max(lift, 0.0);
    on_ground_ = result.touching_ground;
    seconds_in_air_ = on_ground_ ? 0 : seconds_in_air_ + seconds;
    against_wall_ = std::any_of(result.collisions.begin(), result.collisions.end(),
                                [](const Collision& collision) { return collision.axis != 1; });
}

void Walker::find_medium() {
    const auto at_height = [&](double height) -> const NodeDef& {
        return map_.node(body.position.offset(0, height, 0).rounded()).def();
    };
    const NodeDef& around = at_height(wading_depth);
    viscosity_ = std::max(1, around.liquid.viscosity);
    if (around.is_liquid()) {
        medium_ = Medium::liquid;
    } else {
        // The lower probe lies just under the feet, so standing on top of a ladder counts as
        // climbing.
        medium_ = at_height(0.5).climbable || at_height(-0.1).climbable ? Medium::ladder : Medium::air;
    }
}

double Walker::top_speed(const Controls& keys) const {
    if (flying) {
        return physics.speed * (keys.aux1 ? fly_speed : fly_speed / 2);
    }
    const double on_land = keys.aux1 ? sprint_speed : walk_speed;
    if (medium_ == Medium::liquid) {
        return physics.speed * on_land / walk_speed * swim_speed / std::sqrt(viscosity_);
    }
    return physics.speed * (keys.sneak && physics.sneak ? sneak_speed : on_land);
}

double Walker::grip() const {
    // A speed override below 1 slows the body but does not weaken its grip.
    const double strength = std::max(physics.speed, 1.0);
    if (flying) {
        return strength * flying_grip;
    }
    if (medium_ == Medium::air && !on_ground_) {
        return strength * air_grip;
    }
    if (medium_ == Medium::liquid) {
        return strength * liquid_grip;
    }
    // A slippery rating of 3 divides the grip by 7, from 42 to 6.
    return strength * ground_grip / (1 + 2 * std::max(0, ground().group("slippery")));
}

void Walker::steer_vertically(double seconds, const Controls& keys, bool pushes_on_wall) {
    double& speed = body.velocity.y;
    const int wish = keys.jump - keys.sneak;
    body.acceleration = {};
    if (flying) {
        speed = approach(speed, wish * top_speed(keys) * 0.8, grip() * seconds);
    } else if (medium_ == Medium::liquid) {
        const bool at_surface = !map_.node(body.position.offset(0, 0.8, 0).rounded()).def().is_liquid();
        const double wanted = (wish != 0 ? wish * swim_speed : -sink_speed) / std::sqrt(viscosity_);
        // The faster one plunges in, the harder the liquid brakes.
        speed = approach(speed, wanted, (liquid_grip + 6 * std::max(0.0, -speed) * viscosity_) * seconds);
        speed = keys.jump && at_surface && pushes_on_wall ? bank_hop_speed : speed;
    } else if (medium_ == Medium::ladder) {
        // Set outright rather than eased, so without keys or a wall to push on the body hangs
        // still.
        speed = (wish == 0 && pushes_on_wall ? 1 : wish) * climb_speed * physics.speed;
    } else {
        if (keys.jump && seconds_in_air_ < late_jump && speed <= 0 && physics.jump > 0) {
            speed = jump_speed * physics.jump;
            // Closes the late jump window until the ground is touched again, so that a jump
            // stopped by a ceiling cannot be repeated in mid-air.
            seconds_in_air_ = late_jump;
        }
        speed = std::max(speed, -terminal_speed);
        body.acceleration.y = -player_gravity * physics.gravity;
    }
}

void Walker::keep_from_edges(double seconds) {
    const auto has_foothold = [&](Vec3 way) {
        // A little narrower than the body, so that it never hangs on by a hair.
        Box below = body.box.moved(body.position + way).grown(-0.02);
        // What remains is a slab from about the feet down to nearly a step's height below, so
        // sneaking down a low step stays possible.
        below.max.y = below.min.y;
        below.min.y -= step_height;
        return overlaps_nodes(map_, below);
    };
    // Without a foothold to begin with, every move would be refused and the body would be stuck.
    if (!has_foothold({})) {
        return;
    }
    Vec3 way;
    // The second axis is tried on top of what the first kept, which also catches diagonal moves
    // over a corner, while a stop on one axis still lets the body slide along the edge.
    for (const int axis : {0, 2}) {
        way[axis] = body.velocity[axis] * seconds;
        if (!has_foothold(way)) {
            way[axis] = body.velocity[axis] = 0;
        }
    }
}

Node Walker::ground() const {
    const double height = medium_ == Medium::air ? -0.05 : wading_depth;
    return map_.node(body.position.offset(0, height, 0).rounded());
}

}  // namespace tessalune::client
