// What the dragons and the wyvern busy themselves with, and how much they want each: roosting and sleep,
// wandering in the air, the fight, obeying their owner, the wyvern's taming ride and its death.
#include <cmath>

#include "mods/ostervane/behaviors.h"
#include "mods/pollimar/angles.h"
#include "mods/pollimar/methods.h"

namespace tessalune::ostervane {
namespace {

using pollimar::action_idle;
using pollimar::action_move;
using pollimar::MoveOptions;
using pollimar::Score;
using pollimar::scored;
using pollimar::Utility;

// The string is the key that ties a scored entry in fill_stacks to the behaviour registered in
// register_utilities, so both must go through the same constant.
constexpr Utility<> sleep{"ostervane:sleep"};
constexpr Utility<> wander{"ostervane:wander"};
constexpr Utility<> die{"ostervane:die"};
// The type in the angle brackets is the value a score hands to its behaviour. A score of {0.1,
// 0.75} wants the utility by 0.1 and starts it with s = 0.75.
constexpr Utility<double> aerial_wander{"ostervane:aerial_wander"};
constexpr Utility<double> fly_and_roost{"ostervane:fly_and_roost"};
constexpr Utility<> fly_to_land{"ostervane:fly_to_land"};
constexpr Utility<ObjectRef> wyvern_breaking{"ostervane:wyvern_breaking"};
constexpr Utility<ObjectRef> attack{"ostervane:attack"};
constexpr Utility<ObjectRef> wyvern_attack{"ostervane:wyvern_attack"};
constexpr Utility<> stay{"ostervane:stay"};
constexpr Utility<ObjectRef> follow_player{"ostervane:follow_player"};
constexpr Utility<> mount{"ostervane:mount"};
constexpr Utility<> wyvern_mount{"ostervane:wyvern_mount"};

// Serves two limits: how far from its centre a ground wander may lead, and how far a wyvern being
// tamed strays before it is steered back.
constexpr double wander_reach = 16;
constexpr double roost_height = 12;
constexpr int least_mode_seconds = 10, most_mode_seconds = 120;
constexpr double fight_mode_seconds = 20;
constexpr double nest_hunting_reach = 192;
// Multiplied by the growth scale, so a dragon at scale 0.5 notices prey within 24 nodes and one at
// scale 2 within 96.
constexpr double sleeper_notices = 48;
constexpr double taming_seconds = 10;
constexpr int taming_per_meal = 10;
// Seconds without line of sight. The count in wyvern_attack starts at 1, so a target that is never
// seen is dropped after about 4 seconds, and one that was seen after 5.
constexpr double wyvern_hidden_limit = 5;
constexpr double in_water_stamina = 200;
// Below this, fly_to_land scores 1 instead of 0.3, provided that the wyvern is high enough above
// the floor and is neither fighting nor being tamed.
constexpr double low_flight_stamina = 15;

// Builds the options for the flights given through action_move. The timeout bounds one leg only;
// the behaviours choose a new goal once the action is over.
MoveOptions flying(double timeout, double speed_factor) {
    return {.timeout = timeout, .method = fly_simple, .speed_factor = speed_factor, .animation = "fly"};
}

/// Idles for two to five whole seconds.
void idle_a_while(Draconic& self) {
    action_idle(self, self.random.integer(2, 5));
}

/// A ground wander about the centre: one time in five it walks, unless that takes it too far.
void wander_about(Draconic& self, Vec3 center) {
    // The goal is drawn only when the creature is to walk. One that lies too far is not drawn
    // again but swapped for a pause, so a creature at the edge of its range mostly idles until a
    // draw leads inward.
    if (self.random.one_in(5)) {
        const Vec3 goal = self.get_wander_pos(3, 6);
        if (distance(goal, center) > wander_reach) {
            idle_a_while(self);
        } else {
            action_move(self, goal, {.timeout = 4});
        }
    } else {
        idle_a_while(self);
    }
}

/// A place 3 to 6 nodes off, brought down to the ground below.
Vec3 landing_goal(Draconic& self) {
    // The drop is measured under the creature, not under the goal, so on uneven land one leg may
    // not reach the ground. Callers therefore ask for a new goal each time until touching_ground
    // is set.
    return self.get_wander_pos_3d(3, 6).offset(0, -self.sensor_floor(10), 0);
}

// Null also stands for a wild creature, so a caller needs one check for both cases.
Player* owner_online(const Draconic& self) {
    return self.owner.empty() ? nullptr : self.players.find(self.owner);
}

/// The owner's stance; a wild creature's is aggressive.
std::string_view stance_of(const Draconic& self) {
    // The view points into self.stance when there is an owner, so it must not be kept past a
    // change of that string.
    return self.owner.empty() ? std::string_view("aggressive") : std::string_view(self.stance);
}

bool ignores(const Draconic& self, const ObjectRef& object) {
    return std::ranges::find(self.ignore_obj, object) != self.ignore_obj.end();
}

// Following scores 1.0 for a creature that would not fight now, and 0.8 for one that may, which
// leaves room for an attack at 0.9. A neutral creature thus follows at 1.0 until it has a target,
// then drops to 0.8 and can turn to the fight.
Score<ObjectRef> follow_score(Draconic& self) {
    Player* owner = owner_online(self);
    if (!owner || self.order != "follow") {
        return {};
    }
    const bool may_fight = self.stance == "aggressive" || (self.stance == "neutral" && self.target);
    return {may_fight ? 0.8 : 1.0, owner->ref()};
}

// An order alone is not enough: without an owner the score is 0 even if the order still reads
// "stay".
double stay_score(const Draconic& self) {
    return !self.owner.empty() && self.order == "stay" ? 1 : 0;
}

// Does nothing when the candidate is not a player or the hook is not set, so the score functions
// can call it for whatever target they settle on.
void unlock_for(Draconic& self, const ObjectRef& candidate, std::string_view chapter) {
    if (Player* player = candidate.as<Player>(); player && self.package.hooks.unlock_chapter) {
        self.package.hooks.unlock_chapter(*player, chapter);
    }
}

// Scores 0.9 with the target to fight, or nothing. A target already held is taken up again without
// a new search, and so skips the nest, ignore and owner checks, which apply to newly found ones.
// The score also writes self.target, so it has side effects and the order of its checks matters.
Score<ObjectRef> dragon_attack_score(Dragon& self) {
    const std::string_view stance = stance_of(self);
    if (self.age < 20 || stance == "passive") {
        return {};
    }
    // An egg takes no damage; a fight with one would never end.
    if (is_egg(self.target)) {
        self.target = {};
    }
    ObjectRef candidate = self.target;
    if (!candidate) {
        // A neutral dragon gets past this point only with a target it already holds; it does not
        // go looking for one.
        if (stance != "aggressive") {
            return {};
        }
        candidate = self.package.find_target(self, self.package.targets_of(self.entity_name()));
        if (!candidate || candidate->is_removed()) {
            return {};
        }
        // Without a nest there is no limit. With one, the distance is measured from the nest to
        // the prey, not from the dragon, so a dragon far out still refuses prey more than 192
        // nodes from home.
        const bool too_far_from_nest =
            self.nest_pos && distance(*self.nest_pos, candidate->position()) > nest_hunting_reach;
        if (too_far_from_nest || ignores(self, candidate) || shared_owner(candidate, self.ref())) {
            self.target = {};
            return {};
        }
    }
    // A wild dragon near the ground with no alert running lets distant targets go, even one it
    // held before. At growth scale 1, prey 50 nodes away is dropped and prey 40 nodes away is
    // attacked. A running alert or an owner switches this test off.
    if (self.owner.empty() && self.sensor_floor(3) < 3 && self.alert_timer <= 0 &&
        distance(self.position(), candidate->position()) > sleeper_notices * self.growth_scale) {
        self.target = {};
        return {};
    }
    unlock_for(self, candidate, "dragons");
    self.target = candidate;
    return {0.9, candidate};
}

// Works like the dragon's score, but has no age, nest or sleep conditions, and tests for an
// aggressive stance after the search instead of before it.
Score<ObjectRef> wyvern_attack_score(Wyvern& self) {
    std::string_view stance = stance_of(self);
    if (stance == "passive") {
        return {};
    }
    if (is_egg(self.target)) {
        self.target = {};
    }
    ObjectRef candidate = self.target;
    if (!candidate) {
        candidate = self.package.find_target(self, &self.package.wyvern_targets);
        if (!candidate || candidate->is_removed()) {
            return {};
        }
        if (ignores(self, candidate) || shared_owner(candidate, self.ref())) {
            self.target = {};
            return {};
        }
    } else if (stance == "neutral") {
        // A held target makes a neutral wyvern count as aggressive for this one scoring. Only the
        // local view changes; self.stance stays neutral, so a newly found candidate is still
        // turned down below.
        stance = "aggressive";
    }
    if (stance != "aggressive") {
        self.target = {};
        return {};
    }
    unlock_for(self, candidate, "wyverns");
    self.target = candidate;
    return {0.9, candidate};
}

}  // namespace

// Each registration is a factory: it is given the creature and the score's value and returns the
// function that is run step by step. That function returns false to go on and true when it is
// finished. State captured in it starts afresh with each behaviour built, while self is held by
// reference. Most behaviours give a new action only when get_action is empty, so that a running
// one is not cut short.
void Ostervane::register_utilities() {
    framework.register_utility<Draconic>(sleep, [](Draconic& self) -> pollimar::Behavior {
        return [&self] {
            if (!self.get_action()) {
                self.set_yaw(self.yaw());
                action_idle(self, 3, "sleep");
            }
            return false;
        };
    });

    framework.register_utility<Draconic>(wander, [](Draconic& self) -> pollimar::Behavior {
        if (self.is_removed()) {
            return {};
        }
        // The centre is copied when the behaviour is built, so the creature keeps to the place
        // where it began to wander instead of drifting with each walk.
        return [&self, center = self.position()] {
            if (!self.get_action()) {
                wander_about(self, center);
            }
            return false;
        };
    });

    framework.register_utility<Draconic>(die, [](Draconic& self) -> pollimar::Behavior {
        return [&self, elapsed = 0.0, first = true]() mutable {
            // The exchange makes the sound and the fall happen on the first step only; the later
            // steps just count up to 1.5 seconds.
            if (std::exchange(first, false)) {
                self.play_sound("death");
                pollimar::action_fallover(self);
            }
            elapsed += self.dtime;
            if (elapsed < 1.5) {
                return false;
            }
            // Position and drops are dealt with before remove, while the object is still there to
            // be asked.
            const Vec3 pos = self.position();
            // Gives a whole number from -bound to bound as a double, since an int variable may not
            // be narrowed to double inside the braces below.
            const auto whole = [&self](int bound) {
                return static_cast<double>(self.random.integer(-bound, bound));
            };
            self.effects.add_particles(
                pollimar::vanishing_smoke(8, {pos.offset(-0.1, 0, -0.1), pos.offset(0.1, 0.1, 0.1)},
                                          {{whole(1), -0.25, whole(1)}, {whole(2), -0.25, whole(2)}}));
            self.drop_items();
            // Its riders are let go by the seat, however it goes.
            self.remove();
            return true;
        };
    });

    framework.register_utility<Draconic>(aerial_wander, [](Draconic& self, double s) -> pollimar::Behavior {
        if (self.is_removed()) {
            return {};
        }
        // The timer starts at 0, so the height is corrected on the first step and then every 4
        // seconds.
        return [&self, s, center = self.position(), height_timer = 0.0]() mutable {
            height_timer -= self.dtime;
            if (height_timer <= 0) {
                // Moves the centre by the gap between 10 and the floor reading: 3 nodes above the
                // floor raises it by 7, while a reading of 10 leaves it alone.
                center.y += 10 - self.sensor_floor(10);
                height_timer = 4;
            }
            // A dragon that strays more than 128 nodes from its nest gets the nest as its new
            // centre. With s = 0.75 the limit below is 42 nodes, so its next goal is then steered
            // home.
            if (const auto* dragon = dynamic_cast<const Dragon*>(&self);
                dragon && dragon->nest_pos && distance(self.position(), *dragon->nest_pos) > 128) {
                center = *dragon->nest_pos;
            }
            if (!self.get_action()) {
                std::optional<Vec3> dir;
                // Inside the limit dir stays empty and the goal is not steered. The limit grows
                // with s: 16.8 nodes at 0.3 and 42 at 0.75.
                if (distance(self.position(), center) > 56 * s) {
                    dir = direction(self.position(), center);
                }
                // Rounded up to whole nodes, so s = 0.3 asks for a goal 3 to 4 nodes away and s =
                // 0.75 for one 6 to 9 away.
                const Vec3 goal = self.get_wander_pos_3d(static_cast<int>(std::ceil(8 * s)),
                                                         static_cast<int>(std::ceil(12 * s)), dir);
                action_move(self, goal, flying(3, s));
            }
            return false;
        };
    });

    // Switches between a spell on the ground and a spell in the air, each 10 to 120 seconds long.
    // Ground walks keep near the centre, flights head for a point 12 nodes above the nest, or
    // above the starting place if there is none.
    framework.register_utility<Draconic>(fly_and_roost, [](Draconic& self, double s) -> pollimar::Behavior {
        if (self.is_removed()) {
            return {};
        }
        const auto* dragon = dynamic_cast<const Dragon*>(&self);
        Vec3 center = dragon && dragon->nest_pos ? *dragon->nest_pos : self.position();
        const Vec3 air_center = center.offset(0, roost_height, 0);
        const double floor = self.sensor_floor(10);
        center.y -= floor;
        // on_ground is the mode wanted, not where the body is; landing marks that it still has to
        // come down before it may walk.
        struct State {
            Vec3 center, air_center;
            bool on_ground = true, landing = false;
            double mode_timer = 0;
        };
        // The first mode is the ground. A creature that starts more than 4 nodes up has landing
        // set as well, so it descends before it wanders.
        State state{center, air_center, true, floor > 4,
                    static_cast<double>(self.random.integer(least_mode_seconds, most_mode_seconds))};
        return [&self, s, state]() mutable {
            if (self.is_removed()) {
                return false;
            }
            // The timer also runs during an action, but the mode changes only between actions, so
            // a spell can last a little longer than was drawn.
            state.mode_timer -= self.dtime;
            const bool idle = !self.get_action();
            if (idle && state.mode_timer <= 0) {
                state.mode_timer = self.random.integer(least_mode_seconds, most_mode_seconds);
                state.on_ground = !state.on_ground;
                if (state.on_ground) {
                    state.landing = true;
                } else {
                    action_takeoff(self, 3);
                    // idle was read before the takeoff was given. Without this return the flight
                    // branch below would see it as still true and give a second action in the same
                    // step.
                    return false;
                }
            }
            if (idle && state.landing) {
                // Descends leg by leg at the slower factor 0.6 until the ground is touched, and
                // only then plays the landing and clears the flag.
                if (self.touching_ground) {
                    action_land(self);
                    state.landing = false;
                } else {
                    action_move(self, landing_goal(self), flying(3, 0.6));
                }
                return false;
            }
            if (idle && state.on_ground) {
                wander_about(self, state.center);
            } else if (idle) {
                const Vec3 goal = self.get_wander_pos_3d(static_cast<int>(std::ceil(8 * s)),
                                                         static_cast<int>(std::ceil(12 * s)),
                                                         direction(self.position(), state.air_center));
                action_move(self, goal, flying(3, s));
            }
            return false;
        };
    });

    framework.register_utility<Draconic>(fly_to_land, [](Draconic& self) -> pollimar::Behavior {
        // landed is set when the landing action is given, not when it ends. The next call with no
        // action running then finishes the behaviour, so the landing is played out first.
        return [&self, landed = false]() mutable {
            if (self.get_action()) {
                return false;
            }
            if (landed) {
                return true;
            }
            if (self.touching_ground) {
                action_land(self);
                landed = true;
            } else {
                action_move(self, landing_goal(self), flying(3, 0.6));
            }
            return false;
        };
    });

    framework.register_utility<Draconic>(
        wyvern_breaking, [this](Draconic& self, const ObjectRef& rider) -> pollimar::Behavior {
            if (self.is_removed()) {
                return {};
            }
            struct State {
                Vec3 center;
                int taming = 0;
                double feeding_timer = taming_seconds;
                int height_counter = 0;
            };
            return [this, &self, rider, state = State{self.position()}]() mutable {
                // The reference is resolved anew on each step, since the player may leave during
                // the ride. The ride then ends here, before anything below uses the pointer.
                Player* player = rider.as<Player>();
                if (!player || player->is_removed()) {
                    return true;
                }
                if (self.is_removed()) {
                    return false;
                }
                // Counts steps, not seconds. It starts at 0, so the centre's height is set on the
                // first step and then on every 30th.
                if (--state.height_counter <= 0) {
                    state.center.y += 10 - self.sensor_floor(10);
                    state.height_counter = 30;
                }
                if (player->controls().sneak) {
                    detach_player(self, *player);
                    return true;
                }
                state.feeding_timer -= self.dtime;
                // The first slot of the main inventory is looked at only when the ten seconds are
                // up. Food the wyvern follows must lie there at that moment, or the rider is put
                // off and the progress is lost with the state.
                if (state.feeding_timer <= 0) {
                    ItemStack first = player->inventory.stack("main", 0);
                    if (!self.follow_item(first)) {
                        detach_player(self, *player);
                        return true;
                    }
                    // Looked up before the item is taken, because the last one taken could leave a
                    // stack with no name to look up. The definition is still needed for the
                    // particles and the message.
                    const ItemDef& food = content.item(first.name());
                    first.take();
                    // The reduced stack has to be written back to the slot, as take worked on the
                    // local one.
                    player->inventory.set_stack("main", 0, first);
                    state.taming += taming_per_meal;
                    const Vec3 ahead = self.position() + self.velocity().normalized() * 12;
                    effects.add_particles({
                        .amount = 8,
                        .time = 0.1,
                        .pos = ahead,
                        .velocity = {{-1, 1, -1}, {1, 2, 1}},
                        .acceleration = {{0, -5, 0}, {0, -9, 0}},
                        .lifetime = 1.0,
                        .size = {4, 6},
                        .collides = true,
                        .texture = food.inventory_image.empty() ? food.wield_image : food.inventory_image,
                    });
                    player->send_chat(fmt::format("The Jungle Wyvern ate some {}! Taming is at {}%",
                                                  food.description, state.taming));
                    state.feeding_timer = taming_seconds;
                }
                // At 10 for each meal this takes ten meals, one every ten seconds, so a ride of at
                // least 100 seconds.
                if (state.taming >= 100) {
                    player->send_chat("The Jungle Wyvern has been tamed!");
                    // The owner must be set first, because the next line copies self.owner into
                    // the table. With an owner, wyvern_breaking no longer scores and wyvern_mount
                    // takes over for the same rider.
                    self.set_owner(player->player_name());
                    wyverns[self.ref()] = self.owner;
                    return true;
                }
                if (!self.get_action()) {
                    if (self.touching_ground) {
                        // A wyvern on the ground with no room to take off ends the ride and sets
                        // the player down instead of trying again.
                        if (!can_takeoff(self, self.position())) {
                            detach_player(self, *player);
                            return true;
                        }
                        action_takeoff(self, 4);
                    } else {
                        std::optional<Vec3> dir;
                        if (distance(self.position(), state.center) > wander_reach) {
                            dir = direction(self.position(), state.center);
                        }
                        const Vec3 goal = self.get_wander_pos_3d(6, 9, dir);
                        // Dives only for a goal more than 1 node lower: 1.5 below gives "dive",
                        // 0.5 below still "fly".
                        action_fly(self, goal, 3, fly_simple, 0.6,
                                   goal.y < self.position().y - 1 ? "dive" : "fly");
                    }
                }
                return false;
            };
        });

    // Runs the fight in two modes, ground and air. The order in the step matters: the timers run
    // first, then a pending landing or takeoff is carried out, and only an idle dragon with
    // neither to do picks a new attack.
    framework.register_utility<Dragon>(
        attack, [](Dragon& self, const ObjectRef& target) -> pollimar::Behavior {
            // ground is the mode fought in, while landing and takeoff are the changes still to be
            // carried out. look_away adds up the time the dragon did not face its target.
            struct State {
                bool ground = true, landing = false, takeoff = false, decided = false;
                double look_away = 0, mode_timer = fight_mode_seconds;
            };
            return [&self, target, state = State{}]() mutable {
                const std::optional<pollimar::Sighting> seen = self.get_target(target);
                if (!seen) {
                    // Clearing the target keeps the next scoring from taking up the lost one
                    // again.
                    self.target = {};
                    return true;
                }
                if (self.is_removed()) {
                    return false;
                }
                // The opening choice: a dragon high up, or after a flying target, starts the fight in the
                // air.
                if (!std::exchange(state.decided, true) &&
                    (self.sensor_floor(7) > 6 || is_target_flying(self, target) == true)) {
                    state.ground = false;
                }
                const double toward = dir_to_yaw(direction(self.position(), seen->pos));
                // Turning back does not take time off again; only a slam sets the sum to 0.
                if (std::abs(pollimar::angle_diff(self.yaw(), toward)) > 0.3) {
                    state.look_away += self.dtime;
                }
                state.mode_timer -= self.dtime;
                const bool idle = !self.get_action();
                if (idle && state.mode_timer <= 0) {
                    // On the ground one draw in six sends it up; in the air two in three bring it
                    // down. If the mode stays the same, its landing or takeoff flag is still set.
                    state.ground = self.random.integer(1, state.ground ? 6 : 3) > 1;
                    state.landing = state.ground;
                    state.takeoff = !state.ground;
                    state.mode_timer = fight_mode_seconds;
                }
                if (idle && state.landing) {
                    if (!self.touching_ground) {
                        // With a flying target it sinks straight down 7 nodes at a time, since
                        // flying at the target would not bring it to the ground. Otherwise it
                        // comes down towards the target.
                        const Vec3 goal = is_target_flying(self, target) == true
                                              ? self.position().offset(0, -7, 0)
                                              : seen->pos;
                        action_move(self, goal, flying(3, 1));
                    } else {
                        action_land(self);
                        state.landing = false;
                    }
                    return false;
                }
                // While it is not touching the ground, the flag waits and the air attacks below go
                // on.
                if (idle && state.takeoff && self.touching_ground) {
                    action_takeoff(self, 4);
                    state.takeoff = false;
                    return false;
                }
                if (!idle) {
                    return false;
                }
                // From the ground it strikes within 8 nodes, from the air within 16. The flying
                // approach aims 14 nodes above the target, which lies inside the 16, so arriving
                // there opens the fire attacks.
                const double reach = state.ground ? 8 : 16;
                const double dist = distance(self.position(), seen->pos);
                if (dist <= reach && state.ground) {
                    // A player is driven back while the dragon has faced away for less than a
                    // second in all. After that, or for any other target, it slams, goes over to
                    // air mode and starts the sum again.
                    if (state.look_away < 1 && target.as<Player>()) {
                        action_repel(self);
                    } else {
                        action_slam(self);
                        state.ground = false;
                        state.look_away = 0;
                    }
                } else if (dist <= reach) {
                    // One time in three it breathes fire in flight, otherwise while hovering.
                    if (self.random.one_in(3)) {
                        action_flight_fire(self, target, 12);
                    } else {
                        action_hover_fire(self, target, 3);
                    }
                } else if (state.ground) {
                    action_pursue(self, target, 2, pollimar::obstacle_avoidance, 0.5, "walk_slow");
                } else {
                    action_move(self, seen->pos.offset(0, 14, 0), flying(5, 1));
                }
                return false;
            };
        });

    framework.register_utility<Draconic>(
        wyvern_attack, [](Draconic& self, const ObjectRef& target) -> pollimar::Behavior {
            return [&self, target, hidden = 1.0]() mutable {
                if (self.is_removed()) {
                    return false;
                }
                const std::optional<pollimar::Sighting> seen = self.get_target(target);
                if (!seen) {
                    self.target = {};
                    return true;
                }
                // One sight of the target sets the count back to 0, so only an unbroken spell
                // behind cover counts.
                hidden = seen->line_of_sight ? 0 : hidden + self.dtime;
                if (hidden >= wyvern_hidden_limit) {
                    // The whole group goes on the list, or the next search could pick its
                    // neighbour at once. The target must be cleared too, because
                    // wyvern_attack_score does not check the list for a target it already holds.
                    self.ignore_obj.push_back(target);
                    for (const ObjectRef& member : get_target_group(self.objects, target)) {
                        self.ignore_obj.push_back(member);
                    }
                    self.target = {};
                    return true;
                }
                if (!self.get_action()) {
                    if (distance(self.position(), seen->pos) > 14) {
                        action_move(self, seen->pos, flying(3, 0.5));
                    } else {
                        action_flight_attack(self, target, 12);
                    }
                }
                return false;
            };
        });

    framework.register_utility<Draconic>(stay, [](Draconic& self) -> pollimar::Behavior {
        return [&self] {
            // Tested before the action, so a new order ends the behaviour at the next step without
            // waiting for the two-second idle.
            if (self.order != "stay") {
                return true;
            }
            if (!self.get_action()) {
                action_idle(self, 2, "stand");
            }
            return false;
        };
    });

    framework.register_utility<Draconic>(
        follow_player, [](Draconic& self, const ObjectRef& owner) -> pollimar::Behavior {
            return [&self, owner] {
                if (self.order != "follow" || !owner) {
                    return true;
                }
                if (self.is_removed()) {
                    return false;
                }
                if (owner->is_removed()) {
                    // An owner who is gone turns the order into "stay", so follow_score gives
                    // nothing from then on and stay_score takes over.
                    self.order = "stay";
                    return true;
                }
                const double dist = distance(self.position(), owner->position());
                const double ground = self.sensor_floor(8);
                // Grows with the body but is held within 2 and 12: scale 1 stops at 8 nodes, scale
                // 0.1 at 2 instead of 0.8, scale 2 at 12 instead of 16.
                const double stop = std::clamp(8 * self.scale(), 2.0, 12.0);
                if (self.get_action()) {
                    return false;
                }
                if (dist < stop) {
                    if (ground > 2) {
                        action_hover(self, 2);
                    } else {
                        action_idle(self, 2, "stand");
                    }
                    return false;
                }
                // Near the ground and not far below its owner, it flies only where its owner lets it.
                const bool high_owner = owner->position().y - self.position().y > 8;
                // At scale 1, a creature on the ground with leave to fly takes wing beyond 32
                // nodes and walks when nearer. One already more than 2 nodes up, or more than 8
                // below its owner, flies even without leave.
                const bool flies = high_owner || ground > 2 || (self.fly_allowed && dist > 4 * stop);
                if (flies) {
                    action_move(self, owner->position(), flying(2, 1));
                } else {
                    action_move(
                        self, owner->position(),
                        {.timeout = 3, .method = pollimar::context_based_steering, .speed_factor = 0.5});
                }
                return false;
            };
        });
}

// The scores share one scale, where more means a stronger want, so a number must be weighed
// against the others in its list. Idle pastimes lie at 0.1 to 0.2, fights at 0.9, and orders and
// mounted riders reach 1.
void Ostervane::fill_stacks() {
    dragon_behavior = {
        scored<Dragon>(fly_and_roost,
                       [](Dragon&) {
                           // Does not depend on anything, so a dragon has this to do when nothing
                           // else scores.
                           return Score<double>{0.1, 0.75};
                       }),
        scored<Dragon>(attack, dragon_attack_score),
        scored<Dragon>(sleep,
                       [this](Dragon& self) -> Score<> {
                           // With an owner it sleeps by night at 0.2, just above roosting. A wild
                           // dragon sleeps at 0.7 by day or night, but only on the ground, with no
                           // target and no alert running.
                           if (!self.owner.empty()) {
                               return is_night ? 0.2 : 0;
                           }
                           if (self.alert_timer > 0) {
                               return 0;
                           }
                           return self.touching_ground && !self.target ? 0.7 : 0;
                       }),
        scored<Dragon>(stay, [](Dragon& self) -> Score<> { return stay_score(self); }),
        scored<Dragon>(follow_player, [](Dragon& self) { return follow_score(self); }),
        scored<Dragon>(mount,
                       [](Dragon& self) -> Score<> {
                           const Player* rider = self.rider.as<Player>();
                           return !self.owner.empty() && rider && !rider->is_removed() ? 1 : 0;
                       }),
    };
    wyvern_behavior = {
        scored<Wyvern>(
            wander, [](Wyvern&) -> Score<> { return 0.1; }, 0.3),
        scored<Wyvern>(aerial_wander,
                       [](Wyvern& self) -> Score<double> {
                           // A tamed wyvern without leave to fly is left with the ground wander at
                           // 0.1.
                           if (!self.owner.empty() && !self.fly_allowed) {
                               return {};
                           }
                           if (self.in_liquid) {
                               if (self.target) {
                                   self.ignore_obj.push_back(self.target);
                               }
                               // Lifts the stamina clear of the landing limit, for instance from 5
                               // to 205, so that fly_to_land does not score 1. The 0.4 below also
                               // beats its 0.3, and the wyvern flies out of the water.
                               self.flight_stamina += in_water_stamina;
                               self.memorize("flight_stamina", self.flight_stamina);
                               self.is_landed = false;
                               self.memorize("is_landed", false);
                               return {0.4, 0.3};
                           }
                           return self.is_landed ? Score<double>{} : Score<double>{0.2, 0.3};
                       }),
        scored<Wyvern>(stay, [](Wyvern& self) -> Score<> { return stay_score(self); }),
        scored<Wyvern>(follow_player, [](Wyvern& self) { return follow_score(self); }),
        scored<Wyvern>(wyvern_attack, wyvern_attack_score),
        scored<Wyvern>(wyvern_breaking,
                       [](Wyvern& self) -> Score<ObjectRef> {
                           // A rider on a wyvern without an owner means a taming ride; with an
                           // owner the same rider counts for wyvern_mount instead.
                           if (self.rider && self.owner.empty()) {
                               return {0.9, self.rider};
                           }
                           return {};
                       }),
        scored<Wyvern>(wyvern_mount,
                       [](Wyvern& self) -> Score<> { return self.rider && !self.owner.empty() ? 1 : 0; }),
        scored<Wyvern>(
            fly_to_land,
            [](Wyvern& self) -> Score<> {
                // Neither a fight with a living target nor a taming ride is broken off by landing,
                // however low the stamina is.
                if ((self.target && pollimar::is_alive(self.target)) || self.is_running(wyvern_breaking)) {
                    return 0;
                }
                const bool landed = self.is_landed || self.flight_stamina < low_flight_stamina;
                const bool grounded = (!self.owner.empty() && !self.fly_allowed) || self.order == "stay";
                if (self.sensor_floor(5) > 4 && (landed || grounded)) {
                    // Tiredness scores 1 and overrules nearly everything; the other reasons to
                    // land score 0.3, just above the aerial wander's 0.2.
                    return self.flight_stamina < low_flight_stamina ? 1 : 0.3;
                }
                return 0;
            }),
    };
}

}  // namespace tessalune::ostervane
