// How animals fly, swim, flock and strike.
#include "engine/objects/player.h"
#include "mods/farming/farming.h"
#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "mods/pollimar/angles.h"
#include "mods/pollimar/boids.h"
#include "mods/pollimar/steering.h"

namespace tessalune::ferrowen {
namespace {

using pollimar::angle_diff;
using pollimar::blend_angles;

constexpr double arrival_factor = 1.33;
// Shared by the two obstacle-avoiding movers, as the wait before their first steering, and by
// action_move_boid, as the time step of its heading blend.
constexpr double steering_seconds = 0.25;
// Reach of the search that action_move_flock makes when two or fewer members are already recorded
// in movement_data.boids.
constexpr double flock_radius = 12;
/// How quickly a boid move takes up a new flock heading: its share in a second.
constexpr double boid_turning = 1;

// The lower bound keeps a tiny animal's goal big enough to hit despite the distance it covers in a
// tick; the upper bound keeps a huge one from stopping far short.
double box_of(const Animal& self) {
    return std::clamp(self.width, 0.5, 1.5);
}

// True within 45 degrees to either side. Movers use it to hold back forward speed while the animal
// is still turning, so that it does not swing wide of the goal.
bool is_on_heading(const Animal& self, double heading) {
    return std::abs(angle_diff(self.yaw(), heading)) < pi / 4;
}

/// Whether the animal has come within so far of the goal, where it stops.
bool arrives(Animal& self, Vec3 goal, double within) {
    if (distance(self.position(), goal) < within) {
        self.halt();
        return true;
    }
    return false;
}

/// Straight for the goal: the fliers' and swimmers' simple methods.
pollimar::Mover go_straight(Animal& self, double off_heading_share, bool lifts_off) {
    // Runs once, when the mover is made, not on each tick. From then on the vertical velocity set
    // below decides the height, and the mover itself does not turn gravity back on.
    self.set_gravity(0);
    // The closure refers to the animal without owning it, so it must not be called after the
    // Animal object is gone. It answers true on arrival and false while there is still way to go.
    return [&self, off_heading_share, lifts_off](Vec3 goal, double factor) {
        if (self.is_removed()) {
            return false;
        }
        if (arrives(self, goal, arrival_factor * box_of(self))) {
            return true;
        }
        const Vec3 pos = self.position();
        const double speed = std::abs(self.speed) * factor;
        const Vec3 dir = direction(pos, goal);
        const double heading = dir_to_yaw(dir);
        // With a speed of 4 and a share of 0.33, the animal moves at 4 when it roughly faces the
        // goal and at 1.32 while it is still turning.
        self.set_forward_velocity(is_on_heading(self, heading) ? speed : speed * off_heading_share);
        // Climbing uses the full speed even when forward speed is cut, so height is corrected
        // during a turn too. A speed of 4 with dir.y at 0.5 climbs at 2, or at 4 when lifting off.
        double climb = speed * dir.y;
        // A goal at the animal's own height gives a climb of 0, which would leave a flier sliding
        // along the ground or stuck in the liquid. The extra push frees it, and stops once it
        // touches neither.
        if (lifts_off && (self.touching_ground || self.in_liquid)) {
            climb += 2;
        }
        self.set_vertical_velocity(climb);
        self.turn_to(heading, std::abs(self.turn_rate));
        return false;
    };
}

// Flies by a remembered steering direction that is renewed at intervals rather than on each tick.
// Between renewals the animal holds the last direction, even if the goal has moved.
pollimar::Mover fly_around_obstacles(Animal& self) {
    self.set_gravity(0);
    return [&self, timer = steering_seconds, steering = std::optional<Vec3>()](Vec3 goal,
                                                                               double factor) mutable {
        if (self.is_removed()) {
            return false;
        }
        // Gives an arrival distance between 2 and 2.5, wider than the other movers use, because
        // this one flies at full speed whatever its heading.
        if (arrives(self, goal, std::clamp(self.width, 0.5, 1.0) + 1.5)) {
            return true;
        }
        const Vec3 pos = self.position();
        // The timer runs down to zero or below, steering is computed on that tick, and the next
        // tick winds it up again. The branches are exclusive: rewinding in the tick that runs out
        // would skip the check below.
        if (timer > 0) {
            timer -= self.dtime;
        } else {
            timer = steering_seconds;
        }
        if (timer <= 0) {
            const Vec3 steered = pollimar::get_context_steering(self, goal, 4, true);
            // A zero-length answer has no direction to normalize, so the former steering stays in
            // force.
            if (steered.length() > 0) {
                steering = steered.normalized();
            }
        }
        // Until a first steering has been found, the animal heads straight for the goal.
        const Vec3 dir = steering.value_or(direction(pos, goal));
        const double speed = std::abs(self.speed) * factor;
        self.set_forward_velocity(speed);
        self.set_vertical_velocity(speed * dir.y);
        self.turn_to(dir_to_yaw(dir), std::abs(self.turn_rate));
        return false;
    };
}

// Swims straight for the goal unless get_avoidance_dir() reports a collision, in which case the
// way around replaces the horizontal part of the course.
pollimar::Mover swim_around_obstacles(Animal& self) {
    self.set_gravity(0);
    return [&self, timer = steering_seconds, steering = std::optional<Vec3>()](Vec3 goal,
                                                                               double factor) mutable {
        if (self.is_removed()) {
            return false;
        }
        if (arrives(self, goal, arrival_factor * box_of(self))) {
            return true;
        }
        const Vec3 pos = self.position();
        timer -= self.dtime;
        if (timer <= 0) {
            // An empty answer is stored as well: once nothing is in the way, the animal drops the
            // detour and returns to the direct course.
            steering = get_avoidance_dir(self);
        }
        Vec3 dir = direction(pos, goal);
        if (steering) {
            // Keeps the goal's vertical share, so the detour is sideways and the animal still
            // makes for the goal's depth.
            dir = steering->with_y(dir.y);
        }
        const double speed = std::abs(self.speed) * factor;
        const double heading = dir_to_yaw(dir);
        // While avoiding something the animal keeps full speed even when facing elsewhere, since
        // slowing to a third would hold it next to the obstacle.
        self.set_forward_velocity(is_on_heading(self, heading) || steering ? speed : speed * 0.33);
        self.set_vertical_velocity(speed * dir.y);
        self.turn_to(heading, std::abs(self.turn_rate));
        return false;
    };
}

/// Seconds that an animation of the definition lasts once through; 0 without it.
double animation_length(const Animal& self, std::string_view name) {
    const auto found = self.def.animations.find(name);
    // A speed of 0 is treated like a missing animation, which also keeps the division below from
    // dividing by zero.
    if (found == self.def.animations.end() || found->second.speed == 0) {
        return 0;
    }
    const Animation& clip = found->second;
    // Frames 1 to 31 at a speed of 30 last (31 - 1) / 30 = 1 second. The absolute value gives a
    // clip played backwards the same length.
    return (clip.frames.last - clip.frames.first) / std::abs(clip.speed);
}

// Level flight, with a vertical velocity of exactly 0, counts as not sinking, so the gliding
// actions lose their extra speed there.
bool is_sinking(const Animal& self) {
    return self.velocity().y < 0;
}

/// Pursuit on foot or gliding: `glide` eases the speed up while it sinks, and never asks whether it is safe.
void pursue(Animal& self, const ObjectRef& target, PursueOptions options, bool glide) {
    const double start_factor = options.speed_factor;
    self.set_action([&self, target, options = std::move(options), glide, goal = std::optional<Vec3>(),
                     factor = start_factor]() mutable {
        // The target is looked up anew on each tick, and the pursuit ends as soon as there is no
        // sighting. The sighting can still come without line of sight, which is tested separately
        // below.
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            return true;
        }
        if (!goal) {
            goal = seen->pos;
        }
        options.timeout -= self.dtime;
        self.animate(options.animation);
        bool is_safe = true;
        // A max_fall of 0 or less switches the safety test off, as it does in the flock and boid
        // moves.
        if (!glide && self.max_fall > 0) {
            is_safe = self.is_pos_safe(*goal);
        }
        if (self.is_removed()) {
            return false;
        }
        // The goal is moved only when the target is in view and more than 3 away from the old
        // goal. Small steps of the target thus do not change the course, and a hidden target is
        // sought where it was last seen.
        if (seen->line_of_sight && distance(*goal, seen->pos) > 3) {
            goal = seen->pos;
        }
        if (glide) {
            // With a speed_factor of 0.5, a whole second of sinking raises the factor to about
            // 1.0, where it stops rising. Losing that gain takes twice as long, about two seconds
            // of level or climbing flight.
            if (is_sinking(self) && factor < options.speed_factor + 0.5) {
                factor += 0.5 * self.dtime;
            } else if (!is_sinking(self) && factor > options.speed_factor) {
                factor -= 0.25 * self.dtime;
            }
        }
        // The order matters: move_to() steers the animal, so it is not called once time has run
        // out or the goal has proved unsafe.
        return options.timeout <= 0 || !is_safe || self.move_to(*goal, options.method, factor);
    });
}

}  // namespace

