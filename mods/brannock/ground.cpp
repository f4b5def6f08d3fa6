// Walking: the step test into a neighbouring cell, the next waypoint toward a target, the straight walk,
// roaming, following food, running away, climbing out of a liquid and hunting. A walker steps up and
// down as far as its fall height and never jumps.
#include <cmath>

#include "engine/world/world.h"
#include "mods/brannock/hq_lq.h"

namespace tessalune::brannock {
namespace {

using gantrell::KitEntity;
using gantrell::Reachable;

// A side cell that rises more than this above the walker's feet bars a diagonal step past it.
constexpr double corner_rise = 0.02;
constexpr double free_head_rise = 1;
constexpr double top_tolerance = 0.001;
constexpr double level_tolerance = 0.001;
// A cell this close on x and z to the waypoint before last counts as the same place and is
// refused.
constexpr double forbidden_radius = 0.1;
// Entry 0 is the newest waypoint and entry 1 the one before it, which get_next_waypoint will not
// go back to.
constexpr std::size_t history_length = 2;
/// A cell that the search cannot read, over ground that is no drop, counts as this high.
constexpr double unread_ground = 0.1;
// Time limit for one walk, so a walker held up by something does not push against it forever.
constexpr double walk_seconds = 2;
constexpr double walk_turn_rate = 8, walk_turn_boost = 2, walk_near = 2.5;
constexpr double roam_speed_factor = 0.3;
constexpr double follow_pause = 0.1, follow_end_pause = 1;
constexpr double alert_seconds = 6, alarm_distance = 8, safe_share = 1.1;
/// A hunter turns first to a target this far off its heading, in radians.
constexpr double hunt_aim = 0.1;
constexpr double recovery_speed_share = 0.75, recovery_turn_rate = 1;
/// Multiples of the definition's half-width: where it arrives at land, and where it jumps for it.
constexpr double recovery_arrival = 1.25, recovery_jump = 1.75;
constexpr double recovery_push_delay = 0.3;

// Snapped to the node grid at the walker's own level; is_neighbor_node_reachable puts the surface
// height in afterwards.
Vec3 cell_of(Vec3 stand, int neighbor) {
    return Vec3(gantrell::get_node_pos(stand + gantrell::neighbor_offset(neighbor)));
}

// One step more than the rounded-up fall height: a fall height of 2.5 searches 4 steps.
int surface_steps(const Behaving& self) {
    return static_cast<int>(std::ceil(self.fall_height())) + 1;
}

// Looks through the box between the space above the walker's own node and the body's top at the
// target. The two ends are judged differently: above the walker anything solid bars the way,
// elsewhere only what stands higher than the ground to be stepped on. An "ignore" node bars it in
// both.
bool has_headroom(Behaving& self, Vec3 stand, Vec3 target) {
    const Pos own = gantrell::get_node_pos(stand);
    const Vec3 from = {stand.x, own.y + 1.0, stand.z};
    const Vec3 to = target.offset(0, self.height, 0);
    for (const auto& [pos, def] : gantrell::get_nodes_in_area(self.world, self.players, from, to)) {
        const bool ignore = def->name == "ignore";
        if (pos.x == own.x && pos.z == own.z) {
            if (ignore || def->walkable) {
                return false;
            }
            continue;
        }
        if (ignore) {
            return false;
        }
        if (def->walkable) {
            const auto top = gantrell::get_node_height(self.world, pos.center());
            // The ground being stepped on has its top at target.y, and the tolerance keeps it from
            // counting as an obstacle. A node with no known top does not bar the way.
            if (top && top->height > target.y + top_tolerance) {
                return false;
            }
        }
    }
    return true;
}

// Puts the newest first and drops the oldest: after A, B and C the history holds C, B.
void record(Behaving& self, Vec3 waypoint) {
    self.pos_history.insert(self.pos_history.begin(), waypoint);
    if (self.pos_history.size() > history_length) {
        self.pos_history.pop_back();
    }
}

// Measured to the target's edge, not its middle. A hunter with no strike reach counts as reaching
// 0.
double strike_distance(const Behaving& self, const ObjectRef& target) {
    return self.strike_reach().value_or(0) + std::abs(get_hitbox(*target).max.x);
}

}  // namespace

// Checks a neighbouring cell in turn for a surface, a rise or drop within the fall height, open
// corners and headroom, and returns nothing when one of them fails. The height in the result is
// relative to the walker's feet, and the position lies on the cell's surface.
std::optional<Reachable> is_neighbor_node_reachable(Behaving& self, int neighbor) {
    const Vec3 stand = gantrell::get_stand_pos(self);
    Vec3 target = cell_of(stand, neighbor);
    const int steps = surface_steps(self);
    const double fall = self.fall_height();
    const auto surface = gantrell::get_terrain_height(self.world, target, steps);
    // The limit holds both ways: with a fall height of 2, a walker at 5 is refused a surface at
    // 7.5 as well as one at 2.5.
    if (!surface || std::abs(surface->height - stand.y) > fall) {
        // Only a conduct that ignores liquids gets this way out. The target keeps the cell's grid
        // height, as no surface has replaced it.
        if (self.conduct.ignore_liquidflag && !fall_check(self, stand, fall)) {
            return Reachable{unread_ground, target, false};
        }
        return {};
    }
    target.y = surface->height;
    const double rise = surface->height - stand.y;
    // Even numbers are the diagonals. Such a step passes between two side cells, 1 and 3 for cell
    // 2, and either one standing too high would catch the body. A side with no surface found does
    // not bar the step.
    if (neighbor % 2 == 0) {
        for (const int side :
             {gantrell::neighbor_shift(neighbor, -1), gantrell::neighbor_shift(neighbor, 1)}) {
            const auto corner = gantrell::get_terrain_height(self.world, cell_of(stand, side), steps);
            if (corner && corner->height > stand.y + corner_rise) {
                return {};
            }
        }
    }
    // The scan is skipped when the body's top at the target is at most 1 above the present feet.
    // At a height of 1.8, a drop of 1 gives 0.8 and skips it, while level ground gives 1.8 and
    // needs it.
    if (target.y + self.height - stand.y > free_head_rise && !has_headroom(self, stand, target)) {
        return {};
    }
    return Reachable{rise, target, surface->liquid && !self.conduct.ignore_liquidflag};
}

// Picks one step toward the target: the cell ahead if usable, else the nearest usable direction to
// either side. Each chosen waypoint is recorded, and the history keeps the walker from swinging
// between two cells.
std::optional<gantrell::Waypoint> get_next_waypoint(Behaving& self, Vec3 target) {
    const Vec3 stand = gantrell::get_stand_pos(self);
    const Vec3 toward = direction(stand, target);
    const int neighbor = gantrell::dir2neighbor(toward);
    // After walking from A to B the history is B, A, so A is barred for the next step.
    const std::optional<Vec3> nogo =
        self.pos_history.size() > 1 ? std::optional<Vec3>(self.pos_history[1]) : std::nullopt;
    const auto usable = [&](int cell) -> std::optional<Reachable> {
        auto reach = is_neighbor_node_reachable(self, cell);
        if (!reach || reach->liquid || (nogo && gantrell::isnear2d(reach->pos, *nogo, forbidden_radius))) {
            return {};
        }
        return reach;
    };

    if (const auto ahead = usable(neighbor)) {
        Vec3 waypoint = ahead->pos;
        bool straight = false;
        // The sides need only be reachable, not usable: a liquid or recently visited side still
        // counts as open ground.
        const auto left = is_neighbor_node_reachable(self, gantrell::neighbor_shift(neighbor, -1));
        const auto right = is_neighbor_node_reachable(self, gantrell::neighbor_shift(neighbor, 1));
        if (left && right && std::abs(left->height - ahead->height) <= level_tolerance &&
            std::abs(right->height - ahead->height) <= level_tolerance) {
            // The way ahead is open: on the straight line to the target, as far along as the cell.
            const Vec3 flat = toward.with_y(0).normalized();
            const Vec3 cell = cell_of(stand, neighbor);
            // The longer axis sets the distance. With the feet at x 0.3, the cell at x 1 and a
            // direction of (0.8, 0, 0.6), along is 0.7 and the waypoint lies 0.56 and 0.42 further
            // on.
            const double along =
                std::abs(flat.x) > std::abs(flat.z) ? std::abs(cell.x - stand.x) : std::abs(cell.z - stand.z);
            waypoint = stand + Vec3{flat.x * along, 0, flat.z * along};
            straight = true;
        }
        record(self, waypoint);
        return gantrell::Waypoint{ahead->height, waypoint, straight};
    }
    std::vector<int> sideways;
    // With path_dir at 1 the offsets are tried as -1, 1, -2, 2, -3, 3; at -1 each pair is swapped.
    // Small detours come first, so the walker leaves its course as little as it can.
    for (int offset = 1; offset <= 3; ++offset) {
        sideways.push_back(gantrell::neighbor_shift(neighbor, -offset * self.path_dir));
        sideways.push_back(gantrell::neighbor_shift(neighbor, offset * self.path_dir));
    }
    // Straight back is the last resort.
    sideways.push_back(gantrell::neighbor_shift(neighbor, 4));
    for (const int cell : sideways) {
        if (const auto reach = usable(cell)) {
            record(self, reach->pos);
            return gantrell::Waypoint{reach->height, reach->pos};
        }
    }
    // Stuck: the way back may be taken next time, and the other side is tried first.
    if (self.pos_history.size() > 1) {
        self.pos_history.erase(self.pos_history.begin() + 1);
    }
    self.path_dir = -self.path_dir;
    return {};
}

// Queues a walk of one waypoint only, so it has to be called again for the rest of the way.
// Callers wait for an empty low queue first, or walks would pile up. False means that nothing was
// queued.
bool goto_next_waypoint(Behaving& self, Vec3 target, double speed_factor) {
    const auto waypoint = get_next_waypoint(self, target);
    if (!waypoint) {
        return false;
    }
    lq_dumbwalk(self, waypoint->pos, speed_factor, "walk");
    return true;
}

void lq_dumbwalk(Behaving& self, Vec3 destination, double speed_factor, std::string animation) {
    // Wider bodies may stop further off, within limits: a half-width of 0.4 gives 0.125, raised to
    // 0.25, while 2 gives 0.625 and 6 is cut to 1.5.
    const double arrival = clamp(get_hitbox(self).max.x * 0.3125, 0.25, 1.5);
    self.queue_low([destination, speed_factor, animation = std::move(animation), arrival,
                    failsafe = walk_seconds](KitEntity& entity) mutable {
        auto& self = static_cast<Behaving&>(entity);
        const Vec3 stand = gantrell::get_stand_pos(self);
        const double remaining = distance(stand, destination);
        // Arrival ignores height, so a waypoint slightly above or below the feet can still be
        // reached.
        if (gantrell::isnear2d(stand, destination, arrival)) {
            return true;
        }
        double speed = speed_factor;
        if (!self.isonground) {
            speed /= 2;
        }
        double rate = self.conduct.turn_rate.value_or(walk_turn_rate);
        if (remaining < walk_near) {
            rate += walk_turn_boost;
        }
        failsafe -= self.dtime;
        // Giving up also returns true, so the end of a walk does not prove arrival. The time runs
        // only while this entry is being worked on.
        if (failsafe <= 0) {
            return true;
        }
        self.kit.turn2yaw(self, dir_to_yaw(destination - stand), rate);
        gantrell::go_forward_horizontal(self, self.max_speed * speed);
        self.animate(animation);
        return false;
    });
}

// Fills the low queue with a turn, a walk and a rest, to be done in that order.
void dumbstep(Behaving& self, Vec3 destination, double speed_factor, double idle_seconds) {
    gantrell::lq_turn2pos(self, destination);
    lq_dumbwalk(self, destination, speed_factor);
    const int longest = static_cast<int>(idle_seconds);
    // An idle time of 5 rests 3 to 5 seconds. For 0.5 the longest is 0 while the rounded half is
    // 1, and the min keeps the range from turning upside down.
    const int shortest = std::min(longest, static_cast<int>(std::ceil(idle_seconds / 2)));
    gantrell::lq_idle(self, self.random.integer(shortest, longest));
}

// Never finishes by itself. Each time the low queue runs empty it tries one random neighbour, and
// if that cell is unfit it simply tries another at the next step.
void hq_roam(Behaving& self, double priority) {
    self.queue_high(
        [](KitEntity& entity) {
            auto& self = static_cast<Behaving&>(entity);
            self.set_status("");
            const double fall = self.fall_height();
            const Vec3 stand = gantrell::get_stand_pos(self);
            if (self.is_queue_empty_low() && (self.isonground || !fall_check(self, stand, fall))) {
                const auto cell = is_neighbor_node_reachable(self, self.random.integer(1, 8));
                // The cell test comes first, since the other two read the cell. A reachable cell
                // must also pass the drop test at its own position.
                if (cell && !fall_check(self, cell->pos, fall) && !cell->liquid) {
                    // The drawn number is itself only an upper limit for dumbstep: 4 rests 2 to 4
                    // seconds, 8 rests 4 to 8.
                    dumbstep(self, cell->pos, roam_speed_factor, self.random.integer(4, 8));
                }
            }
            return false;
        },
        priority);
}

// The loop shared by walkers and fliers. Nothing is queued unless the player is there and holding
// food. A step has to set the status "following", because a player who merely puts the food away
// ends the loop only under that status.
void hq_follow_holding_by(Behaving& self, double priority, const ObjectRef& player,
                          std::function<void(Behaving&)> step, std::function<void(Behaving&)> at_end) {
    if (!gantrell::exists(player) || !self.follow_holding(player)) {
        return;
    }
    self.queue_high(
        [player, step = std::move(step), at_end = std::move(at_end)](KitEntity& entity) {
            auto& self = static_cast<Behaving&>(entity);
            const bool holding = self.follow_holding(player);
            if (self.is_queue_empty_low() && holding) {
                step(self);
            }
            // A player who has gone holds nothing.
            if ((self.status_text() == "following" && !holding) || !gantrell::exists(player)) {
                self.set_status("");
                // The closing action is optional, and calling an empty std::function would throw.
                if (at_end) {
                    at_end(self);
                }
                return true;
            }
            return false;
        },
        priority);
}

void hq_follow_holding(Behaving& self, double priority, const ObjectRef& player, double stop) {
    hq_follow_holding_by(
        self, priority, player,
        [player, stop](Behaving& self) {
            const Vec3 there = player->position();
            // The gap is measured from the body's edge: a half-width of 0.4 and a stop of 2 halt
            // the walker within 2.4.
            if (distance(gantrell::get_stand_pos(self), there) <
                self.def.properties.collision_box.max.x + stop) {
                // This short rest fills the low queue, so the distance is looked at again only
                // after the pause.
                gantrell::lq_idle(self, follow_pause, "stand");
            } else {
                self.animate(self.def.animation.contains("run") ? "run" : "walk");
                self.set_status("following");
                goto_next_waypoint(self, there);
            }
        },
        [](Behaving& self) { gantrell::lq_idle(self, follow_end_pause, "stand"); });
}

// Runs until the threat is dead or far enough away. The call sounds once, when the threat comes
// within 8 or after 6 seconds, whichever is first.
void hq_runfrom(Behaving& self, double priority, const ObjectRef& threat) {
    self.queue_high(
        [threat, delay = alert_seconds, warned = false](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            if (!gantrell::is_alive(threat)) {
                return true;
            }
            if (!warned) {
                delay -= self.dtime;
                if (delay <= 0 || distance(self.position(), threat->position()) < alarm_distance) {
                    self.make_sound("scared");
                    warned = true;
                }
            }
            self.animate("run");
            self.set_status("fleeing");
            if (self.is_queue_empty_low() && self.isonground) {
                const Vec3 stand = gantrell::get_stand_pos(self);
                const Vec3 there = threat->position();
                // The share above 1 takes the runner past its view range: with a range of 20 it
                // stops at 22. With no range set the limit is 0 and it stops at once.
                if (distance(stand, there) < self.view_range.value_or(0) * safe_share) {
                    // The threat's place mirrored through the walker: from x 10 with a threat at 7
                    // the goal is 13, directly away.
                    goto_next_waypoint(self, {2 * stand.x - there.x, there.y, 2 * stand.z - there.z});
                } else {
                    gantrell::lq_idle(self, 1);
                    self.set_velocity({});
                    return true;
                }
            }
            return false;
        },
        priority);
}

// Looks for the nearest land, drives there and leaps out. The land is kept once found; while there
// is none, the search is repeated at each step. Standing on dry ground ends it early.
void hq_liquid_recovery(Behaving& self, double priority, std::string animation) {
    self.queue_high(
        [animation = std::move(animation), land = std::optional<Vec3>(),
         first = true](KitEntity& entity) mutable {
            auto& self = static_cast<Behaving&>(entity);
            if (std::exchange(first, false)) {
                self.animate(animation);
            }
            if (self.isonground && !self.isinliquid) {
                gantrell::lq_idle(self, follow_pause, "stand");
                return true;
            }
            const Vec3 stand = gantrell::get_stand_pos(self);
            if (!land) {
                const double range = self.view_range.value_or(0);
                // Only two layers are searched, the one at the feet and the one below, so the land
                // found is low enough to climb onto.
                const Area area = Area::between(gantrell::get_node_pos(stand.offset(-range, -1, -range)),
                                                gantrell::get_node_pos(stand.offset(range, 0, range)));
                std::vector<Vec3> found;
                for (const Pos pos : self.world.find_nodes_under_air(area, self.walkable_nodes())) {
                    found.push_back(pos);
                }
                land = find_closest_pos(found, stand);
            }
            if (!land) {
                return false;
            }
            const double half = self.def.properties.collision_box.max.x;
            const double remaining = distance(stand, *land);
            gantrell::drive_to_pos(self, *land, self.max_speed * recovery_speed_share, recovery_turn_rate,
                                   half * recovery_arrival);
            // The leap starts before the drive counts as arrived: for a half-width of 0.4 at a
            // distance under 0.7, against 0.5 for arrival.
            if (remaining >= half * recovery_jump) {
                return false;
            }
            // Up and out, pushed on toward the land once clear of the water.
            self.clear_queue_low();
            gantrell::lq_turn2pos(self, *land);
            const Vec3 velocity = self.velocity();
            self.set_velocity(velocity.with_y(self.jump_height));
            // The entity may be removed before the delay is over, so the task holds a reference
            // and checks it instead of keeping self. The push follows the speed from before the
            // leap: 1.5 on x gives an acceleration of 3.
            self.schedule.after(recovery_push_delay, [entity = self.ref(), velocity] {
                if (gantrell::exists(entity)) {
                    entity->set_acceleration({2 * velocity.x, 0, 2 * velocity.z});
                }
            });
            return true;
        },
        priority);
}

// True means that no hunt was begun, because the target is gone or out of sight; false means that
// one was queued. Sight is tested only here, and later the view range alone decides whether the
// hunt goes on.
bool hq_hunt(Behaving& self, double priority, const ObjectRef& target) {
    if (!gantrell::exists(target) ||
        !line_of_sight(self.world, self.position(), target->position().offset(0, 1, 0))) {
        return true;
    }
    self.queue_high(
        [target](KitEntity& entity) {
            auto& self = static_cast<Behaving&>(entity);
            if (!gantrell::is_alive(target)) {
                // A dead target empties the whole high queue, not just this entry.
                self.clear_queue_high();
                return true;
            }
            const Vec3 stand = gantrell::get_stand_pos(self);
            const Vec3 there = target->position();
            // Stands before the busy test so that it runs at every step, even while a walk or
            // punch is under way.
            punch_timer(self);
            if (!self.is_queue_empty_low()) {
                return false;
            }
            self.set_status("hunting");
            const double toward = dir_to_yaw(there - stand);
            if (std::abs(toward - self.yaw()) > hunt_aim) {
                // Queued ahead of the walk below, so the hunter faces the target before it sets
                // off.
                gantrell::lq_turn2pos(self, there);
            }
            if (distance(stand, there) > self.view_range.value_or(0)) {
                self.set_status("");
                return true;
            }
            goto_next_waypoint(self, there);
            if (distance(stand, there) < strike_distance(self, target)) {
                self.set_status("");
                // One punch for each cooldown.
                if (self.punch_timer <= 0) {
                    lq_dumb_punch(self, target, "stand");
                    // The cooldown starts when the punch is queued, not when it lands, so no
                    // second one can be queued meanwhile.
                    self.punch_timer = self.conduct.punch_cooldown;
                }
            }
            return false;
        },
        priority);
    return false;
}

}  // namespace tessalune::brannock
