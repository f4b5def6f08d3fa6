// Utilities for dealing with players and other creatures: following, fleeing, fighting, breeding, eating
// what lies about, and the pets' manners.
#include <utility>

#include "engine/objects/dropped_item.h"
#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"

namespace tessalune::ferrowen {
namespace {

using pollimar::action_idle;
using pollimar::action_move;
using pollimar::Behavior;
using pollimar::Score;

// How long a flight goes on without line of sight; seeing the target again restores the full time.
constexpr double flee_sight_seconds = 3;
constexpr double bite_cooldown = 1.5;
// Beyond this distance the glider merely flies closer; within it, action_flight_attack takes over.
constexpr double glide_reach = 14;
// Time the pair must spend close together. It adds up over several meetings and does not start
// again when they part.
constexpr double mating_seconds = 2;
constexpr double cooldown_after_mating = 300;
constexpr int meal_cooldown = 60;
constexpr int vessel_reach = 6;

/// To where it sees the target; nothing unless the target lives.
std::optional<double> distance_to(const Animal& self, const ObjectRef& target) {
    const std::optional<pollimar::Sighting> seen = self.get_target(target);
    return seen ? std::optional(distance(self.position(), seen->pos)) : std::nullopt;
}

// Falls back to "walk" for animals whose definition has no running animation.
std::string run_or_walk(const Animal& self) {
    return self.def.animations.contains("run") ? "run" : "walk";
}

/// The players are few and the animals many: asking each player is cheaper than looking through the
/// animal's neighbours.
ObjectRef nearest_player(const Animal& self) {
    // Even an animal with a short tracking range notices players up to 8 away.
    const double reach = std::max(self.tracking_range, 8.0);
    ObjectRef nearest;
    double nearest_distance = reach;
    for (const Player* player : self.players.all()) {
        const double away = distance(player->position(), self.position());
        // The cheap distance test comes first, so life is checked just for players who would be
        // the new nearest. On a tie the later player wins; with nobody in reach the result is an
        // empty reference.
        if (away <= nearest_distance && pollimar::is_alive(player->ref())) {
            nearest = player->ref();
            nearest_distance = away;
        }
    }
    return nearest;
}

// The middle of the node's floor, which is the height an animal's own position has when it stands
// there.
Vec3 node_base(Pos pos) {
    return pos.center().offset(0, -0.5, 0);
}

Behavior start_follow_player(Animal& self, const ObjectRef& player, bool force) {
    return [&self, player, force, reach = self.width + 1]() {
        // Tested before the idle check, so following ends even in the middle of a pursuit once the
        // player is dead or puts the lure away. With `force`, as on a lasso, the held item does
        // not matter.
        if (!pollimar::is_alive(player) || (!force && !self.follow_wielded_item(*player))) {
            return true;
        }
        if (self.is_removed() || !is_idle(self)) {
            return false;
        }
        // A missing sighting counts as distance 0: the animal stands for a second instead of
        // chasing a player it cannot locate.
        if (distance_to(self, player).value_or(0) > reach) {
            action_pursue(self, player,
                          {.timeout = 3, .method = pollimar::context_based_steering, .speed_factor = 0.75});
        } else {
            action_idle(self, 1, "stand");
        }
        return false;
    };
}

/// The two flights: `defends` turns on a target that comes too close.
Behavior start_flight(Animal& self, const ObjectRef& target, bool defends) {
    return [&self, target, defends, sight = flee_sight_seconds]() mutable {
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            // Each way out clears the puncher. basic_flee scores 0.6 for as long as one is set, so
            // leaving it would start the flight again at once.
            self.puncher = {};
            return true;
        }
        if (seen->line_of_sight) {
            // Time out of sight must be unbroken: after 2 seconds hidden, one glimpse puts the
            // countdown back to 3.
            sight = flee_sight_seconds;
        } else if ((sight -= self.dtime) <= 0) {
            self.puncher = {};
            return true;
        }
        const double dist = distance(self.position(), seen->pos);
        if (dist > self.tracking_range) {
            self.puncher = {};
            return true;
        }
        if (!is_idle(self)) {
            return false;
        }
        // Checked between actions, so a running move, which may last 2 seconds, is finished before
        // the animal turns to strike.
        if (defends && dist <= self.width + 0.5) {
            action_punch_aoe(self, target);
            return false;
        }
        // The direction runs from the target to the animal, which makes the wander position lie on
        // the far side.
        const Vec3 away = self.get_wander_pos(2, 3, direction(seen->pos, self.position()));
        action_move(self, away,
                    {.timeout = 2,
                     .method = defends ? pollimar::obstacle_avoidance : pollimar::context_based_steering,
                     .speed_factor = 1,
                     .animation = run_or_walk(self)});
        return false;
    };
}

// Chases the target until one bite has been started, waits for that action to finish and then
// ends. Another bite takes a new run of the behavior.
Behavior start_attack_target(Animal& self, const ObjectRef& target) {
    return [&self, target, has_bitten = false]() mutable {
        const auto reset = [&self] {
            self.punch_cooldown = 0;
            self.target = {};
            return true;
        };
        const std::optional<double> dist = distance_to(self, target);
        // Giving up clears the target too, so the animal does not hold on to something dead or out
        // of range.
        if (!dist || *dist > self.tracking_range) {
            return reset();
        }
        if (self.punch_cooldown > 0) {
            self.punch_cooldown -= self.dtime;
        }
        // Stands before the idle check so that the bite can break off a pursuit as soon as the
        // target is in reach; after the check, it would wait up to 3 seconds. For a width of 0.5
        // the reach is 1.5.
        if (self.punch_cooldown <= 0 && *dist < self.width + 1 && !has_bitten) {
            has_bitten = true;
            action_punch(self, target);
            self.punch_cooldown = bite_cooldown;
        }
        if (!is_idle(self)) {
            return false;
        }
        // Reached only when the animal is idle again, so the leap and punch have run their course.
        if (has_bitten) {
            return reset();
        }
        action_pursue(self, target, {.timeout = 3, .method = pollimar::pathfind, .speed_factor = 0.75});
        return false;
    };
}

// Ends only when the target can no longer be found. An attack that ran out of time or distance is
// followed, on the next idle tick, by another approach or attack.
Behavior start_glide_attack_target(Animal& self, const ObjectRef& target) {
    return [&self, target]() {
        const std::optional<pollimar::Sighting> seen = self.get_target(target);
        if (!seen) {
            self.target = {};
            return true;
        }
        if (!is_idle(self)) {
            return false;
        }
        if (distance(self.position(), seen->pos) > glide_reach) {
            action_move(
                self, seen->pos,
                {.timeout = 3, .method = fly_obstacle_avoidance, .speed_factor = 0.5, .animation = "fly"});
        } else {
            action_flight_attack(self, target, 12);
        }
        return false;
    };
}

// Sets the fields and their memorized copies together so that the two do not disagree.
void end_readiness(Animal& animal) {
    animal.breeding = false;
    animal.breeding_cooldown = cooldown_after_mating;
    animal.memorize("breeding", false);
    animal.memorize("breeding_cooldown", cooldown_after_mating);
}

Behavior start_breed(Animal& self) {
    const ObjectRef mate = self.get_nearby_mate();
    // Without a mate the wish to breed is dropped and an empty behavior is returned, so there is
    // nothing to run.
    if (!mate) {
        self.breeding = false;
        return {};
    }
    return [&self, mate, together = 0.0]() mutable {
        // Either partner may be running this behavior. The first to finish ends the readiness of
        // both, so the other stops here on its next tick instead of bearing a second litter.
        if (!self.breeding) {
            return true;
        }
        auto* partner = mate.as<Animal>();
        if (!partner || self.is_removed()) {
            return false;
        }
        if (distance(self.position(), partner->position()) < self.width + 0.5) {
            together += self.dtime;
        }
        if (together > mating_seconds) {
            end_readiness(self);
            end_readiness(*partner);
            const Vec3 pos = self.position();
            self.package.particle_spawner(pos, "heart.png", "float", pos.offset(-1, -1, -1),
                                          pos.offset(1, 1, 1));
            // At least one young is born, even if birth_count is 0 or negative.
            for (int young = 0; young < std::max(self.animal.birth_count, 1); ++young) {
                self.add_child(*partner);
            }
            return true;
        }
        if (is_idle(self)) {
            action_move(self, partner->position());
        }
        return false;
    };
}

/// The two meals of dropped food.
Behavior start_meal(Animal& self, const ObjectRef& food, bool flies) {
    return [&self, food, flies, has_eaten = false]() mutable {
        if (self.is_removed()) {
            return false;
        }
        auto* dropped = food.as<DroppedItem>();
        // Food that vanished before the bite ends the meal. After the bite a missing item is
        // expected, and the behavior goes on until the eating animation is over.
        if (!dropped && !has_eaten) {
            return true;
        }
        if (dropped && !has_eaten && distance(self.position(), dropped->position()) < 1) {
            has_eaten = true;
            ItemStack rest = dropped->item();
            rest.take();
            // The position is read before the reduced stack is handed back, since an item left
            // with an empty stack may not stay in the world.
            const Vec3 spot = dropped->position();
            dropped->set_item(std::move(rest));
            self.set_yaw(dir_to_yaw(spot - self.position()));
            add_eat_particle(self, "ferrowen:rat_raw");
            const bool has_eat = self.def.animations.contains("eat");
            // Fliers are given "eat" without a check; walkers that lack the animation stand still
            // for the second instead.
            action_idle(self, 1, flies || has_eat ? "eat" : "stand");
            self.eat_cooldown = meal_cooldown;
            self.on_eat_drop();
            return false;
        }
        if (!is_idle(self)) {
            return false;
        }
        if (has_eaten) {
            return true;
        }
        // The item is present here: a missing one has ended the behavior above, either as lost or
        // as eaten.
        if (flies) {
            action_move(self, dropped->position(),
                        {.timeout = 3, .method = fly_simple, .speed_factor = 1, .animation = "fly"});
        } else {
            action_move(self, dropped->position(),
                        {.timeout = 3, .method = pollimar::context_based_steering, .speed_factor = 0.5});
        }
        return false;
    };
}

Behavior start_stay(Animal& self) {
    return [&self]() {
        // The order is read on each tick, so a new order ends the sitting at once and not after
        // the current second of idling.
        if (self.order != "sit") {
            return true;
        }
        if (is_idle(self)) {
            action_idle(self, 1, "sit");
        }
        return false;
    };
}

Behavior start_destroy_nearby_vessel(Animal& self) {
    return [&self, vessels = std::optional<std::vector<Pos>>(), target = std::optional<Pos>(),
            seconds = 8.0]() mutable {
        if (self.is_removed()) {
            return false;
        }
        const NodeFilter kinds = {"vessels:glass_bottle", "vessels:drinking_glass"};
        // The surroundings are searched once, on the first tick, and the list is kept. Vessels
        // placed later are not noticed.
        if (!vessels) {
            vessels =
                self.world.find_nodes_in_area(Area::around(self.position().rounded(), vessel_reach), kinds);
        }
        if (vessels->empty()) {
            return true;
        }
        if (is_idle(self)) {
            if (!target) {
                // One vessel is drawn at random and kept, so that the animal does not change its
                // mind between moves. The list is not empty here, which keeps the upper bound at 0
                // or more.
                target = (*vessels)[self.random.integer(0, static_cast<int>(vessels->size()) - 1)];
            }
            if (distance(self.position(), node_base(*target)) < self.width + 0.5) {
                action_idle(self, 0.7, "smack");
                const std::string& name = self.world.node(*target).name();
                // The node is looked at again because the list may be several seconds old. If the
                // vessel is gone, the animal still strikes but leaves no fragments, and the
                // behavior ends either way.
                if (name == "vessels:glass_bottle" || name == "vessels:drinking_glass") {
                    self.world.remove_node(*target);
                    self.objects.add_item(target->center(), "vessels:glass_fragments");
                }
                return true;
            }
            action_move(self, node_base(*target), {.timeout = 4, .method = pollimar::pathfind});
        }
        // Limits the whole attempt to 8 seconds, enough for two full moves of 4, in case the
        // vessel cannot be reached.
        seconds -= self.dtime;
        return seconds <= 0;
    };
}

Behavior start_play_with_player(Animal& self, const ObjectRef& player) {
    return [&self, player, has_played = false]() mutable {
        const std::optional<double> dist = distance_to(self, player);
        // A running trust cooldown ends the game before it starts, so trust cannot be gained by
        // playing without pause.
        if (!dist || self.trust_cooldown > 0) {
            return true;
        }
        // Happens once per run: a small hop, hearts and one point of trust. The flag then lets the
        // half second of play finish before the behavior ends.
        if (*dist < self.width + 0.5 && !has_played) {
            action_idle(self, 0.5, "play");
            self.add_velocity({0, 2, 0});
            self.package.particle_spawner(self.position(), "heart.png", "float");
            self.add_trust(*player, 1);
            has_played = true;
        }
        if (!is_idle(self)) {
            return false;
        }
        if (has_played) {
            return true;
        }
        action_pursue(self, player, {.timeout = 1, .speed_factor = 0.5});
        return false;
    };
}

// Runs up to the player, plays for half a second and leaves, without any gain in trust. After 5
// seconds it gives up wherever it is.
Behavior start_bother_player(Animal& self, const ObjectRef& player) {
    return [&self, player, has_approached = false, seconds = 5.0]() mutable {
        const std::optional<double> dist = distance_to(self, player);
        if (!dist) {
            return true;
        }
        if (is_idle(self)) {
            if (has_approached) {
                return true;
            }
            if (*dist > self.width) {
                action_pursue(self, player,
                              {.timeout = 3, .method = pollimar::pathfind, .speed_factor = 0.75});
            } else {
                action_idle(self, 0.5, "play");
                // Set when the playing starts, so the next idle tick means that it is over and
                // ends the behavior.
                has_approached = true;
            }
        }
        seconds -= self.dtime;
        return seconds <= 0;
    };
}

}  // namespace