// Binds the method names that actions pass in their options to the mover factories above. Simple
// fliers keep a third of their speed while turning and may lift off; simple swimmers keep two
// thirds and get no upward push.
void register_movement_methods(Ferrowen& package) {
    pollimar::Pollimar& framework = package.framework;
    framework.register_movement_method<Animal>(fly_simple,
                                               [](Animal& self) { return go_straight(self, 0.33, true); });
    framework.register_movement_method<Animal>(fly_obstacle_avoidance, fly_around_obstacles);
    framework.register_movement_method<Animal>(swim_simple,
                                               [](Animal& self) { return go_straight(self, 0.66, false); });
    framework.register_movement_method<Animal>(swim_obstacle_avoidance, swim_around_obstacles);
}

// Actions.

void action_pursue(Animal& self, const ObjectRef& target, PursueOptions options) {
    pursue(self, target, std::move(options), false);
}

void action_pursue_glide(Animal& self, const ObjectRef& target, PursueOptions options) {
    pursue(self, target, std::move(options), true);
}

// Alternates between diving at the target and withdrawing. A hit starts a cooldown of a third of
// the timeout, during which the animal makes for a random retreat point; then it closes in again.
// It ends when time is up, the target is lost or the distance exceeds 32.
void action_flight_attack(Animal& self, const ObjectRef& target, double timeout) {
    const double strike_length = animation_length(self, "fly_punch");
    self.set_action([&self, target, timeout, strike_length, timer = timeout, striking = 0.0, cooldown = 0.0,
                     factor = 0.5, retreat = std::optional<Vec3>()]() mutable {
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (timer <= 0 || !seen) {
            return true;
        }
        const double dist = distance(self.stand_pos, seen->pos);
        if (dist > 32) {
            return true;
        }
        // Diving gains speed up to a factor of about 1 and level flight loses it twice as fast,
        // down to about 0.5. Above 0.6 the animal is shown gliding instead of flapping.
        if (is_sinking(self) && factor < 1) {
            factor += 0.5 * self.dtime;
        } else if (!is_sinking(self) && factor > 0.5) {
            factor -= self.dtime;
        }
        // The strike animation has its own countdown, so it plays through while the animal is
        // already turning away.
        if (striking > 0) {
            self.animate("fly_punch");
            striking -= self.dtime;
        } else {
            self.animate(factor > 0.6 ? "glide" : "fly");
        }
        if (cooldown > 0) {
            // The retreat point is chosen once and kept until it is reached or the cooldown ends;
            // choosing on each tick would make the animal jitter.
            if (!retreat) {
                retreat = self.get_wander_pos_3d(3, 6, std::nullopt, 1);
            }
            cooldown -= self.dtime;
        } else {
            retreat.reset();
            cooldown = 0;
        }
        if (retreat && self.move_to(*retreat, fly_obstacle_avoidance, factor)) {
            retreat.reset();
        }
        // The flying mover already arrives 2 to 2.5 away, so the separate distance test makes sure
        // that the target is within punching reach.
        if (!retreat && self.move_to(seen->pos, fly_obstacle_avoidance, factor) && dist < self.width + 1) {
            self.punch_target(target);
            // With a timeout of 12, the animal withdraws for 4 seconds after a hit.
            cooldown = timeout / 3;
            striking = strike_length;
        }
        timer -= self.dtime;
        return false;
    });
}

