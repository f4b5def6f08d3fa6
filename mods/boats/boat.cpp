/*
 * Moves a boat by turning the driver's keys into a signed speed and that speed into a velocity
 * along the heading. Each step reads back the real velocity, applies the oars and rudder, takes
 * off drag and then picks the vertical motion from the nodes below and above. The driver is known
 * by name; getting in seats them through the player API, whose release callback is the one place
 * that clears the driver. Getting out, detaching and being punched therefore all go through a
 * release.
 */
#include "mods/boats/boat.h"

#include "mods/boats/boats.h"

namespace tessalune::boats {
namespace {

/// The rower sits on the middle board, in tenths of a node.
const BonePose rowing_seat = {{0.5, 1, -3}, {}};
constexpr double sitting_speed = 30;
/// Delays that let an attachment settle before what depends on it.
constexpr double step_out_delay = 0.1;
constexpr double removal_delay = 0.1;
constexpr double step_out_lift = 0.2;
/// Below this a reversing boat counts as standing still for its steering.
constexpr double reversing_speed = -0.001;

double sign(double value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

}  // namespace

Boat::Boat(Boats& boats) : boats_(boats) {
    properties.set({
        .physical = true,
        .collision_box = {-0.5, -0.35, -0.5, 0.5, 0.3, 0.5},
        .visual = Visual::mesh,
        .mesh = "boats_boat.obj",
        .textures = {"default_wood.png"},
    });
    armor_groups = {{"immortal", 1}};
}

// Text that is not a number, or no text, leaves the boat at rest.
void Boat::on_activate(const Value& state, double) {
    armor_groups = {{"immortal", 1}};
    speed_ = parse_number(state.text_or("")).value_or(0);
}

// Driver and cruise mode are not saved, so a reloaded boat comes back empty.
Value Boat::save() const {
    return number_text(speed_);
}

void Boat::on_step(double dtime, const MoveResult&) {
    const Vec3 motion = velocity();
    // Collisions change the velocity, so the speed is taken from it: a boat stopped by a wall
    // loses its speed here. The length has no sign, so the old speed supplies it: motion (3, 0, 4)
    // with speed -6 gives -5.
    speed_ = std::hypot(motion.x, motion.z) * sign(speed_);
    if (Player* driver = driver_.empty() ? nullptr : boats_.players.find(driver_)) {
        row(*driver, dtime);
    }
    // An empty boat at rest skips the drag and the node lookups.
    if (driver_.empty() && speed_ == 0 && motion == Vec3{}) {
        return;
    }
    slow_down(dtime);
    float_or_fall();
}

void Boat::row(Player& driver, double dtime) {
    const Controls keys = driver.controls();
    // Both keys must be tested before either one alone. They only switch cruise mode on, and add
    // no speed in that step.
    if (keys.up && keys.down) {
        set_cruise(true, driver);
    } else if (keys.down) {
        speed_ -= rowing_acceleration * dtime;
        set_cruise(false, driver);
    } else if (keys.up || cruise_) {
        speed_ += rowing_acceleration * dtime;
    }
    // Reversing, the rudder works the other way round.
    const double turn = turn_rate * dtime * (speed_ < reversing_speed ? -1 : 1);
    if (keys.left) {
        set_yaw(yaw() + turn);
    } else if (keys.right) {
        set_yaw(yaw() - turn);
    }
}

void Boat::set_cruise(bool on, Player& driver) {
    if (cruise_ == on) {
        return;
    }
    cruise_ = on;
    driver.send_chat(on ? boats_.translate("Boat cruise mode on") : boats_.translate("Boat cruise mode off"));
}

// At speed 5 the drag is 0.01 + 0.0796 * 25 = 2, exactly what the oars add. When the drag of a
// step would exceed the speed, the speed becomes 0, so drag cannot push the boat backwards.
void Boat::slow_down(double dtime) {
    const double drag = dtime * sign(speed_) * (drag_constant + drag_factor * speed_ * speed_);
    speed_ = std::abs(speed_) <= std::abs(drag) ? 0 : speed_ - drag;
}

void Boat::float_or_fall() {
    const Vec3 pos = position();
    const Vec3 motion = velocity();
    double lift = 0;
    if (!is_water(pos.offset(0, -0.5, 0))) {
        const NodeDef& under = boats_.world.node(pos.offset(0, -0.5, 0)).def();
        // Unknown and ignored nodes stop the boat as solid ground does, so it does not fall into
        // them.
        if (!under.known || under.id == ignore_id || under.walkable) {
            speed_ = 0;
            lift = 1;
        } else {
            lift = -fall_acceleration;
        }
        // The speed has to be settled before this, as it sets the horizontal part: on land only
        // the vertical motion is left.
        set_velocity(heading_velocity(motion.y));
    } else if (is_water(pos.offset(0, 0.5, 0))) {
        double rise = motion.y;
        // Rising at 7 is cut to 5 with no further lift; at 2 the lift is 5, and at -2 it is 20.
        if (rise >= rise_limit) {
            rise = rise_limit;
        } else {
            lift = rise < 0 ? surfacing_acceleration : rising_acceleration;
        }
        set_velocity(heading_velocity(rise));
    } else if (std::abs(motion.y) < 1) {
        // Puts the boat on the surface, half a node above the centre of the water node: y 0.7
        // becomes floor(0.7) + 0.5 = 0.5. Faster vertical motion skips this and carries the boat
        // on through the surface.
        move_to(pos.with_y(std::floor(pos.y) + 0.5));
        set_velocity(heading_velocity(0));
    } else {
        set_velocity(heading_velocity(motion.y));
    }
    set_acceleration({0, lift, 0});
}

// A negative speed turns the direction round, so the boat reverses without changing its yaw.
Vec3 Boat::heading_velocity(double vertical) const {
    return (yaw_to_dir(yaw()) * speed_).with_y(vertical);
}

bool Boat::is_water(Vec3 point) const {
    return boats_.world.node(point).group("water") > 0;
}

void Boat::on_rightclick(Actor& clicker) {
    Player* player = clicker.as_player();
    if (!player) {
        return;
    }
    // The driver's own click gets them out; a click by anyone else on a taken boat does nothing.
    if (player->player_name() == driver_) {
        get_out(*player);
    } else if (driver_.empty()) {
        get_in(*player);
    }
}

void Boat::get_in(Player& player) {
    driver_ = player.player_name();
    boats_.player_api.seat(player, {
                                       .vehicle = ref(),
                                       .pose = rowing_seat,
                                       .animation = "sit",
                                       .animation_speed = sitting_speed,
                                       .on_release =
                                           [boat = ref()](Player& rider) {
                                               // The boat may be gone by the time the rider is
                                               // released, so the callback holds a reference and
                                               // looks it up. The name check keeps the release of
                                               // someone else from freeing a boat that has a new
                                               // driver.
                                               auto* self = boat.as<Boat>();
                                               if (self && self->driver_ == rider.player_name()) {
                                                   self->driver_.clear();
                                                   self->cruise_ = false;
                                               }
                                           },
                                   });
    player.set_look(yaw(), player.look_pitch());
}

void Boat::get_out(Player& player) {
    // Read before the release, as the step out is measured from the seat.
    const Vec3 seat = player.position();
    boats_.player_api.release(player);
    boats_.player_api.set_animation(player, "stand", sitting_speed);
    // The player is found again by name, since they may leave the server during the delay.
    boats_.schedule.after(step_out_delay, [&players = boats_.players, name = player.player_name(), seat] {
        if (Player* found = players.find(name)) {
            found->set_position(seat.offset(0, step_out_lift, 0));
        }
    });
}

// Covers a driver who comes loose without get_out, so that the player API lets go as well and the
// boat is freed.
void Boat::on_detach_child(Object& child) {
    if (Player* player = child.as_player(); player && player->player_name() == driver_) {
        boats_.player_api.release(*player);
    }
}

bool Boat::on_punch(const Punch& punch) {
    Player* puncher = punch.puncher.as_player();
    // The boat stays for a moment after it was taken; the flag keeps a second punch from handing
    // out another item.
    if (!puncher || removed_) {
        return true;
    }
    if (puncher->player_name() == driver_) {
        boats_.player_api.release(*puncher);
    }
    // A driver's own punch has just released them, so it goes on to take the boat, while anyone
    // else's punch ends here.
    if (!driver_.empty()) {
        return true;
    }
    removed_ = true;
    const ItemStack boat = "boats:boat";
    const bool keeps_one =
        boats_.actions.is_creative(puncher->player_name()) && puncher->inventory.contains_item("main", boat);
    if (!keeps_one) {
        // What does not fit into the inventory is dropped where the boat was.
        const ItemStack left = puncher->inventory.add_item("main", boat);
        boats_.objects.add_item(position(), left);
    }
    // Later, so that the puncher has come free first.
    boats_.schedule.after(removal_delay, [boat = ref()] {
        if (auto* self = boat.as<Boat>()) {
            self->remove();
        }
    });
    return true;
}

}  // namespace tessalune::boats
