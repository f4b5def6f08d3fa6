// The low-level steps: single motor actions, each appended to the low-level queue.
#include <cmath>
#include <numbers>

#include "mods/gantrell/gantrell.h"

namespace tessalune::gantrell {
namespace {

constexpr double pi = std::numbers::pi;
/// The failsafe of a walk, in seconds.
constexpr double longest_walk = 3;
/// A walk that arrives off the ground, or at another height than this, stops dead.
constexpr double arrival_height = 0.1;
/// A jump clears the step by this much.
constexpr double jump_clearance = 0.35;
/// Speeds along its facing in the air: while rising fast, and otherwise.
constexpr double air_speed = 1, air_speed_near_top = 3, slow_rise = 0.9;
constexpr double jumpout_lift = 5, freejump_lift = 6, freejump_top = 0.01;
constexpr double leap_speed = 6, bounce_back_speed = 3;
constexpr double landing_pause = 0.3;
constexpr int fallover_steps = 10;
constexpr double dumbstep_rise = 0.001;

Vec3 facing(const KitEntity& self) {
    return yaw_to_dir(self.yaw());
}

/// The upward speed that climbs so high under the kit's gravity.
double climb_speed(double height) {
    // Equals sqrt(2 * height * |gravity|): a height of 0.8 under a gravity of -10 gives 10 *
    // sqrt(0.16) = 4. Gravity must be negative and the height not below 0, or the root has no real
    // value.
    return -gravity * std::sqrt(2 * height / -gravity);
}

}  // namespace

void lq_turn2pos(KitEntity& self, Vec3 pos) {
    self.queue_low([pos](KitEntity& self) {
        return self.kit.turn2yaw(self, dir_to_yaw(pos - self.position()), default_turn_rate).reached;
    });
}

void lq_idle(KitEntity& self, double seconds, std::string animation) {
    self.queue_low([seconds, animation = std::move(animation), started = false](KitEntity& self) mutable {
        // The animation starts when the behaviour first runs, not when it is queued, so it cannot
        // cut into the steps ahead of it.
        if (!std::exchange(started, true)) {
            self.animate(animation);
        }
        // Subtracting before the test makes a pause of 0 end in its first step; 0.25 seconds at
        // 0.1 a step end in the third.
        seconds -= self.dtime;
        return seconds <= 0;
    });
}

void lq_dumbwalk(KitEntity& self, Vec3 destination, double speed_factor) {
    self.queue_low([destination, speed_factor, budget = longest_walk](KitEntity& self) mutable {
        self.animate("walk");
        budget -= self.dtime;
        // Running out of time counts as finished, so the queue moves on; the velocity is left as
        // it is.
        if (budget < 0) {
            return true;
        }
        const Vec3 stand = get_stand_pos(self);
        const double vertical = self.velocity().y;
        // Arrival is judged by the facing, so a destination beside or behind the entity counts as
        // reached at once. Turn towards it first, as `dumbstep` does.
        if (is_there_yet2d(stand, facing(self), destination)) {
            // On the ground at the destination's height, friction stops it.
            if (!self.isonground || std::abs(destination.y - stand.y) > arrival_height) {
                self.set_velocity({0, vertical, 0});
            }
            return true;
        }
        if (self.isonground) {
            const Vec3 toward = (destination - stand).with_y(0).normalized();
            self.kit.turn2yaw(self, dir_to_yaw(toward), default_turn_rate);
            self.set_velocity((toward * (self.max_speed * speed_factor)).with_y(vertical));
        }
        return false;
    });
}

void lq_dumbjump(KitEntity& self, double height, std::string animation) {
    self.queue_low([height, animation = std::move(animation), jumped = false](KitEntity& self) mutable {
        // Ground contact means two things: before the push it allows the jump, after it the jump
        // is over. Queued in mid-air, the behaviour waits for a landing and then jumps.
        if (self.isonground) {
            if (jumped) {
                return true;
            }
            self.animate(animation);
            self.set_velocity((facing(self) * air_speed).with_y(climb_speed(height + jump_clearance)));
            jumped = true;
            return false;
        }
        // Forward speed stays low until the rise is nearly spent: a last vertical speed of 4 gives
        // 1, while 0.5 or a fall gives 3.
        const double speed = self.lastvelocity.y < slow_rise ? air_speed_near_top : air_speed;
        self.set_velocity((facing(self) * speed).with_y(self.velocity().y));
        return false;
    });
}

namespace {

/// A push upward, then along its facing until the rise ends.
void queue_jump(KitEntity& self, double lift, double top, bool top_included) {
    self.queue_low([lift, top, top_included, first = true](KitEntity& self) mutable {
        if (std::exchange(first, false)) {
            self.add_velocity({0, lift, 0});
            return false;
        }
        const double vertical = self.velocity().y;
        // At a vertical speed of exactly 0 `lq_freejump` ends, as 0 is within its 0.01, while
        // `lq_jumpout` goes on until the entity sinks.
        if (top_included ? vertical <= top : vertical < top) {
            return true;
        }
        self.set_velocity((facing(self) * air_speed).with_y(vertical));
        return false;
    });
}

}  // namespace

void lq_jumpout(KitEntity& self) {
    queue_jump(self, jumpout_lift, 0, false);
}

void lq_freejump(KitEntity& self) {
    queue_jump(self, freejump_lift, freejump_top, true);
}

void lq_jumpattack(KitEntity& self, double height, const ObjectRef& target) {
    const Box box = target ? target->properties->collision_box : Box{};
    self.queue_low([height, target, box, leapt = false](KitEntity& self) mutable {
        if (!is_alive(target)) {
            return true;
        }
        if (self.isonground) {
            if (leapt) {
                // Landed without a hit. The pause joins the end of the low queue, behind whatever
                // already waits there.
                lq_idle(self, landing_pause);
                return true;
            }
            self.set_velocity((facing(self) * leap_speed).with_y(climb_speed(height)));
            self.make_sound("charge");
            leapt = true;
            return false;
        }
        const std::optional<Attack>& attack = self.def.attack;
        if (!attack) {
            return false;
        }
        const Vec3 reach = pos_translate2d(self.position(), self.yaw(), attack->range);
        // The hit is tested for one point, `range` ahead of the entity's position, and not for its
        // whole body.
        if (!is_pos_in_box(reach, target->position(), box)) {
            return false;
        }
        target->punch(self, 1, attack->tool);
        self.set_velocity((facing(self) * -bounce_back_speed).with_y(self.velocity().y));
        self.make_sound("attack");
        return true;
    });
}

void lq_fallover(KitEntity& self) {
    self.queue_low([steps = 0](KitEntity& self) mutable {
        if (steps == 0) {
            self.add_velocity({0, 1, 0});
            self.animate("stand");
        }
        ++steps;
        // Each step adds 9 degrees, so the fifth stands at 45. The tenth is set to pi / 2 itself,
        // which spares the final pose the rounding of the product.
        const double roll = steps >= fallover_steps ? pi / 2 : steps * (pi / 2 / fallover_steps);
        const Vec3 rotation = self.rotation();
        self.set_rotation({rotation.x, rotation.y, roll});
        return steps >= fallover_steps;
    });
}

void dumbstep(KitEntity& self, double height, Vec3 pos, double speed_factor, double idle_seconds) {
    // The jump gets no destination and moves along the facing alone, so this turn is what aims it.
    lq_turn2pos(self, pos);
    if (height <= dumbstep_rise) {
        lq_dumbwalk(self, pos, speed_factor);
    } else {
        lq_dumbjump(self, height);
    }
    const int longest = static_cast<int>(idle_seconds);
    // The bounds are half the time rounded up and the time rounded down, in whole seconds: 5 gives
    // 3 and 5.
    lq_idle(self, self.random.integer(static_cast<int>(std::ceil(idle_seconds / 2)), longest));
}

}  // namespace tessalune::gantrell