void action_move_flock(Animal& self, Vec3 goal, pollimar::MoveOptions options, bool boid_steering) {
    std::vector<ObjectRef> flock = self.movement_data.boids;
    // Recorded members are used if there are more than two; otherwise the surroundings are
    // searched once. The list is then fixed for the whole action, and a flock of two or fewer does
    // not steer the move.
    if (flock.size() <= 2) {
        flock = pollimar::get_boid_members(self, flock_radius);
    }
    self.set_action([&self, goal, options = std::move(options), boid_steering, flock = std::move(flock),
                     boid_goal = std::optional<Vec3>()]() mutable {
        if (self.is_removed()) {
            return false;
        }
        options.timeout -= self.dtime;
        // The final goal is tested, not the point steered for, and the test runs on each tick
        // because the surroundings may change.
        const bool is_safe = self.max_fall <= 0 || self.is_pos_safe(goal);
        const Vec3 pos = self.position();
        if (flock.size() > 2) {
            if (const auto angle = pollimar::get_boid_angle(self, flock)) {
                // Mixes the flock's heading with the direction to the goal, so the group keeps
                // together without losing its destination.
                const double yaw = blend_angles(angle->yaw, dir_to_yaw(goal - pos), 0.3);
                const Vec3 dir = yaw_to_dir(yaw).with_y(angle->lift);
                Vec3 aim = pos + dir * 4;
                // For animals with a fall limit the point 4 ahead is set to ground level;
                // otherwise the flock's lift could put it out of a walker's reach.
                if (self.max_fall > 0) {
                    aim = aim.with_y(self.nodes.get_ground_level(aim, 2).y);
                }
                boid_goal = aim;
            }
        }
        if (boid_steering) {
            if (const std::optional<Vec3> away = get_avoidance_dir(self)) {
                // Avoidance comes after the flock's aim and overrides it: the animal makes for a
                // point 2 to the side, at the goal's height.
                boid_goal = Vec3{pos.x + 2 * away->x, goal.y, pos.z + 2 * away->z};
            }
        }
        if (options.timeout <= 0 || !is_safe ||
            self.move_to(boid_goal.value_or(goal), options.method, options.speed_factor)) {
            return true;
        }
        self.animate(options.animation);
        return false;
    });
}

