// The banshee herself: her mind, her three behaviours, and what she does when punched or caught.
#include <cmath>

#include "mods/banshee/banshee.h"

namespace tessalune::banshee {
namespace {

constexpr double pursuit_priority = 2;
constexpr double punched_priority = 20;
/// One in so many whole seconds she wails.
constexpr int wail_chance = 32;

/// Inside a solid she is this much slower, in nodes a second, and recovers one for each second outside.
constexpr double solid_slowing = 2;
/// Radians: a smaller difference of yaw is left alone.
constexpr double facing_slack = 0.1;

// The pursuit, in nodes.
/// She circles her target within this.
constexpr double circling_range = 3;
/// And strikes within this.
constexpr double striking_range = 2;
/// From higher above her target than this, she swoops.
constexpr double swoop_height = 7;
/// Radians to either side of the straight way at which she circles.
constexpr double strafe_angle = 1.2;
/// She aims up to so many nodes beside her target on x and z.
constexpr int aim_spread = 2;
/// Nodes a second at which she rises while she spins or waits.
constexpr double drift_up = 0.1;
/// Whole seconds that are a multiple of this end a pursuit out of view.
constexpr double give_up_period = 1.5;
constexpr double strike_damage = 4;
constexpr double strike_interval = 0.1;

// The swoop.
/// Nodes from the point she dove at where she pulls up, and where she ends the climb.
constexpr double pull_up_distance = 1.5, climbed_distance = 3;
/// Nodes a second of her climb after the dive.
constexpr double climb_speed = 2;
/// The share of her horizontal speed that she loses each second of the climb.
constexpr double climb_drag = 0.1;

// The roam.
/// Seconds she waits before her first destination and at each one.
constexpr double first_wait = 2, wait_at_destination = 3;
/// Nodes of a destination's offset: on x and z, and up or down.
constexpr int roam_across = 6, roam_height = 2;
/// She has arrived within so many nodes.
constexpr double arrival_distance = 2;

bool at_whole_second(const Wraith& self) {
    return self.timer(1);
}

/// Turns toward the point when it lies more than a little off her yaw.
void face(Wraith& self, Vec3 point) {
    const double yaw = dir_to_yaw(point - self.position());
    if (std::abs(yaw - self.yaw()) > facing_slack) {
        self.kit.turn2yaw(self, yaw, gantrell::default_turn_rate);
    }
}

/// Where she aims beside a target, on x and z.
Vec3 draw_aim(Random& random) {
    return {double(random.integer(-aim_spread, aim_spread)), 0,
            double(random.integer(-aim_spread, aim_spread))};
}

/// A player is aimed at the chest.
Vec3 aim_point(const ObjectRef& target) {
    return target->position().offset(0, target->is_player() ? 1 : 0, 0);
}

ToolCapabilities strike() {
    return {.full_punch_interval = strike_interval, .damage_groups = {{"fleshy", strike_damage}}};
}

}  // namespace

void Wraith::on_activate(const Value& state, double seconds_away) {
    // The kit's own activation: she keeps no sex, stage or name of the layer's.
    actfunc(state, seconds_away);
    hurt_sound_cooldown = 0;
}

void Wraith::pass_through_solids() {
    const NodeDef* node = gantrell::nodeatpos(world, position());
    if (node && node->walkable) {
        solid_penalty = -solid_slowing;
    } else if (solid_penalty < 0) {
        solid_penalty += dtime;
    }
}

bool Wraith::on_punch(const Punch& punch) {
    if (hp <= 0) {
        return false;
    }
    brannock::flash_red(*this);
    const auto fleshy = punch.tool.damage_groups.find("fleshy");
    hurt(fleshy == punch.tool.damage_groups.end() ? 1 : fleshy->second);
    if (hurt_sound_cooldown <= 0) {
        brannock::make_sound(*this, "hurt");
        hurt_sound_cooldown = random.integer(1, 3);
    }
    if (is_queue_empty_high()) {
        hq_linear_pursuit(*this, punched_priority, punch.puncher.ref());
    }
    return false;
}

void Wraith::on_rightclick(Actor& clicker) {
    if (clicker.wielded_item().name() != bug_net) {
        return;
    }
    ItemStack crystal("default:mese_crystal");
    if (Inventory* inventory = clicker.find_inventory()) {
        crystal = inventory->add_item("main", crystal);
    }
    if (!crystal.empty()) {
        objects.add_item(position().offset(0, 0.5, 0), crystal);
    }
    // Caught, not killed: no death, and nothing dropped.
    remove();
}

void banshee_logic(Wraith& self) {
    if (self.hp <= 0) {
        // The death sequence replaces this mind by one that does nothing.
        brannock::on_die(self);
        return;
    }
    if (self.hurt_sound_cooldown > 0) {
        self.hurt_sound_cooldown -= self.dtime;
    }
    if (!at_whole_second(self)) {
        return;
    }
    brannock::vitals(self);
    brannock::random_sound(self, wail_chance);
    if (self.get_queue_priority() < pursuit_priority) {
        if (const ObjectRef player = self.get_nearby_player()) {
            hq_linear_pursuit(self, pursuit_priority, player);
        }
    }
    if (self.is_queue_empty_high()) {
        hq_roam(self, 0);
    }
}

void hq_linear_pursuit(Wraith& self, double priority, const ObjectRef& target) {
    const auto pursue = [target, priority, aim = draw_aim(self.random),
                         strafe = std::optional<double>()](gantrell::KitEntity& entity) mutable {
        auto& self = static_cast<Wraith&>(entity);
        if (!gantrell::is_alive(target)) {
            return true;
        }
        const Vec3 pos = self.position();
        const Vec3 t = aim_point(target);
        const double d = distance(pos, t);
        self.pass_through_solids();

        if (d > self.view_range.value_or(0)) {
            self.animate("spin");
            self.set_velocity({0, drift_up, 0});
            return self.timer(give_up_period);
        }
        if (d > circling_range) {
            self.animate("idle");
            if (pos.y - t.y > swoop_height) {
                hq_swoop_to_target(self, priority + 1, target);
                return false;
            }
            face(self, t);
            self.set_velocity(direction(pos, t + aim) * self.speed());
            strafe.reset();
            return false;
        }

        face(self, t);
        aim = draw_aim(self.random);
        if (!strafe) {
            strafe = self.random.integer(1, 2) == 1 ? -strafe_angle : strafe_angle;
        }
        if (d < striking_range) {
            self.set_velocity({});
            self.animate("punch");
            if (at_whole_second(self)) {
                target->punch(self, 1, strike());
                return true;
            }
            return false;
        }
        // Sideways about the target, and up or down toward its height.
        const Vec3 way = direction(pos, t);
        const double s = *strafe;
        const double v = self.speed();
        const double rise = std::floor(t.y - pos.y + 0.5);
        self.set_velocity({(way.x * std::cos(s) + way.z * std::sin(s)) * v, rise * self.max_speed,
                           (-way.x * std::sin(s) + way.z * std::cos(s)) * v});
        self.animate("idle");
        return false;
    };
    self.queue_high(pursue, priority);
}

void hq_swoop_to_target(Wraith& self, double priority, const ObjectRef& target) {
    const auto swoop = [target, diving = true, kept = Vec3{}](gantrell::KitEntity& entity) mutable {
        auto& self = static_cast<Wraith&>(entity);
        if (!gantrell::is_alive(target)) {
            return true;
        }
        const Vec3 pos = self.position();
        // The dive is at full speed, solids or not; the slowing still wears off.
        self.pass_through_solids();
        if (diving) {
            const Vec3 aim = aim_point(target);
            face(self, aim);
            Vec3 dive = direction(pos, aim);
            dive.y *= 2;
            self.set_velocity(dive * self.max_speed);
            if (distance(pos, aim) < pull_up_distance) {
                diving = false;
                kept = aim;
            }
            return false;
        }
        const Vec3 v = self.velocity();
        const double keep = std::max(0.0, 1 - climb_drag * self.dtime);
        self.set_velocity({v.x * keep, climb_speed, v.z * keep});
        return distance(pos, kept) > climbed_distance;
    };
    self.queue_high(swoop, priority);
}

void hq_roam(Wraith& self, double priority) {
    const auto roam = [wait = first_wait,
                       destination = std::optional<Vec3>()](gantrell::KitEntity& entity) mutable {
        auto& self = static_cast<Wraith&>(entity);
        self.animate("idle");
        wait -= self.dtime;
        if (wait <= 0 && !destination) {
            destination = self.position().offset(self.random.integer(-roam_across, roam_across),
                                                 self.random.integer(-roam_height, roam_height),
                                                 self.random.integer(-roam_across, roam_across));
        } else {
            self.set_velocity({0, drift_up, 0});
        }
        self.pass_through_solids();
        if (destination) {
            face(self, *destination);
            self.set_velocity(direction(self.position(), *destination) * self.speed());
            if (distance(self.position(), *destination) < arrival_distance) {
                destination.reset();
                wait = wait_at_destination;
            }
        }
        return false;
    };
    self.queue_high(roam, priority);
}

}  // namespace tessalune::banshee
