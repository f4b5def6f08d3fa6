// A creature's body and fate: the floor and fit sensors, its sounds and drops, the red flash, harm from
// falls, igniters and water, the death sequence and the reactions to a punch.
#include <cmath>

#include "engine/physics/rays.h"
#include "mods/brannock/brannock.h"

namespace tessalune::brannock {
namespace {

constexpr std::string_view red = "^[colorize:#FF000040";
constexpr double flash_seconds = 0.2;
constexpr double default_hearing = 16;
/// The pitch varies by this much for each of the whole steps from -10 to 10.
constexpr double pitch_step = 0.005;
// Ten steps of 0.005 either way keep an adult's pitch between 0.95 and 1.05.
constexpr int pitch_steps = 10;
constexpr double child_pitch = 2;
constexpr double death_priority = 100;
/// The least time between the death and the removal, and the longest.
constexpr double death_seconds = 1, fail_safe_seconds = 2;
constexpr double punched_push = 4, punched_lift = 2;
constexpr int hurt_sound_chance = 4;
constexpr double punch_priority = 10;
// A divisor of max_hp: a creature with 16 max_hp loses 1 for each second on an igniter, one with
// 40 loses 2.5.
constexpr double igniter_share = 16;

// Equal bounds stand for a fixed value and are returned without using up a random number.
double draw(Random& random, const gantrell::Draw& range) {
    return range.low == range.high ? range.low : random.real(range.low, range.high);
}

bool alive(const Creature& self) {
    return !self.is_removed() && self.hp > 0;
}

// Falls and igniters ask for the hurt sound; drowning passes false and harms with the flash alone.
void hurt_by(Creature& self, double amount, bool with_sound) {
    flash_red(self);
    if (with_sound) {
        make_sound(self, "hurt");
    }
    self.hurt(amount);
}

// Both bursts scale their area with r, the half width of the collision box. The fail-safe burst
// also scales its amount, while the regular one keeps 12 particles.
void death_particles(Creature& self, Vec3 p, double r, bool fail_safe) {
    Particles burst{.texture = "brannock_red_particle.png"};
    if (fail_safe) {
        // For r = 0.3 this rounds 1.2 to 1. A very small r would round to 0, hence the lower limit
        // of 1.
        burst.amount = std::max(1, static_cast<int>(std::lround(4 * r)));
        burst.time = 0.25;
        burst.pos = {p.offset(-0.5 * r, 0, -0.5 * r), p.offset(0.5 * r, 0.5 * r, 0.5 * r)};
        burst.velocity = Vec3{};
        burst.acceleration = {{-0.25, 0.5, -0.25}, {0.25, 0.25, 0.25}};
        burst.lifetime = {0.75, 1};
        burst.size = 4.0;
        burst.glow = 16;
    } else {
        burst.amount = 12;
        burst.time = 0.1;
        burst.pos = {p.offset(-0.75 * r, 0, -0.75 * r), p.offset(0.75 * r, 0.75 * r, 0.75 * r)};
        burst.velocity = {{-0.2, -0.1, -0.2}, {0.2, -0.1, 0.2}};
        burst.acceleration = {{0, 0.25, 0}, {0, 0.45, 0}};
        burst.lifetime = {1.5, 2};
        burst.size = {2, 3};
        burst.collides = true;
    }
    self.effects.add_particles(burst);
}

/// Lets the rider go, drops what it carries, and leaves.
void end(Creature& self, Vec3 p, double r, bool fail_safe) {
    if (auto* rider = self.driver.as<Player>()) {
        self.layer.force_detach(*rider);
    }
    item_drop(self);
    death_particles(self, p, r, fail_safe);
    // The removal comes last, because the drops and the particles still need the creature's
    // position and services.
    self.remove();
}

/// Everyone of the same name and owner within its view range, itself included.
std::vector<Creature*> kin(Creature& self) {
    std::vector<Creature*> found;
    for (const ObjectRef& object : self.objects.in_radius(self.position(), self.view_range.value_or(0))) {
        auto* other = object.as<Creature>();
        // Owners must match exactly, so creatures without an owner help each other but not an
        // owned one of their kind.
        if (other && other->entity_name() == self.entity_name() && other->owner == self.owner &&
            alive(*other)) {
            found.push_back(other);
        }
    }
    return found;
}

}  // namespace

// Walks down node by node from the creature's own node and returns how many steps it took to meet
// a walkable one, or a liquid one if water is set. When the walk meets nothing, the result is
// range itself, so a caller cannot read it as proof of a floor. A position without a node
// definition does not stop the walk.
int sensor_floor(const Creature& self, int range, bool water) {
    const auto stops = [water](const NodeDef* def) {
        return def && (def->walkable || (water && gantrell::is_liquid(*def)));
    };
    Pos pos = gantrell::get_node_pos(self.position());
    // Only the search for solid ground looks at the creature's own node. With water set, the count
    // begins below it, so a swimmer does not get 0 from the water around it.
    if (!water && stops(gantrell::nodeatpos(self.world, pos.center()))) {
        return 0;
    }
    for (int distance = 0; distance <= range;) {
        ++distance;
        --pos.y;
        if (stops(gantrell::nodeatpos(self.world, pos.center()))) {
            return distance;
        }
    }
    return range;
}

// Casts vertical rays from pos.y + height down to pos.y + 1, on a grid that starts at pos - width
// and advances by one node. A single hit refuses the place. Nothing below pos.y + 1 is examined,
// so an obstacle lower than that does not count.
bool is_moveable(const World& world, Vec3 pos, double width, double height) {
    const int steps = whole_steps(width);
    for (int i = 0; i <= steps; ++i) {
        const double x = pos.x - width + i;
        for (int j = 0; j <= steps; ++j) {
            const double z = pos.z - width + j;
            const PointedThing hit =
                first_node_on_ray(world.map(), {x, pos.y + height, z}, {x, pos.y + 1, z});
            if (hit.is_node()) {
                return false;
            }
        }
    }
    return true;
}

// Returns nothing when the key is missing or its list is empty. Otherwise one entry is picked at
// random, and its ranges for gain, distance and fade are each drawn to a single value.
std::optional<LayerSound> choose_sound(Creature& self, std::string_view key) {
    const auto entry = self.def.sounds.find(key);
    if (entry == self.def.sounds.end() || entry->second.empty()) {
        return {};
    }
    const auto& choices = entry->second;
    const gantrell::KitSound& sound = self.random.pick(choices);
    LayerSound chosen{.spec = {.name = sound.name}, .params = {.object = self.id()}};
    // This applies to a lone plain entry only. A plain entry among several goes on to receive gain
    // 1, a hearing distance of 16 and a varied pitch.
    if (choices.size() == 1 && sound.is_plain()) {
        return chosen;
    }
    chosen.spec.gain = draw(self.random, sound.gain.value_or(1.0));
    chosen.params.max_hear_distance = draw(self.random, sound.distance.value_or(default_hearing));
    if (sound.fade) {
        chosen.params.fade = draw(self.random, *sound.fade);
    }
    chosen.spec.pitch = self.child && self.layer_def.alter_child_pitch
                            ? child_pitch
                            : 1.0 - self.random.integer(-pitch_steps, pitch_steps) * pitch_step;
    return chosen;
}

EffectId make_sound(Creature& self, std::string_view key) {
    const std::optional<LayerSound> sound = choose_sound(self, key);
    return sound ? self.effects.play_sound(sound->spec, sound->params) : EffectId{};
}

// A chance of 1 or less plays on each call, since the upper bound is held at 1 to keep the range
// valid. The qualified call selects the KitEntity version without virtual dispatch.
void random_sound(Creature& self, int chance) {
    if (self.random.integer(1, std::max(chance, 1)) == 1) {
        self.KitEntity::make_sound("random");
    }
}

// Each drop is rolled separately, first for whether it comes and then for its count. Clearing the
// list at the end makes later calls do nothing, so a creature pays out once however often this is
// called.
void item_drop(Creature& self) {
    if (self.drops.empty()) {
        return;
    }
    const Vec3 at = gantrell::get_stand_pos(self);
    for (const Drop& drop : self.drops) {
        if (!self.random.one_in(drop.chance)) {
            continue;
        }
        // A max below min is raised to min: min 2 and max 1 give 2. A min of 0 may still yield
        // nothing, which the next check skips.
        const int count = self.random.integer(drop.min, std::max(drop.min, drop.max));
        if (count <= 0) {
            continue;
        }
        const ObjectRef item = self.objects.add_item(at, ItemStack(drop.name, count));
        if (item) {
            // One number of -1, 0 or 1 serves both x and z, so the item hops straight up or along
            // one diagonal.
            const double v = self.random.integer(-1, 1);
            item->add_velocity({v, 1, v});
        }
    }
    self.drops.clear();
}

// Both callbacks hold an ObjectRef and resolve it again when they run, because the creature may
// have been removed in the meantime.
void flash_red(Creature& self) {
    const ObjectRef creature = self.ref();
    Schedule& schedule = self.schedule;
    schedule.after(0, [creature, &schedule] {
        auto* flashed = creature.as<Creature>();
        if (!flashed) {
            return;
        }
        flashed->properties.edit().texture_modifier = red;
        schedule.after(flash_seconds, [creature] {
            auto* again = creature.as<Creature>();
            // A creature that has died keeps the red tint, which on_die also sets.
            if (again && again->hp > 0) {
                again->properties.edit().texture_modifier.clear();
            }
        });
    });
}

// Starts the death sequence: the rider is let go, the creature stops and turns red, and a function
// in the high queue sees it to its removal. The place and half width are taken now, so the
// particles appear where it died even if the body moves.
void on_die(Creature& self) {
    const Vec3 p = gantrell::get_stand_pos(self);
    const double r = self.def.properties.collision_box.max.x;
    if (auto* rider = self.driver.as<Player>()) {
        self.layer.force_detach(*rider);
    }
    self.owner.clear();
    make_sound(self, "death");
    self.set_velocity({});
    self.properties.edit().texture_modifier = red;

    // This runs again until it returns true. Its captured first and left carry the state from one
    // run to the next, which is why the lambda is mutable.
    self.queue_high(
        [p, r, first = true, left = death_seconds](gantrell::KitEntity& entity) mutable {
            auto& dying = static_cast<Creature&>(entity);
            if (dying.is_removed()) {
                return true;
            }
            if (std::exchange(first, false)) {
                if (dying.def.animation.contains("death")) {
                    dying.animate("death");
                } else {
                    // Earlier low tasks are dropped so that the fall starts at once and the wait
                    // below is for it alone.
                    dying.clear_queue_low();
                    gantrell::lq_fallover(dying);
                }
                // An empty logic keeps the creature's usual behaviour from queueing anything while
                // it dies.
                dying.logic = [](gantrell::KitEntity& /*self*/) {};
                const ObjectRef creature = dying.ref();
                // Covers a low queue that never empties. If the regular end came first, the
                // reference yields no creature and nothing is dropped or shown twice.
                dying.schedule.after(fail_safe_seconds, [creature, p, r] {
                    if (auto* late = creature.as<Creature>()) {
                        end(*late, p, r, true);
                    }
                });
            }
            left -= dying.dtime;
            // Both must hold: the second has passed and the low queue is done. With a dtime of
            // 0.25 the fourth run is the earliest that can end it.
            if (left <= 0 && dying.is_queue_empty_low()) {
                end(dying, p, r, false);
                return true;
            }
            return false;
        },
        death_priority);
}

// Falls are tracked on every call, because take-off and landing can lie between two ticks of the
// timer. Igniters and breath are handled once a second, so their amounts are per second.
void vitals(Creature& self) {
    if (!alive(self)) {
        return;
    }
    const CreatureDef& def = self.layer_def;
    if (def.fall_damage) {
        const double stand = gantrell::get_stand_pos(self).y;
        if (self.isinliquid) {
            // A fall into water harms nothing, and what lies ashore is no part of it.
            self.fall_start.reset();
        } else if (!self.isonground && !self.fall_start) {
            // Recorded on the first airborne call and kept until landing or water, so height
            // gained later in the air is not added.
            self.fall_start = stand;
        } else if (self.fall_start && self.isonground) {
            const double drop = *self.fall_start - stand;
            // The limit decides whether harm is done, not how much: with a max_fall of 4, a drop
            // of 5 costs 5 and a drop of 4 costs nothing. Landing higher than the start gives a
            // negative drop and no harm.
            if (drop > def.max_fall) {
                hurt_by(self, drop, true);
            }
            self.fall_start.reset();
        }
    }
    if (!self.timer(1)) {
        return;
    }
    if (def.igniter_damage) {
        const NodeDef* feet = gantrell::nodeatpos(self.world, gantrell::get_stand_pos(self));
        if (feet && feet->group("igniter") > 0) {
            hurt_by(self, self.max_hp / igniter_share, true);
        }
    }
    if (self.lung_capacity) {
        // The breath is judged at the top of the collision box, so a creature that wades with its
        // head out keeps it full.
        const Vec3 head = self.position().offset(0, self.properties->collision_box.max.y, 0);
        const NodeDef* node = gantrell::nodeatpos(self.world, head);
        if (node && gantrell::is_liquid(*node)) {
            // A second of breath for each second under water.
            self.oxygen = self.oxygen.value_or(*self.lung_capacity) - 1;
        } else {
            self.oxygen = self.lung_capacity;
        }
        // Reached only when the one-second timer fires, so harm needs both timers at once. With 16
        // max_hp and a capacity of 3, each harm is 5.33.
        if (*self.oxygen <= 0 && self.timer(2)) {
            hurt_by(self, self.max_hp / *self.lung_capacity, false);
        }
    }
}

// A dead or immune creature, or a protected one punched by someone other than its owner, is left
// entirely alone, without even a flash. Immunity goes by the name of the wielded item.
void on_punch_basic(Creature& self, Actor& puncher, const ToolCapabilities& tool, Vec3 dir) {
    if (!alive(self) || find_val(self.layer_def.immune_to, puncher.wielded_item().name())) {
        return;
    }
    if (self.is_protected && puncher.player_name() != self.owner) {
        return;
    }
    flash_red(self);
    if (self.isonground) {
        const Vec3 flat = dir.with_y(0);
        // A punch from straight above or below has no horizontal part, and normalising a zero
        // vector is avoided. A direction of (0.6, -0.8, 0) adds (4, 2, 0), while (0, -1, 0) adds
        // only the lift of 2.
        const Vec3 away = flat.length() > 0 ? flat.normalized() * punched_push : Vec3{};
        self.add_velocity(away.with_y(punched_lift));
    }
    const auto fleshy = tool.damage_groups.find("fleshy");
    self.hurt(fleshy == tool.damage_groups.end() ? 1 : fleshy->second);
    if (self.random.integer(1, hurt_sound_chance) == 1) {
        make_sound(self, "hurt");
    }
}

void on_punch_retaliate(Creature& self, const ObjectRef& puncher, bool water, bool group) {
    if (!alive(self)) {
        return;
    }
    const LayerBehaviours& behaviours = self.layer.behaviours;
    // A creature not treated as aquatic, or a semiaquatic one, hunts. A purely aquatic one attacks
    // only while it is in liquid and does nothing ashore.
    const auto* attack = !water || self.layer_def.semiaquatic ? &behaviours.hunt
                         : self.isinliquid                    ? &behaviours.aqua_attack
                                                              : nullptr;
    if (!attack || !*attack) {
        return;
    }
    (*attack)(self, punch_priority, puncher);
    if (group) {
        for (Creature* other : kin(self)) {
            (*attack)(*other, punch_priority, puncher);
        }
    }
}

// How to flee is decided once, from the punched creature's surroundings, and its kin then flee in
// the same manner. If they should swim but no swimfrom is set, nobody reacts.
void on_punch_runaway(Creature& self, const ObjectRef& puncher, bool water, bool group) {
    if (!alive(self)) {
        return;
    }
    const bool swim = water && self.isinliquid;
    const auto flee = [&](Creature& creature) {
        if (swim) {
            if (self.layer.behaviours.swimfrom) {
                self.layer.behaviours.swimfrom(creature, punch_priority, puncher);
            }
        } else {
            gantrell::hq_runfrom(creature, punch_priority, puncher);
        }
    };
    flee(self);
    if (group) {
        for (Creature* other : kin(self)) {
            flee(*other);
        }
    }
}

// Harm and knockback only; fleeing and fighting back are separate functions.
void on_punch(Creature& self, const Punch& punch) {
    on_punch_basic(self, punch.puncher, punch.tool, punch.direction);
}

}  // namespace tessalune::brannock