void action_move_boid(Animal& self, Vec3 goal, pollimar::MoveOptions options, bool water) {
    self.set_action([&self, goal, options = std::move(options), water, kept = std::optional<Vec3>(),
                     first = true, timer = pollimar::SteeringTimer()]() mutable {
        if (self.is_removed()) {
            return false;
        }
        options.timeout -= self.dtime;
        const bool is_safe = self.max_fall <= 0 || self.is_pos_safe(goal);
        const Vec3 pos = self.position();
        // The flock is asked four times a second. Its heading follows its members', which follow it in
        // turn; a little inertia keeps a small flock from wagging.
        std::optional<Vec3> boid = self.boid_dir;
        // A heading left in boid_dir takes precedence and is also kept, so it goes on steering
        // after the field is cleared at the end of the tick.
        if (boid) {
            kept = boid;
        } else if (timer.is_due(self.dtime) || std::exchange(first, false)) {
            boid = pollimar::get_boid_dir(self);
            if (boid && kept) {
                // The share is 0.25 * 1 = 0.25, so a new heading counts for a quarter and the kept
                // one for three quarters.
                const double share = std::min(steering_seconds * boid_turning, 1.0);
                boid = (*kept * (1 - share) + *boid * share).normalized();
            }
            kept = boid;
        } else {
            boid = kept;
        }
        Vec3 aim = goal;
        if (boid) {
            // Tilts the local copy halfway towards the goal's height. The kept heading was stored
            // before this and stays untilted; otherwise the tilt would add up from tick to tick.
            boid->y += direction(pos, goal).y / 2;
            // The aim lies one body width plus 1 ahead along the heading, 1.5 for a unit heading
            // and a width of 0.5. It moves along with the animal.
            aim = pos + *boid * (self.width + 1);
            if (self.max_fall > 0) {
                aim = aim.with_y(self.nodes.get_ground_level(aim, 2).y);
            }
        }
        // Steering around obstacles has the last word on the aim; a zero-length answer leaves the
        // aim as it was.
        if (const Vec3 steered = pollimar::get_context_steering(self, aim, 1, water); steered.length() > 0) {
            aim = pos + steered;
        }
        if (options.timeout <= 0 || !is_safe || self.move_to(aim, options.method, options.speed_factor)) {
            return true;
        }
        self.animate(options.animation);
        self.boid_dir.reset();
        return false;
    });
}

