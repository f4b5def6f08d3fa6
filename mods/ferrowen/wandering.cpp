// Utilities that move an animal about and change the world around it: dying, leaving water, wandering on
// foot, in the air and in water, grazing, catching prey, eating crops and raiding chests.
#include "mods/ferrowen/behaviors.h"
#include "mods/ferrowen/ferrowen.h"
#include "mods/pollimar/methods.h"

namespace tessalune::ferrowen {
namespace {

using pollimar::action_idle;
using pollimar::action_move;
using pollimar::Behavior;
using pollimar::MoveOptions;

// Counted from the first run of the dying behavior to the removal of the animal.
constexpr double dying_seconds = 1.5;
// Together with the step below this makes a full circle: 24 x 15 = 360 degrees.
constexpr int shore_directions = 24;
constexpr double shore_step_degrees = 15;
constexpr double group_center_seconds = 30;
// This and the next constant count runs of a behavior, not seconds, so the time they stand for
// depends on how often it is run.
constexpr int skittish_look_runs = 500;
constexpr int aerial_center_runs = 30;
constexpr int water_reach = 4;
// A swimmer that knows fewer water nodes than this searches again on each run.
constexpr std::size_t enough_water = 10;
constexpr int raid_reach = 6;

int whole_seconds(Animal& self, int most) {
    // The lower limit of 1 keeps the range valid when a kind sets its idle time to 0; the result
    // is then 1.
    return self.random.integer(1, std::max(most, 1));
}

/// A wander move by the kind's own action, or else the wander's.
void wander_move(Animal& self, Vec3 goal, MoveOptions options, bool by_flock, bool water = false) {
    // The kind's own action comes first, even for a group wanderer, and is the one that has to
    // heed the water flag. The flock setting only chooses between the two defaults.
    if (self.animal.wander_action) {
        self.animal.wander_action(self, goal, std::move(options), water);
    } else if (by_flock) {
        wander_with_flock(self, goal, std::move(options), water);
    } else {
        wander_alone(self, goal, std::move(options), water);
    }
}

std::string run_or_walk(const Animal& self) {
    return self.def.animations.contains("run") ? "run" : "walk";
}

/// Where the animal stands, in a node that it is on.
Vec3 node_base(Pos pos) {
    // Half a node below the centre is the level of the feet: the node (1, 0, 0) gives (1, -0.5,
    // 0). Distances to crops and chests are measured to this point.
    return pos.center().offset(0, -0.5, 0);
}

std::vector<Pos> water_around(const Animal& self, Vec3 center) {
    const Pos middle = center.rounded();
    return self.world.find_nodes_in_area(Area::around(middle, water_reach), "group:water");
}

// Each of these returns a start function.

Behavior start_die(Animal& self) {
    // A behavior is run over and over, keeps its state in its captures, and returns true once it
    // is finished. This one never does: it ends by removing the animal, so no other utility gets
    // its turn in between.
    return [&self, has_begun = false, seconds = dying_seconds]() mutable {
        // The exchange returns the old value while setting the flag, so the sound and the fall
        // happen on the first run only.
        if (!std::exchange(has_begun, true)) {
            self.play_sound("death");
            pollimar::action_fallover(self);
        }
        seconds -= self.dtime;
        // The removal check matters after the end as well: the time left stays below zero, so
        // another run would otherwise drop the items a second time.
        if (seconds > 0 || self.is_removed()) {
            return false;
        }
        const Vec3 pos = self.position();
        self.effects.add_particles(pollimar::vanishing_smoke(
            8, {pos.offset(-0.1, 0, -0.1), pos.offset(0.1, 0.1, 0.1)}, Vec3{0, -0.25, 0}));
        // Smoke and drops come first, while the animal is still in the world and has a position.
        self.drop_items();
        self.remove();
        return false;
    };
}

Behavior start_swim_to_land(Animal& self) {
    std::optional<Pos> shore;
    // Tries the directions 1, 16, 31 and so on up to 346 degrees, and stops at the first usable
    // one, which need not be the nearest shore.
    for (int index = 0; index < shore_directions && !shore; ++index) {
        const double yaw = radians(1 + index * shore_step_degrees);
        const std::optional<Pos> met = self.find_collision(yaw_to_dir(yaw));
        // Only an obstacle with air directly above it can be climbed onto; a wall that goes on
        // upwards is passed over.
        if (met && self.world.node(met->above()).id() == air_id) {
            shore = met;
        }
    }
    // With no shore in any direction there is nothing to swim to, so an empty behavior is handed
    // back.
    if (!shore) {
        return {};
    }
    return [&self, shore = shore->center()]() {
        if (self.is_removed()) {
            return false;
        }
        const Vec3 pos = self.position();
        const double shore_yaw = dir_to_yaw(shore - pos);
        if (std::abs(self.yaw() - shore_yaw) > 0.1) {
            self.turn_to(shore_yaw, 12);
        }
        self.set_gravity(-9.8);
        self.set_forward_velocity(self.speed * 0.66);
        self.animate("walk");
        // Standing on ground outside the liquid is also enough, so the animal need not reach the
        // chosen shore if it gets out somewhere else.
        return distance(pos, shore) < 1 || (!self.in_liquid && self.touching_ground);
    };
}

Behavior start_flop(Animal& self) {
    return [&self]() {
        // Back in liquid the flopping is over, and this is the only way it finishes by itself.
        if (self.in_liquid) {
            return true;
        }
        if (is_idle(self)) {
            action_idle(self, 0.1, "flop");
        }
        // Clearing the vertical speed on each run keeps a fall from gathering speed from one run
        // to the next.
        self.set_vertical_velocity(0);
        self.set_gravity(-9.8);
        return false;
    };
}

Behavior start_wander(Animal& self) {
    const int chance = self.animal.move_chance.value_or(5);
    const int idle_time = self.animal.idle_time.value_or(4);
    // The centre is where the wandering began and does not move, which ties the animal to that
    // area until the utility is started again.
    return [&self, center = self.position(), chance, idle_time]() {
        if (self.is_removed() || !is_idle(self)) {
            return false;
        }
        const Vec3 goal = self.get_wander_pos(2, 3);
        // With the default chance of 5, about one idle moment in five can lead to a move. The goal
        // must also lie within half the tracking range: with a range of 16, less than 8 nodes from
        // the centre. If either test fails the animal rests, and does not try another goal.
        if (self.random.one_in(chance) && distance(goal, center) < 0.5 * self.tracking_range) {
            wander_move(self, goal, {.timeout = 2}, false);
        } else {
            action_idle(self, whole_seconds(self, idle_time));
        }
        return false;
    };
}

Behavior start_wander_group(Animal& self) {
    const int chance = self.animal.move_chance.value_or(3);
    const int idle_time = self.animal.idle_time.value_or(3);
    return [&self, center = self.position(), chance, idle_time, seconds = group_center_seconds]() mutable {
        if (self.is_removed()) {
            return false;
        }
        // Counted before the idle check, so that the time also runs down while the animal is
        // moving or resting.
        seconds -= self.dtime;
        if (seconds <= 0) {
            // Unlike the lone wanderer's, this centre follows the group. When no average can be
            // had, the animal's own position takes its place.
            center = get_average_pos(get_group_positions(self)).value_or(self.position());
            seconds = group_center_seconds;
        }
        if (!is_idle(self)) {
            return false;
        }
        if (self.random.one_in(chance)) {
            std::optional<Vec3> toward;
            // Past a quarter of the tracking range the next goal is drawn towards the centre: with
            // a range of 16, from 4 nodes on. Goals are steered here, not refused.
            if (distance(self.position(), center) > 0.25 * self.tracking_range) {
                toward = direction(self.position(), center);
            }
            wander_move(self, self.get_wander_pos(2, 3, toward), {.timeout = 2}, true);
        } else {
            action_idle(self, whole_seconds(self, idle_time));
        }
        return false;
    };
}

Behavior start_wander_skittish(Animal& self) {
    const int chance = self.animal.move_chance.value_or(3);
    const int idle_time = self.animal.idle_time.value_or(3);
    return [&self, center = self.position(), chance, idle_time, runs = skittish_look_runs,
            away = std::optional<Vec3>()]() mutable {
        if (self.is_removed()) {
            return false;
        }
        // The count starts full, so the first look for a player comes only on the 500th run. It
        // goes on during moves and rests too.
        if (--runs <= 0) {
            runs = skittish_look_runs;
            const ObjectRef player = self.get_nearby_player();
            if (const auto seen = self.get_target(player); seen && seen->line_of_sight) {
                // Points from the player to the animal. It is kept until a move has been made with
                // it, so a player seen during a rest still decides the next direction.
                away = direction(player->position(), self.position());
            }
        }
        if (!is_idle(self)) {
            return false;
        }
        const Vec3 goal = self.get_wander_pos(2, 3, away);
        if (self.random.one_in(chance) && distance(goal, center) < 0.5 * self.tracking_range) {
            wander_move(self, goal, {.timeout = 2}, false);
            away.reset();
        } else {
            action_idle(self, whole_seconds(self, idle_time));
        }
        return false;
    };
}

Behavior start_aerial_wander(Animal& self) {
    return [&self, center = self.position(), runs = 0]() mutable {
        if (self.is_removed()) {
            return false;
        }
        // The count starts at 0, so the height is put right on the very first run and then on
        // every thirtieth.
        if (--runs <= 0) {
            runs = aerial_center_runs;
            // Lifts the centre by whatever is missing from two nodes of clearance: a reading of
            // 0.5 raises it by 1.5, and a reading of 2 leaves it alone.
            center.y += 2 - self.sensor_floor(2);
        }
        if (!is_idle(self)) {
            return false;
        }
        std::optional<Vec3> toward;
        // Beyond 8 nodes from the centre the next goal is drawn back towards it.
        if (distance(self.position(), center) > 8) {
            toward = direction(self.position(), center);
        }
        const Vec3 goal = self.get_wander_pos_3d(2, 5, toward);
        wander_move(self, goal, {.timeout = 3, .method = fly_simple, .speed_factor = 1, .animation = "fly"},
                    false, true);
        return false;
    };
}

bool is_at_roost(Vec3 pos, Vec3 home) {
    // Looser in height than to the sides. For a home at (0, 3, 0) the point (0.4, 2.3, 0) counts
    // as there, but (0.5, 3, 0) does not, since the limits themselves are excluded.
    return std::abs(pos.x - home.x) < 0.5 && std::abs(pos.z - home.z) < 0.5 &&
           std::abs(pos.y - home.y) < 0.75;
}

Behavior start_fly_to_roost(Animal& self) {
    // The home is copied at the start, so a change to it during the flight takes effect only when
    // the utility is started again.
    return [&self, home = self.home_position]() {
        if (!home) {
            return true;
        }
        if (self.is_removed() || !is_idle(self)) {
            return false;
        }
        const AnimalDef& kind = self.animal;
        const auto& is_home = kind.is_roost ? kind.is_roost : kind.is_home;
        // The kind's roost test is preferred, then its home test, and the general one serves kinds
        // that have neither. Being there does not finish the behavior: the animal stands for a
        // second at a time until something else takes over.
        if (is_home ? is_home(self.position(), *home) : is_at_roost(self.position(), *home)) {
            if (self.animal.roost_action) {
                self.animal.roost_action(self, 1, "stand");
            } else {
                action_idle(self, 1, "stand");
            }
            return false;
        }
        // Each move lasts at most three seconds and is begun again when the animal is idle, so a
        // long way home is flown in stretches.
        action_move(self, *home,
                    {.timeout = 3, .method = fly_obstacle_avoidance, .speed_factor = 1, .animation = "fly"});
        return false;
    };
}

Behavior start_fly_to_land(Animal& self) {
    return [&self, has_landed = false]() mutable {
        if (self.is_removed() || !is_idle(self)) {
            return false;
        }
        // Reached only when the animal is idle again, so the half second of standing has passed
        // before the landing counts as finished.
        if (has_landed) {
            return true;
        }
        if (self.touching_ground) {
            action_idle(self, 0.5, "stand");
            has_landed = true;
            return false;
        }
        Vec3 goal = self.get_wander_pos_3d(3, 6);
        // Lowers the goal by the clearance measured under the bird: with a reading of 4 it ends up
        // 4 nodes lower, which brings the flight down step by step.
        goal.y -= self.sensor_floor(10);
        action_move(self, goal,
                    {.timeout = 3, .method = fly_simple, .speed_factor = 0.6, .animation = "fly"});
        return false;
    };
}

/// The swimmers' pair: the water nearby, kept up to date while there is little of it.
template <class Swim>
Behavior start_swimming(Animal& self, Swim swim) {
    // The water is found once at the start. With ten or more nodes that list is kept, so the
    // swimmer goes on choosing goals near where it began; with fewer, it is searched again around
    // the present position.
    return [&self, swim, center = self.position(), water = water_around(self, self.position())]() mutable {
        if (self.is_removed()) {
            return false;
        }
        if (water.size() < enough_water) {
            center = self.position();
            water = water_around(self, center);
        }
        // Must come before the choice below, which would otherwise draw from 0 to -1. Without any
        // water the behavior is done.
        if (water.empty()) {
            return true;
        }
        if (is_idle(self)) {
            swim(water[self.random.integer(0, static_cast<int>(water.size()) - 1)].center());
        }
        return false;
    };
}

Behavior start_aquatic_wander_school(Animal& self) {
    return start_swimming(self, [&self](Vec3 goal) {
        // The school moves on at each idle moment, whereas the lone swimmer below floats in place
        // about two times out of three.
        action_move_boid(self, goal,
                         {.timeout = 3, .method = swim_simple, .speed_factor = 1, .animation = "swim"});
    });
}

Behavior start_aquatic_wander(Animal& self) {
    return start_swimming(self, [&self](Vec3 goal) {
        if (self.random.one_in(3)) {
            action_move(
                self, goal,
                {.timeout = 3, .method = swim_obstacle_avoidance, .speed_factor = 0.5, .animation = "swim"});
        } else {
            action_float(self, self.random.integer(1, 3), "float");
        }
    });
}

Behavior start_eat_turf(Animal& self) {
    return [&self, has_eaten = false]() mutable {
        if (self.is_removed()) {
            return false;
        }
        // The node one body width ahead and half a node down: from feet at y = -0.5 this is the
        // floor layer at y = -1.
        const Pos turf = (self.position() + yaw_to_dir(self.yaw()) * self.width).offset(0, -0.5, 0).rounded();
        if (!is_idle(self)) {
            return false;
        }
        // Comes after the idle check, so the eating animation plays out before the behavior ends.
        if (has_eaten) {
            return true;
        }
        // The table gives for each edible node the node that replaces it. Anything not in it ends
        // the behavior at once and leaves the ground unchanged.
        const auto found = self.animal.consumable_nodes.find(self.world.node(turf).name());
        if (found == self.animal.consumable_nodes.end()) {
            return true;
        }
        // The particles come while the eaten node is still in place; after the next line the
        // position holds its replacement.
        add_break_particle(self, turf);
        self.world.set_node(turf, found->second);
        // Both the field and the remembered value are cleared, so that they still agree after the
        // animal is loaded again.
        self.collected = false;
        self.memorize("collected", false);
        action_idle(self, 1, "eat");
        has_eaten = true;
        return false;
    };
}

Behavior start_eat_bug(Animal& self, Vec3 prey) {
    return [&self, prey, is_caught = false, delay = 0.2]() mutable {
        if (self.is_removed()) {
            return false;
        }
        const double dist = distance(self.position(), prey);
        if (is_caught) {
            // The bug's node goes 0.2 seconds after the tongue shoots out, counted by time and not
            // by the end of the animation.
            delay -= self.dtime;
            if (delay <= 0) {
                self.world.remove_node(prey.rounded());
                return true;
            }
            return false;
        }
        if (!is_idle(self)) {
            return false;
        }
        if (dist > 1) {
            // Aims a quarter node short of the prey, on the animal's side: from (0, 0, 0) to prey
            // at (4, 0, 0) the goal is (3.75, 0, 0).
            action_move(self, prey + direction(prey, self.position()) * 0.25, {.timeout = 1});
        } else {
            const Vec3 dir = direction(self.position(), prey);
            self.move_head(dir_to_yaw(dir), dir.y);
            // The distance is at most 1 here, so the number runs from 0 to 10: a distance of 0.37
            // plays tongue_3.
            action_idle(self, 0.1, fmt::format("tongue_{}", static_cast<int>(std::floor(dist * 10))));
            is_caught = true;
        }
        return false;
    };
}

Behavior start_run_to_pos(Animal& self, Vec3 pos, std::optional<double> timeout) {
    return [&self, pos, seconds = timeout.value_or(3)]() mutable {
        if (self.is_removed()) {
            return false;
        }
        if (is_idle(self)) {
            action_move(self, pos,
                        {.timeout = 2,
                         .method = pollimar::obstacle_avoidance,
                         .speed_factor = 1,
                         .animation = run_or_walk(self)});
        }
        seconds -= self.dtime;
        // Only the time ends the run, three seconds unless the caller gives another. After an
        // early arrival the move is simply started again.
        return seconds <= 0;
    };
}

/// The name of the stage before a crop's: "farming:wheat_8" gives "farming:wheat_7".
std::string stage_before(const std::string& name) {
    // The name must not be empty. Only its last character is read, so the stage is a single digit.
    // Stage 1 gives a name ending in 0, and whether such a node exists is left to the caller to
    // find out.
    const char last = name.back();
    const int stage = std::isdigit(static_cast<unsigned char>(last)) ? last - '0' : 2;
    return name.substr(0, name.size() - 1) + std::to_string(stage - 1);
}

Behavior start_eat_crop(Animal& self) {
    std::vector<Pos> crops =
        self.world.find_nodes_in_area(Area::around(self.position().rounded(), raid_reach), "group:crop");
    // The crops are listed once at the start and one of them is chosen at the first idle moment.
    // That target is kept to the end, even if it proves hard to reach.
    return [&self, crops = std::move(crops), target = std::optional<Pos>(), has_eaten = false,
            seconds = 8.0]() mutable {
        if (crops.empty()) {
            return true;
        }
        seconds -= self.dtime;
        if (self.is_removed()) {
            return false;
        }
        if (is_idle(self)) {
            if (has_eaten) {
                return true;
            }
            if (!target) {
                target = crops[self.random.integer(0, static_cast<int>(crops.size()) - 1)];
            }
            if (distance(self.position(), node_base(*target)) < self.width + 0.5) {
                const std::string eaten = stage_before(self.world.node(*target).name());
                const NodeDef* before = self.content.find_node(eaten);
                // A crop with no registered earlier stage is left standing, and the raid ends.
                if (!before) {
                    return true;
                }
                self.world.set_node(*target, eaten, before->place_param2.value_or(1));
                add_eat_particle(self, eaten);
                has_eaten = true;
                action_idle(self, 0.5, "eat");
            } else {
                action_move(self, node_base(*target), {.method = pollimar::context_based_steering});
            }
        }
        // Eight seconds after the start the raid is over, whether or not anything was eaten, so an
        // unreachable crop cannot hold the animal for good.
        return seconds <= 0;
    };
}

bool is_food(const ItemDef& item) {
    // One matching group is enough, and its rating must not be 0: an item with food_bread = 1 is
    // food, one with food_bread = 0 is not by that group.
    return std::ranges::any_of(item.groups, [](const auto& entry) {
        return entry.first.find("food_") != std::string::npos && entry.second != 0;
    });
}

Behavior start_steal_from_chest(Animal& self) {
    std::optional<Pos> chest;
    for (const Pos pos :
         self.world.find_nodes_with_meta(Area::around(self.position().rounded(), raid_reach))) {
        const NodeMeta* meta = self.world.find_meta(pos);
        // A chest qualifies when it names no owner and has a main list. The loop does not stop at
        // the first, so the last one found is the one raided.
        if (meta && meta->get_string("owner").empty() && meta->inventory.lists().contains("main")) {
            chest = pos;
        }
    }
    return [&self, chest, has_tried = false, seconds = 8.0]() mutable {
        if (!chest) {
            return true;
        }
        seconds -= self.dtime;
        if (self.is_removed()) {
            return false;
        }
        if (is_idle(self)) {
            if (has_tried) {
                return true;
            }
            if (distance(self.position(), node_base(*chest)) < self.width + 1.1) {
                // Set before the search, so a chest without food is tried once too and the
                // behavior then ends at the next idle moment.
                has_tried = true;
                Inventory& inventory = self.world.meta(*chest).inventory;
                const std::vector<ItemStack>& main = inventory.list("main");
                for (int slot = 0; slot < std::ssize(main); ++slot) {
                    // A copy of the slot. The chest itself changes only when set_stack puts the
                    // smaller stack back.
                    ItemStack stack = main[slot];
                    const ItemDef* item = stack.empty() ? nullptr : self.content.find_item(stack.name());
                    if (!item || !is_food(*item)) {
                        continue;
                    }
                    // The name is taken before the item is, since a stack of one is empty
                    // afterwards and would have no name left for the particles.
                    const std::string name = stack.name();
                    stack.take();
                    inventory.set_stack("main", slot, std::move(stack));
                    add_eat_particle(self, name);
                    action_idle(self, 0.5, "eat");
                    // One item for each raid. Leaving the loop here also means that the list is
                    // not read again after it was changed.
                    break;
                }
            } else {
                action_move(self, node_base(*chest),
                            {.timeout = 2, .method = pollimar::context_based_steering});
            }
        }
        return seconds <= 0;
    };
}

}  // namespace

// Ignores the water flag, and takes it only so that it can be called in the same way as the
// flock's version.
void wander_alone(Animal& self, Vec3 goal, MoveOptions options, bool /*water*/) {
    action_move(self, goal, std::move(options));
}

void wander_with_flock(Animal& self, Vec3 goal, MoveOptions options, bool water) {
    action_move_boid(self, goal, std::move(options), water);
}

// The start functions above are private to this source file, so this is where they become
// reachable, each under its utility. Those with further parameters, such as the prey of eat_bug or
// the timeout of run_to_pos, get them from whoever starts the utility.
void register_world_utilities(Ferrowen& package) {
    pollimar::Pollimar& framework = package.framework;
    framework.register_utility<Animal>(die, start_die);
    framework.register_utility<Animal>(swim_to_land, start_swim_to_land);
    framework.register_utility<Animal>(wander, start_wander);
    framework.register_utility<Animal>(wander_group, start_wander_group);
    framework.register_utility<Animal>(wander_skittish, start_wander_skittish);
    framework.register_utility<Animal>(aerial_wander, start_aerial_wander);
    framework.register_utility<Animal>(fly_to_roost, start_fly_to_roost);
    framework.register_utility<Animal>(fly_to_land, start_fly_to_land);
    framework.register_utility<Animal>(aquatic_wander_school, start_aquatic_wander_school);
    framework.register_utility<Animal>(aquatic_wander, start_aquatic_wander);
    framework.register_utility<Animal>(eat_turf, start_eat_turf);
    framework.register_utility<Animal>(eat_bug, start_eat_bug);
    framework.register_utility<Animal>(run_to_pos, start_run_to_pos);
    framework.register_utility<Animal>(eat_crop, start_eat_crop);
    framework.register_utility<Animal>(steal_from_chest, start_steal_from_chest);
    framework.register_utility<Animal>(flop, start_flop);
}

}  // namespace tessalune::ferrowen