void register_social_utilities(Ferrowen& package) {
    pollimar::Pollimar& framework = package.framework;
    framework.register_utility<Animal>(follow_player, start_follow_player);
    framework.register_utility<Animal>(flee_from_target, [](Animal& self, const ObjectRef& target) {
        return start_flight(self, target, false);
    });
    framework.register_utility<Animal>(flee_from_target_defend, [](Animal& self, const ObjectRef& target) {
        return start_flight(self, target, true);
    });
    framework.register_utility<Animal>(attack_target, start_attack_target);
    framework.register_utility<Animal>(glide_attack_target, start_glide_attack_target);
    framework.register_utility<Animal>(breed, start_breed);
    framework.register_utility<Animal>(
        fly_to_food, [](Animal& self, const ObjectRef& food) { return start_meal(self, food, true); });
    framework.register_utility<Animal>(
        walk_to_food, [](Animal& self, const ObjectRef& food) { return start_meal(self, food, false); });
    framework.register_utility<Animal>(stay, start_stay);
    framework.register_utility<Animal>(destroy_nearby_vessel, start_destroy_nearby_vessel);
    framework.register_utility<Animal>(play_with_player, start_play_with_player);
    framework.register_utility<Animal>(bother_player, start_bother_player);

    package.global_utils.basic_follow = pollimar::scored<Animal>(follow_player, [&package](Animal& self) {
        ObjectRef player;
        // The holder of the lasso comes first. If the animal is tied to something other than a
        // name, or that player is not found, the choice falls back to the nearest player with a
        // lure in hand.
        if (const std::optional<std::string> leader = self.lassod_to.text()) {
            if (Player* holder = package.players.find(*leader)) {
                player = holder->ref();
            }
        }
        const bool force = static_cast<bool>(player);
        if (!force) {
            player = nearest_player(self);
        }
        if (!player || (!force && !self.follow_wielded_item(*player))) {
            return Score<ObjectRef, bool>{};
        }
        // The score carries the player and `force` on to start_follow_player, which goes on
        // checking the held item under the same rule. At 0.4 it ranks below the 0.6 of fleeing.
        return Score<ObjectRef, bool>{0.4, player, force};
    });
    package.global_utils.basic_flee = pollimar::scored<Animal>(flee_from_target, [](Animal& self) {
        if (!self.puncher) {
            self.puncher = {};
            return Score<ObjectRef>{};
        }
        return Score<ObjectRef>{0.6, self.puncher};
    });
}

void register_behaviors(Ferrowen& package) {
    register_movement_methods(package);
    register_world_utilities(package);
    register_social_utilities(package);
}

}  // namespace tessalune::ferrowen