// Gravity is set again on each tick, to a faint downward pull, so the animal sinks slowly for the
// given time.
void action_float(Animal& self, double seconds, std::string animation) {
    self.set_action([&self, seconds, animation = std::move(animation)]() mutable {
        self.set_gravity(-0.14);
        self.halt();
        self.animate(animation);
        seconds -= self.dtime;
        return seconds <= 0;
    });
}

void action_cling(Animal& self, double seconds) {
    if (self.is_removed()) {
        return;
    }
    // Clinging needs a walkable node one above the animal. Without it the home is dropped from
    // both the memory and the field, so that the two agree, and no action is set.
    if (!self.nodes.is_walkable(self.position().offset(0, 1, 0))) {
        self.forget("home_position");
        self.home_position.reset();
        return;
    }
    self.set_action([&self, seconds]() mutable {
        self.set_gravity(0);
        self.halt();
        // With gravity off, the slight upward speed presses the animal against the node it hangs
        // from.
        self.set_vertical_velocity(1);
        self.set_forward_velocity(0);
        self.animate("cling");
        seconds -= self.dtime;
        return seconds <= 0;
    });
}

void action_punch(Animal& self, const ObjectRef& target) {
    self.set_action([&self, target, has_leaped = false, timeout = 2.0]() mutable {
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            return true;
        }
        const Vec3 dir = direction(self.position(), seen->pos);
        // One leap per action, and only from the ground. For a direction of (0.6, 0, 0.8) it adds
        // (1.8, 2, 2.4) to the velocity.
        if (!has_leaped && self.touching_ground) {
            has_leaped = true;
            self.add_velocity({3 * dir.x, 2, 3 * dir.z});
        }
        timeout -= self.dtime;
        if (timeout <= 0) {
            return true;
        }
        // Out of reach, the action waits for the leap to bring the animal closer; after 2 seconds
        // it ends without a punch.
        if (distance(self.position(), seen->pos) >= self.width + 1) {
            return false;
        }
        self.punch_target(target);
        // Knockback is added here for players, and only if a calculation is installed. The
        // direction points from the animal to the player, so the push leads away from it.
        if (auto* player = target.as<Player>(); player && self.players.calculate_knockback) {
            const ToolCapabilities tool = {.full_punch_interval = 1.0,
                                           .damage_groups = {{"fleshy", self.damage}}};
            const double knockback =
                self.players.calculate_knockback(*player, {self, 1.0, tool, dir, self.damage});
            player->add_velocity(dir * knockback);
        }
        return true;
    });
}

void action_punch_aoe(Animal& self, const ObjectRef& target) {
    const double length = animation_length(self, "punch_aoe");
    self.set_action([&self, target, length, timeout = length, has_punched = false]() mutable {
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            return true;
        }
        self.halt();
        self.animate("punch_aoe");
        timeout -= self.dtime;
        // The blow falls in the second half of the animation: with a length of 1 second, once less
        // than 0.5 remains. Without the animation the length is 0, so the first tick strikes if
        // the target is in reach and then ends the action.
        if (!has_punched && distance(self.position(), seen->pos) < self.width + 1 && timeout < length / 2) {
            has_punched = true;
            self.punch_target(target);
        }
        if (timeout <= 0) {
            self.animate("stand");
            return true;
        }
        return false;
    });
}

// Shared operations.

