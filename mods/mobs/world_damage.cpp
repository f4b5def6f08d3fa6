// What the world does to a mob once a second, how every loss of health ends in the death check, what a
// dead mob drops, and how it dies.
#include <algorithm>
#include <cmath>

#include "engine/physics/rays.h"
#include "mods/mobs/mobs.h"

namespace tessalune::mobs {
namespace {

// The highest looting that item_drop adds to a drop's count, whether it comes from the weapon's
// metadata or its capabilities.
constexpr int most_looting = 3;
constexpr int max_stack = 65535;
// Divides the length of the "die" clip into seconds when the animation table has no die_speed.
constexpr double default_die_speed = 15;
constexpr double die_spin = 5;
/// Nodes a second; slower than this, a mob is only turning on the spot or settling.
constexpr double moving_speed = 0.1;

}  // namespace

// Looks down past the leading edge of the body for fear_height nodes. Finding nothing there counts
// as a cliff, and so does landing on a node that is dangerous to this mob. A mob with a driver, or
// with a fear_height of 0, never sees a cliff.
bool MobClass::is_at_cliff() const {
    const int fear = value(&MobFields::fear_height);
    if (driver || fear == 0) {
        return false;
    }
    const Box& box = value(&MobFields::collisionbox);
    const Vec3 pos = position();
    // A mob that turns smoothly keeps going the old way until its next pass, so the look goes where it goes.
    const Vec3 going = velocity().with_y(0);
    const Vec3 heading = going.length() > moving_speed ? going.normalized() : yaw_to_dir(yaw());
    // Half a node beyond the box: a mob with a half width of 0.3 looks down 0.8 ahead of its
    // middle.
    const Vec3 ahead = heading * (box.max.x + 0.5);
    const Vec3 probe = {pos.x + ahead.x, pos.y + box.min.y, pos.z + ahead.z};
    const std::optional<Pos> below = first_obstruction(world.map(), probe, probe.offset(0, -fear, 0));
    if (!below) {
        return true;
    }
    return package.is_node_dangerous(*this, package.node_ok(*below, &package.air));
}

// Only a walkable node that fills its whole cell suffocates. A node without a collision box of its
// own counts as regular, while a slab or stair shape in either box lets the mob breathe.
bool MobClass::suffocates_in(const NodeDef& node) const {
    const bool regular_collision = !node.collision_box || node.collision_box->type == NodeBox::Type::regular;
    return node.walkable && regular_collision && node.node_box.type == NodeBox::Type::regular &&
           node.group("disable_suffocation") != 1;
}

// Returns true when the mob is dead or dying, so that the caller stops working on it, and also in
// an ignore node, where the mob is halted without harm. standing_in_ must already point at a
// definition. Water, lava, fire and damage_per_second exclude each other; air, light and
// suffocation are charged on top, each with its own death check.
bool MobClass::do_env_damage() {
    update_tag();
    if (is_removed()) {
        return false;
    }
    const Vec3 pos = position();
    own.time_of_day = clock.time_of_day();
    const NodeDef& in = *standing_in_;
    if (in.id == ignore_id) {
        Object::set_velocity({});
        return true;
    }
    const Box& box = value(&MobFields::collisionbox);
    // A random height within the body, used for the particle effects alone; the cause records the
    // true position.
    const Vec3 spot = pos.with_y(pos.y + random.real(box.min.y, box.max.y));
    const Cause here = {.record = {.type = "environment", .pos = pos, .node = in.name}};
    // A true result means that the mob may already have been removed, so each use below returns at
    // once.
    const auto hurt = [&](double amount, const Cause& cause) {
        own.health = health_value() - amount;
        return check_for_death(cause);
    };

    const double water = value(&MobFields::water_damage);
    const double lava = value(&MobFields::lava_damage);
    const double fire = value(&MobFields::fire_damage);
    // A kind of damage set to 0 lets its node fall through to the later branches. Water with
    // water_damage 0 can still hurt by its damage_per_second, but the last branch shuts out lava
    // and fire, so a mob with lava_damage 0 takes nothing from lava here.
    if (water != 0 && in.group("water") != 0) {
        package.effect(spot, 5, "bubble.png", {}, {}, 1);
        if (hurt(water, here)) {
            return true;
        }
    } else if (lava != 0 && in.group("lava") != 0) {
        package.effect(spot, 15, "fire_basic_flame.png", 1, 5, 1, 0.2, 15, true);
        // The hot mark travels with the cause to item_drop, which then cooks what the mob drops.
        Cause hot = here;
        hot.record.hot = true;
        if (hurt(lava, hot)) {
            return true;
        }
    } else if (fire != 0 && in.group("fire") != 0) {
        package.effect(spot, 15, "fire_basic_flame.png", 1, 5, 1, 0.2, 15, true);
        Cause hot = here;
        hot.record.hot = true;
        if (hurt(fire, hot)) {
            return true;
        }
    } else if (in.damage_per_second != 0 && in.group("lava") == 0 && in.group("fire") == 0) {
        package.effect(spot, 5, "tnt_smoke.png");
        if (hurt(in.damage_per_second, here)) {
            return true;
        }
    }

    if (const double air = value(&MobFields::air_damage); air != 0 && in.id == air_id) {
        package.effect(spot, 3, "bubble.png", 1, 1, 1, 0.2);
        if (hurt(air, here)) {
            return true;
        }
    }

    if (const double light = value(&MobFields::light_damage); light != 0) {
        // Halves round up, so that feet on the ground read the air they stand in, below zero as above.
        const Pos feet = {round_to_int(pos.x), static_cast<int>(std::floor(pos.y + 0.5)),
                          round_to_int(pos.z)};
        // Light that cannot be read counts as 0, and the bounds below are inclusive.
        const int level = world.light(feet).value_or(0);
        if (level >= value(&MobFields::light_damage_min) && level <= value(&MobFields::light_damage_max)) {
            package.effect(spot, 5, "tnt_smoke.png");
            if (hurt(light, {.record = {.type = "light"}})) {
                return true;
            }
        }
    }

    if (const double suffocation = value(&MobFields::suffocation); suffocation != 0 && suffocates_in(in)) {
        if (hurt(suffocation, {.record = {.type = "suffocation", .pos = pos, .node = in.name}})) {
            return true;
        }
    }
    // Catches health that was changed elsewhere since the last check; when it still equals
    // old_health and is above zero, this does nothing.
    return check_for_death({.record = {.type = "unknown"}});
}

// The result is true whether or not the mob dies of it; the death is handled inside the check.
bool MobClass::take_hp(int value) {
    own.health = value;
    check_for_death({.record = {.type = "unknown"}});
    return true;
}

// Compares health with old_health, the value seen at the previous check. A fall from 20 to 16
// plays the damage sound and returns false; zero or less goes on to drops and death, even if
// old_health was already the same.
bool MobClass::check_for_death(const Cause& cause) {
    // While the death clip plays, further damage must not drop items or start the death again.
    if (state() == "die") {
        return true;
    }
    const double health = health_value();
    const double old_health = value(&MobFields::old_health);
    if (health == old_health && health > 0) {
        return false;
    }
    const bool damaged = health < old_health;
    own.old_health = health;
    if (health > 0) {
        if (damaged) {
            mob_sound(value(&MobFields::sounds).damage);
        }
        if (const double hp_max = value(&MobFields::hp_max); health > hp_max) {
            own.health = hp_max;
        }
        update_tag();
        return false;
    }
    own.cause_of_death = cause.record;
    // Drops come before die, which may remove the mob at once.
    item_drop(cause);
    mob_sound(value(&MobFields::sounds).death);
    if (!is_removed()) {
        die(cause, position());
    }
    return true;
}

// Ends the mob in one of three ways: on_die returns true and it is removed without clip or smoke;
// a "die" clip plays first and removal waits for its end; or it is removed at once in a puff of
// smoke. In each, cmi is told just before the removal.
void MobClass::die(const Cause& cause, Vec3 pos) {
    const auto tell = [&] {
        if (package.cmi) {
            package.cmi->notify_die(ref(), cause.record);
        }
    };
    if (on_die(pos)) {
        tell();
        package.remove_mob(*this, true);
        return;
    }
    const auto& table = field(&MobFields::animation);
    const Clip* dying = table ? table->find("die") : nullptr;
    if (dying) {
        const Clip& clip = *dying;
        // From here to the end of the clip the mob is a body: it has no target, cannot be pointed
        // at or bumped into, and is not saved if its surroundings unload meanwhile.
        attack = {};
        following = {};
        own.v_start = false;
        own.timer = 0.0;
        own.blinktimer = 0.0;
        own.passive = true;
        own.state = "die";
        ObjectProperties& body = properties.edit();
        body.pointable = false;
        body.collide_with_objects = false;
        body.static_save = false;
        if (table->die_rotate) {
            body.automatic_rotate = die_spin;
        }
        set_velocity(0.0);
        set_animation("die", true);
        // Frames over speed: a clip from 160 to 170 at the default 15 lasts about 0.67 seconds. A
        // clip that runs backwards gives 0 rather than a negative delay.
        const double seconds =
            std::max(0.0, (clip.end - clip.start) / table->die_speed.value_or(default_die_speed));
        // The mob may be gone before the timer fires, so the timer holds a reference and looks it
        // up again, along with its own copy of the record.
        schedule.after(seconds, [self = ref(), record = cause.record] {
            if (auto* mob = self.as<MobClass>()) {
                if (mob->package.cmi) {
                    mob->package.cmi->notify_die(self, record);
                }
                mob->package.remove_mob(*mob, true);
            }
        });
        return;
    }
    tell();
    package.remove_mob(*this, true);
    package.effect(pos, 20, "tnt_smoke.png");
}

void MobClass::item_drop(const Cause& cause) {
    if (!package.config.mobs_drop_items || is_child()) {
        return;
    }
    const Vec3 pos = position();
    // A drops_at hook replaces whatever list the mob had.
    if (def.drops_at) {
        own.drops = def.drops_at(pos);
    }
    const std::vector<MobDrop>& drops = value(&MobFields::drops);
    if (drops.empty()) {
        return;
    }
    Actor* killer = cause.puncher ? cause.puncher.get() : nullptr;
    const bool by_player = killer && killer->is_player();
    // Stays 0 unless a player made the kill. A looting_level in the weapon's metadata goes before
    // the tool's capabilities and may be negative, which shrinks the drops.
    int looting = 0;
    if (by_player) {
        const ItemStack weapon = killer->wielded_item();
        const std::optional<double> from_meta = parse_number(weapon.meta.get_string("looting_level"));
        // Metadata is anybody's: bounded before it becomes a count.
        looting = from_meta ? static_cast<int>(std::clamp(*from_meta, -1.0 * max_stack, 1.0 * most_looting))
                            : std::min(content.tool_capabilities(weapon).looting_level, most_looting);
    }
    for (const MobDrop& drop : drops) {
        // One chance in drop.chance; a chance of 0 or less is raised to 1 and always passes.
        if (random.integer(1, std::max(1, drop.chance)) != 1) {
            continue;
        }
        const int count = random.integer(drop.min.value_or(0), drop.max.value_or(1));
        std::string item = drop.name;
        if (cause.record.hot) {
            const CraftResult cooked = recipes.cook(ItemStack(item));
            if (!cooked.output.empty()) {
                item = cooked.output.name();
            }
        }
        // An explicit minimum of 0 marks a drop that only a player's kill yields. A missing
        // minimum is not equal to 0, so such a drop falls for any killer, though it too counts
        // from 0.
        if (by_player || drop.min != 0) {
            const ItemStack stack(item, count + looting);
            if (stack.empty() || !content.find_item(item)) {
                continue;
            }
            if (const ObjectRef dropped = objects.add_item(pos, stack)) {
                // Pops up at 6 and drifts sideways by up to about 1.1 along each axis.
                dropped->set_velocity({random.integer(-10, 10) / 9.0, 6, random.integer(-10, 10) / 9.0});
            }
        }
    }
    own.drops = std::vector<MobDrop>{};
}

}  // namespace tessalune::mobs
