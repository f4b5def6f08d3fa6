// A creature's motion: speeds and turning, floating, pushing and friction. The engine does the colliding.
#include "mods/pollimar/angles.h"
#include "mods/pollimar/creature.h"

namespace tessalune::pollimar {
namespace {

/// Nodes a second.
constexpr double most_buoyancy = 4.9;

/// Shares of the horizontal speed that are lost.
constexpr double ground_friction_per_second = 10;
constexpr double most_friction_per_step = 0.5;
constexpr double air_friction_per_step = 0.25;

/// Nodes beyond its box, and nodes a second.
constexpr double push_reach = 0.25;
constexpr double push_speed = 1.1;
constexpr double recoil_speed = 2.2;
constexpr int most_pushed = 4;

}  // namespace

// With a step delay the utility does not run at each step, so the speed is stored for do_velocity;
// without one it acts at once.
void Creature::set_forward_velocity(double forward_speed) {
    if (step_delay) {
        movement_data.horz_vel = forward_speed;
    } else {
        set_velocity((yaw_to_dir(yaw()) * forward_speed).with_y(velocity().y));
    }
}

void Creature::set_vertical_velocity(double vertical_speed) {
    if (step_delay) {
        movement_data.vert_vel = vertical_speed;
    } else {
        set_velocity(velocity().with_y(vertical_speed));
    }
}

// The stored speeds stay set, so each call applies them again, along the yaw of that moment. An
// unset one leaves its part of the velocity alone.
void Creature::do_velocity() {
    const Vec3 level = movement_data.horz_vel ? yaw_to_dir(yaw()) * *movement_data.horz_vel : velocity();
    set_velocity(level.with_y(movement_data.vert_vel.value_or(velocity().y)));
}

void Creature::turn_to(double target_yaw, double rate) {
    if (step_delay) {
        tyaw = target_yaw;
        movement_data.turn_rate = rate;
    } else {
        turn_once(target_yaw, rate);
    }
}

void Creature::do_turn() {
    turn_once(tyaw, movement_data.turn_rate);
}

void Creature::turn_once(double target_yaw, double rate) {
    if (target_yaw != yaw()) {
        // The weight is the smaller of the step's share and the angle left: 0.05 s at a rate of 4
        // gives 0.2, but with 0.1 left to turn it is 0.1.
        const double weight = std::min(dtime * rate, std::abs(angle_diff(yaw(), target_yaw)));
        set_rotation(rotation().with_y(blend_angles(yaw(), target_yaw, weight)));
    }
}

void Creature::halt() {
    // Gravity is carried over by hand, since the fresh value drops the goal, the mover and the
    // stored speeds.
    movement_data = {.gravity = movement_data.gravity};
    path_data.reset();
    // Otherwise do_turn would go on towards the old target.
    tyaw = yaw();
}

void Creature::physics() {
    if (nodes.get_node_def(stand_node.id()).liquid) {
        in_liquid = &stand_node.def();
        float_in_liquid();
    } else {
        in_liquid = nullptr;
        set_acceleration({0, movement_data.gravity, 0});
    }
    if (def.fancy_collide && is_alive() && !parent()) {
        push_others();
    }

    is_falling = !in_liquid && !touching_ground;
    if (!in_liquid && movement_data.gravity != 0) {
        // On the ground a step of 0.02 s takes 0.2 of the horizontal speed, and from 0.05 s
        // upwards the cap holds the loss at 0.5.
        const double friction = touching_ground
                                    ? std::min(dtime * ground_friction_per_second, most_friction_per_step)
                                    : air_friction_per_step;
        set_velocity((velocity() * (1 - friction)).with_y(velocity().y));
    }
}

void Creature::float_in_liquid() {
    const double sinking = movement_data.gravity / 2;
    set_acceleration({0, sinking, 0});
    // Until the liquid reaches just above the middle of the body, the halved gravity acts alone.
    if (!nodes.get_node_def(stand_pos.offset(0, 0.01 + height / 2, 0)).liquid) {
        return;
    }
    Vec3 slowed = velocity() * def.hydrodynamics_multiplier;
    const double buoyancy = std::abs(sinking) / height * def.bouyancy_multiplier;
    if (buoyancy > 0) {
        set_acceleration({});
        // With a gravity of -9.8, a height of 2 and a multiplier of 1, the buoyancy is 2.45; from
        // rest, a step of 0.05 s gives a rise of about 0.06.
        slowed.y = std::lerp(velocity().y, std::min(buoyancy, most_buoyancy), dtime * 0.5);
    }
    set_velocity(slowed);
}

void Creature::push_others() {
    const auto any_way = [this] {
        const int sense = random.integer(-1, 1);
        return sense * random.real();
    };
    int considered = 0;
    for (const ObjectRef& other : objects.in_box(Box{position(), position()}.grown(width + push_reach))) {
        if (other.get() == this) {
            continue;
        }
        // Counted before the test below, so the dead and the attached use up places as well.
        if (++considered > most_pushed) {
            return;
        }
        if (!pollimar::is_alive(other) || other->parent()) {
            continue;
        }
        Vec3 away = direction(position(), other->position()).with_y(0);
        // Also reached when one is straight above the other, because the height was just dropped.
        if (away == Vec3{}) {
            away = {any_way(), 0, any_way()};
        }
        // Where two creatures both push, each gets its own recoil and the other's push, up to 3.3
        // in all.
        add_velocity(away * -recoil_speed);
        other->add_velocity(away * push_speed);
    }
}

}  // namespace tessalune::pollimar
