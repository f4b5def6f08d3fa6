// The ground behaviours that a brain queues: roam, follow, go, flee, hunt, warn, attack and die, and the
// way out of a liquid.
#include <cmath>
#include <numbers>

#include "mods/gantrell/gantrell.h"

namespace tessalune::gantrell {
namespace {

// Steers an entity through closures on its high-level queue: the front one is called once a step,
// stays while it returns false and is removed when it returns true. Walking behaviours plan afresh
// from current positions each time the motor steps run dry. A warning queues a hunt, and a hunt an
// attack, at its own priority + 1; the lower one stays queued and resumes when the upper one ends.
// The search for land instead queues the swim at its own priority and finishes, handing over its
// place. Timers and counters live in the closures, so queuing a behaviour again starts them anew.
constexpr double pi = std::numbers::pi;
// A share of the entity's `max_speed`: the default of 2 gives a stroll of 0.6 nodes a second.
constexpr double roam_speed_factor = 0.3;
/// Followers and hunters close in to this distance.
constexpr double near_distance = 3;
// Seconds. The distance is not measured again until the idle step ends, so a follower may notice
// this late that its target has moved off.
constexpr double follow_pause = 1;
/// A threat waits so long before the flight, unless it comes nearer than `alarm_distance`.
constexpr double alert_seconds = 6, alarm_distance = 8;
/// The flight ends this many view ranges away.
constexpr double safe_share = 1.1;
/// A warning ends beyond this distance, and turns to a hunt within the nearer one or after so long.
constexpr double warn_range = 11, hunt_distance = 4, longest_warning = 12;
/// Seconds between warnings: the first plus a random share of the second.
constexpr double warn_interval = 1.1, warn_spread = 1.5;
// Behaviours of lower priority wait behind the death, but one queued earlier at 100 or more would
// still run first.
constexpr double death_priority = 100, death_seconds = 5;
/// Where an attacker aims at a player, and the share of an entity's height.
constexpr double player_reach_height = 0.35, entity_reach_share = 0.6;
/// How far off the target's feet a walking attacker aims on x and on z.
constexpr double attack_scatter = 0.5;
/// Probes on each ring of the search for land.
constexpr int ring_probes = 8;

// The hunt, the flight and the search for land are bounded by the view range. A kind without one sees
// nothing: its hunt and its flight end at once, and its search for land ends after the first probe, with
// the death that a search in vain brings.

bool idle_on_ground(const KitEntity& self) {
    // Both are needed: an empty queue alone could let a walker plan its next step in mid-air, from
    // a cell it is only passing over.
    return self.is_queue_empty_low() && self.isonground;
}

double distance_from_feet(const KitEntity& self, const ObjectRef& thing) {
    return distance(get_stand_pos(self), thing->position());
}

// Nodes above the target's feet. A kit entity 1.5 high is aimed at 0.9 up; a player gets the fixed
// height whatever its box.
double reach_height(const ObjectRef& target) {
    if (target.as<Player>()) {
        return player_reach_height;
    }
    if (const auto* creature = target.as<KitEntity>()) {
        return entity_reach_share * creature->height;
    }
    return entity_reach_share * get_box_height(*target);
}

}  // namespace

void hq_roam(KitEntity& self, double priority) {
    self.queue_high(
        [](KitEntity& self) {
            if (idle_on_ground(self)) {
                // One random cell is tried a step. If it is unreachable or liquid nothing is
                // queued, so the next step draws again without a pause.
                const auto cell = is_neighbor_node_reachable(self, self.random.integer(1, 8));
                if (cell && !cell->liquid) {
                    dumbstep(self, cell->height, cell->pos, roam_speed_factor);
                }
            }
            return false;
        },
        priority);
}

void hq_follow0(KitEntity& self, const ObjectRef& target) {
    self.queue_high(
        [target](KitEntity& self) {
            if (!exists(target)) {
                return true;
            }
            if (!idle_on_ground(self)) {
                return false;
            }
            const Vec3 stand = get_stand_pos(self);
            if (distance(stand, target->position()) <= near_distance) {
                lq_idle(self, follow_pause);
                return false;
            }
            const int toward = dir2neighbor(target->position() - stand);
            // Cells are tried from the target's direction outward, alternating sides: for 1 the
            // order is 1, 8, 2, 7, 3, 6, 4, 5, 5. The opposite cell comes up twice because shifts
            // of -4 and 4 meet there, which changes nothing. With no cell reachable, nothing is
            // queued and the next step tries again.
            std::vector<int> cells = {toward};
            for (int offset = 1; offset <= 4; ++offset) {
                cells.push_back(neighbor_shift(toward, -offset));
                cells.push_back(neighbor_shift(toward, offset));
            }
            for (const int cell : cells) {
                if (const auto reach = is_neighbor_node_reachable(self, cell)) {
                    dumbstep(self, reach->height, reach->pos);
                    break;
                }
            }
            return false;
        },
        0);
}

void hq_follow(KitEntity& self, double priority, const ObjectRef& target) {
    self.queue_high(
        [target](KitEntity& self) {
            if (!is_alive(target)) {
                return true;
            }
            if (idle_on_ground(self)) {
                if (distance_from_feet(self, target) > near_distance) {
                    // The result is ignored: when stuck, the behaviour stays queued and asks for a
                    // waypoint again at a later step.
                    goto_next_waypoint(self, target->position());
                } else {
                    lq_idle(self, follow_pause);
                }
            }
            return false;
        },
        priority);
}

void hq_goto(KitEntity& self, double priority, Vec3 goal) {
    self.queue_high(
        [goal](KitEntity& self) {
            if (!idle_on_ground(self)) {
                return false;
            }
            // Tested only between motor steps, so a walk that passes the goal's surroundings is
            // completed before the behaviour finishes.
            if (distance(get_stand_pos(self), goal) <= near_distance) {
                return true;
            }
            goto_next_waypoint(self, goal);
            return false;
        },
        priority);
}

void hq_runfrom(KitEntity& self, double priority, const ObjectRef& threat) {
    self.queue_high(
        [threat, alert = alert_seconds, alerted = false](KitEntity& self) mutable {
            if (!is_alive(threat)) {
                return true;
            }
            if (!alerted) {
                // Counts down only while this behaviour is at the front of the queue. The step
                // that raises the alarm still returns false without moving; flight starts on a
                // later one.
                alert -= self.dtime;
                if (alert <= 0 || distance(self.position(), threat->position()) < alarm_distance) {
                    self.make_sound("scared");
                    alerted = true;
                }
                return false;
            }
            if (!idle_on_ground(self)) {
                return false;
            }
            const Vec3 stand = get_stand_pos(self);
            const Vec3 danger = threat->position();
            if (distance(stand, danger) < self.view_range.value_or(0) * safe_share) {
                // The goal mirrors the threat through the fleeing entity's feet: feet at x = 10
                // and a threat at 7 give 13. It is worked out again for each waypoint, so the
                // flight bends as the threat moves. With a view range of 10 it ends at 11.
                goto_next_waypoint(self, {2 * stand.x - danger.x, danger.y, 2 * stand.z - danger.z});
                return false;
            }
            self.set_velocity({});
            return true;
        },
        priority);
}

void hq_hunt(KitEntity& self, double priority, const ObjectRef& target) {
    self.queue_high(
        [target, priority](KitEntity& self) {
            if (!is_alive(target)) {
                return true;
            }
            if (!idle_on_ground(self)) {
                return false;
            }
            const double away = distance_from_feet(self, target);
            if (away > self.view_range.value_or(0)) {
                return true;
            }
            if (away > near_distance) {
                goto_next_waypoint(self, target->position());
            } else {
                // The attack goes in front and this hunt stays beneath it, so the chase resumes
                // once the target gets out of the attack's reach.
                hq_attack(self, priority + 1, target);
            }
            return false;
        },
        priority);
}

void hq_warn(KitEntity& self, double priority, const ObjectRef& target) {
    self.queue_high(
        [target, priority, first = true, warned = 0.0, next_warning = 0.0](KitEntity& self) mutable {
            if (!is_alive(target)) {
                return true;
            }
            if (std::exchange(first, false)) {
                self.animate("stand");
            }
            const double away = distance_from_feet(self, target);
            if (away > warn_range) {
                return true;
            }
            // The count stands still while a hunt runs above and is not reset afterwards. Once
            // past 12 s, a target still within the warning range when the hunt ends is hunted
            // again at once.
            if (away < hunt_distance || warned > longest_warning) {
                self.remember("hate", target->player_name());
                hq_hunt(self, priority + 1, target);
                return false;
            }
            warned += self.dtime;
            if (self.is_queue_empty_low()) {
                lq_turn2pos(self, target->position());
            }
            // The first warning sounds on the first counted step, since the next one is due at 0;
            // later ones follow after 1.1 to 2.6 s.
            if (warned > next_warning) {
                self.make_sound("warn");
                next_warning = warned + warn_interval + self.random.real(0, warn_spread);
            }
            return false;
        },
        priority);
}

void hq_die(KitEntity& self) {
    self.queue_high(
        [left = death_seconds, first = true](KitEntity& self) mutable {
            if (std::exchange(first, false)) {
                lq_fallover(self);
                // An empty function rather than none: a step runs the queues only when `logic` is
                // set, so clearing it would stop this countdown and the entity would never be
                // removed.
                self.logic = [](KitEntity& /*self*/) {};
            }
            left -= self.dtime;
            if (left < 0) {
                self.remove();
            }
            return false;
        },
        death_priority);
}

void hq_attack(KitEntity& self, double priority, const ObjectRef& target) {
    self.queue_high(
        [target](KitEntity& self) {
            if (!is_alive(target)) {
                return true;
            }
            if (!self.is_queue_empty_low()) {
                return false;
            }
            const Vec3 stand = get_stand_pos(self);
            const Vec3 feet = get_stand_pos(*target);
            // Measured feet to feet, and only once the previous strike's motor steps are done.
            // Finishing here hands control back to whatever queued the attack.
            if (distance(stand, feet) > near_distance) {
                return true;
            }
            lq_turn2pos(self, feet);
            const double top = feet.y + reach_height(target);
            // On level ground a player gives a leap of 0.35. If the aimed height is not above the
            // attacker's feet, as with a player one node lower, it walks at a scattered point
            // instead.
            if (top > stand.y) {
                lq_jumpattack(self, top - stand.y, target);
            } else {
                const Vec3 aim = feet.offset(self.random.real(-attack_scatter, attack_scatter), 0,
                                             self.random.real(-attack_scatter, attack_scatter));
                lq_dumbwalk(self, aim, 1);
            }
            return false;
        },
        priority);
}

void hq_liquid_recovery(KitEntity& self, double priority) {
    self.queue_high(
        [priority, radius = 1, probe = 0](KitEntity& self) mutable {
            if (!self.isinliquid) {
                return true;
            }
            // The first direction is probed twice on each ring: at yaw 0 and at a whole turn.
            const Vec3 spot = pos_translate2d(self.position(), probe * (pi / 4), radius);
            const auto land = get_terrain_height(self.world, spot);
            if (land && !land->liquid) {
                // Equal priorities keep their order, so the swim is placed behind this behaviour
                // and starts only because it finishes right after.
                hq_swimto(self, priority, spot);
                return true;
            }
            // One probe a step, nine to a ring. With a view range of 10 the search gives up after
            // 90 steps, when the radius becomes 11.
            if (++probe > ring_probes) {
                probe = 0;
                ++radius;
            }
            if (radius > self.view_range.value_or(0)) {
                // Only the health is set here; `hq_die` is not queued, so the fall and the removal
                // are left to the brain.
                self.hp = 0;
                return true;
            }
            return false;
        },
        priority);
}

void hq_swimto(KitEntity& self, double priority, Vec3 goal) {
    const Box box = self.properties->collision_box;
    self.queue_high(
        [goal, box](KitEntity& self) {
            if (!self.isinliquid) {
                // Out of the liquid but still in the air, as during a jump ashore, it waits for
                // the landing before finishing.
                return self.isonground;
            }
            const Vec3 stand = get_stand_pos(self);
            const double vertical = self.velocity().y;
            const Vec3 toward = (goal - stand).with_y(0).normalized();
            // Once a second the step goes to looking for a shore ahead higher than the feet. One
            // such column is enough, and leaving the loop there keeps a second jump from being
            // queued.
            if (self.timer(1)) {
                const auto entered = get_box_displace_cols(self.position(), box, toward, 1);
                for (const Column& column : entered.front()) {
                    const auto shore =
                        get_terrain_height(self.world, {double(column.x), stand.y, double(column.z)});
                    if (shore && shore->height > stand.y) {
                        lq_freejump(self);
                        break;
                    }
                }
                return false;
            }
            if (self.kit.turn2yaw(self, dir_to_yaw(toward), default_turn_rate).reached) {
                // Sets off only when it faces the goal, at one node a second since the direction
                // has length 1. The vertical speed is kept so that rising or sinking goes on
                // undisturbed.
                self.set_velocity(toward.with_y(vertical));
            }
            return false;
        },
        priority);
}

}  // namespace tessalune::gantrell