std::optional<Vec3> get_avoidance_dir(const Animal& self) {
    if (self.is_removed()) {
        return std::nullopt;
    }
    const std::optional<Vec3> collision = pollimar::get_collision(self);
    if (!collision) {
        return std::nullopt;
    }
    const Vec3 pos = self.position();
    const Vec3 velocity = self.velocity();
    const Vec3 ahead = pos + velocity.normalized();
    const double push = velocity.length() > 1 ? velocity.length() : 1;
    // Pushes the point ahead away from the collision, horizontally and by at least 1. From the
    // origin at velocity (2, 0, 0) with a collision at (1, 0, 1), ahead is (1, 0, 0) and away is
    // (0, 0, -2), giving a direction of about (0.45, 0, -0.89).
    const Vec3 away = (ahead - *collision).with_y(0).normalized() * push;
    return direction(pos, ahead + away);
}

void add_break_particle(const Animal& self, Pos pos) {
    const NodeDef& node = self.world.node(pos).def();
    // A node without tiles falls back to its inventory image; with no image at all there is
    // nothing to show and no particles are made.
    std::string image = node.tiles.empty() ? node.inventory_image : node.tiles.front().image;
    if (image.empty()) {
        return;
    }
    self.effects.add_particles({
        .amount = 6,
        .time = 0.1,
        .pos = pos.center().offset(0, -0.49, 0),
        .velocity = {{-1, 1, -1}, {1, 2, 1}},
        .acceleration = {{0, -5, 0}, {0, -9, 0}},
        .lifetime = {1, 1.5},
        .size = {1, 2},
        .collides = true,
        .texture = image + "^[resize:8x8",
    });
}

void add_eat_particle(const Animal& self, const std::string& item) {
    const HeadData* head = self.animal.head_data ? &*self.animal.head_data : nullptr;
    // Without head data, the body's width and height stand in for the position of the mouth.
    const double ahead = head ? head->pivot_h : self.width;
    const double up = head ? head->pivot_v : self.height;
    const Vec3 mouth =
        self.position() + Vec3{-std::sin(self.yaw()) * ahead, up, std::cos(self.yaw()) * ahead};
    std::string image;
    // An item that is also a node shows its first tile; otherwise the inventory image is used. An
    // unknown item leaves the image empty and makes no particles.
    if (const NodeDef* node = self.content.find_node(item); node && !node->tiles.empty()) {
        image = node->tiles.front().image;
    } else if (const ItemDef* found = self.content.find_item(item)) {
        image = found->inventory_image;
    }
    if (image.empty()) {
        return;
    }
    Random& random = self.random;
    self.effects.add_particles({
        .amount = 12,
        .time = 0.5,
        .pos = mouth,
        .velocity = {{-1, 1, -1}, {1, 2, 1}},
        .acceleration = Vec3{0, -9.8, 0},
        .size = {1, 2},
        .collides = true,
        .removed_on_collision = true,
        .texture = fmt::format("{}^[sheet:4x4:{},{}", image, random.integer(0, 3), random.integer(0, 3)),
    });
}

std::vector<Vec3> get_group_positions(Animal& self) {
    std::vector<Vec3> positions;
    for (const ObjectRef& other : self.get_nearby_objects({self.entity_name()})) {
        // The search by entity name can find the animal itself, which must not count among its own
        // group.
        if (other && other.get() != &self) {
            positions.push_back(other->position());
        }
    }
    return positions;
}

void register_crop_group(Ferrowen& package) {
    auto* farming = package.packages.find<farming::Farming>();
    if (!farming) {
        return;
    }
    package.schedule.on_loaded.add([&package, farming] {
        // Names are collected first and the nodes edited afterwards, so the node list is not
        // changed while it is being walked.
        std::vector<std::string> crops;
        for (const NodeDef* node : package.content.nodes()) {
            const std::string& name = node->name;
            if (name.size() < 2) {
                continue;
            }
            // Cuts the last two characters, the growth stage: "farming:wheat_8" becomes
            // "farming:wheat", and "wheat" without the prefix. Either form may be the key under
            // which the plant is registered.
            const std::string_view stem = std::string_view(name).substr(0, name.size() - 2);
            const std::size_t colon = stem.find(':');
            const std::string_view short_stem =
                colon == std::string_view::npos ? stem : stem.substr(colon + 1);
            if (farming->registered_plants.contains(stem) ||
                farming->registered_plants.contains(short_stem)) {
                crops.push_back(name);
            }
        }
        for (const std::string& name : crops) {
            package.content.edit_node(name).groups.set("crop", 2);
        }
    });
}

}  // namespace tessalune::ferrowen
