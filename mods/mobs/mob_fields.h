// The fields of a mob. One record type serves three levels: what a mob holds itself, what its definition
// says, and the class defaults of the framework (`Mobs::mob_class`). A mob reads the first of the three that
// holds a value, so clearing its own value shows the definition's again. Only its own values are saved.
//
// A field is added by a member here and one line in `visit_fields`, which is the whole of the codec.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/content/groups.h"
#include "engine/core/value.h"
#include "engine/scene/appearance.h"

namespace tessalune::mobs {

using Names = std::vector<std::string>;
using TextureSet = std::vector<std::string>;
using TextureSets = std::vector<TextureSet>;

/// One clip of a model's animation. A name plays only when it has both frames.
struct Clip {
    double start = 0, end = 0;
    /// Frames a second; if absent, the table's `speed_normal`, else 15.
    std::optional<double> speed;
    bool loop = true;

    bool operator==(const Clip&) const = default;
};

/// Clips by name: "stand", "walk", "run", "fly", "jump", "punch", "shoot", "die", and the variants of a
/// name with a digit from 1 to 4 after it ("walk2").
struct AnimationTable {
    std::map<std::string, Clip, std::less<>> clips;
    std::optional<double> speed_normal;
    /// For the death animation.
    std::optional<double> die_speed;
    bool die_rotate = false;

    const Clip* find(std::string_view name) const {
        const auto found = clips.find(name);
        return found == clips.end() ? nullptr : &found->second;
    }
    bool operator==(const AnimationTable&) const = default;
};

/// Sound names; an empty one is silence.
struct MobSounds {
    static constexpr double default_distance = 10;

    std::string random, war_cry, attack, shoot_attack, damage, death, jump, fuse, explode;
    /// How far they are heard; `default_distance` when absent.
    std::optional<double> distance;

    bool operator==(const MobSounds&) const = default;
};

/// One entry of a mob's drops.
struct MobDrop {
    std::string name;
    /// Dropped one time in so many.
    int chance = 1;
    /// With `min` exactly 0 the entry is rare: it drops only for a player's kill. Absent counts as 0 for the
    /// count, but not as rare.
    std::optional<int> min;
    std::optional<int> max;

    bool operator==(const MobDrop&) const = default;
};

/// An item ("all" for any) whose punches deal this damage instead.
struct Immunity {
    std::string item;
    double damage = 0;

    bool operator==(const Immunity&) const = default;
};

/// Nodes that draw a mob, looked for one time in `chance`.
struct StayNear {
    Names nodes;
    int chance = 10;

    bool operator==(const StayNear&) const = default;
};

/// Following a found path.
struct PathRecord {
    std::vector<Vec3> way;
    Vec3 lastpos;
    bool stuck = false;
    bool following = false;
    double stuck_timer = 0;

    bool operator==(const PathRecord&) const = default;
};

/// What killed a mob. The puncher is no field: it is never saved.
struct CauseOfDeath {
    /// "environment", "light", "suffocation", "fall", "punch" or "unknown".
    std::string type;
    std::optional<Vec3> pos;
    std::string node;
    /// Lava, fire or a burning weapon: the drops come out cooked.
    bool hot = false;

    bool operator==(const CauseOfDeath&) const = default;
};

/// A number is the object's armour group `fleshy`, with `immortal` 1; groups are the armour groups.
using Armor = std::variant<double, Groups>;

/// Every field is optional, so that each level says only what it says. Designated initialisers must follow
/// the order of the fields: identity, body and look, movement, harm, fighting, food, then the state.
struct MobFields {
    // Identity and standing.

    /// "monster", "animal" or "npc".
    std::optional<std::string> type;
    /// "dogfight", "shoot", "dogshoot" or "explode".
    std::optional<std::string> attack_type;
    std::optional<bool> passive;
    std::optional<std::string> owner;
    /// "stand" holds the mob still; "follow" has it follow its owner.
    std::optional<std::string> order;

    // Body, looks and sounds.

    std::optional<double> hp_min, hp_max;
    std::optional<Armor> armor;
    /// Relative to the mob's position.
    std::optional<Box> collisionbox, selectionbox;
    std::optional<Visual> visual;
    std::optional<Vec3> visual_size;
    std::optional<std::string> mesh;
    /// The sets that a new mob draws its looks from.
    std::optional<TextureSets> texture_list;
    /// The first set dresses children.
    std::optional<TextureSets> child_texture;
    std::optional<TextureSet> gotten_texture;
    std::optional<std::string> gotten_mesh;
    std::optional<std::string> nametag;
    /// Laid over the textures.
    std::optional<std::string> texture_mods;
    std::optional<int> glow;
    std::optional<bool> makes_footstep_sound;
    std::optional<std::string> damage_texture_modifier;
    std::optional<double> stepheight;
    /// Radians between the model's front and its direction of travel.
    std::optional<double> rotate;
    /// "side" is an older way to say a quarter turn of `rotate`.
    std::optional<std::string> drawtype;
    std::optional<AnimationTable> animation;
    std::optional<MobSounds> sounds;
    std::optional<int> blood_amount;
    /// One of them is drawn for each drop of blood.
    std::optional<Names> blood_texture;

    // Movement.

    /// Nodes a second.
    std::optional<double> walk_velocity, run_velocity;
    /// Percentages.
    std::optional<int> walk_chance, stand_chance;
    std::optional<bool> randomly_turn;
    std::optional<bool> jump;
    /// The upward speed of a jump.
    std::optional<double> jump_height;
    std::optional<bool> can_leap;
    /// It flies or swims in `fly_in`: it never falls and never jumps.
    std::optional<bool> fly;
    /// Node names and "group:" names.
    std::optional<Names> fly_in;
    std::optional<bool> keep_flying;
    /// 1: it rises in liquids.
    std::optional<int> floats;
    std::optional<double> fall_speed;
    /// Only 1 switches fall damage on.
    std::optional<int> fall_damage;
    /// Nodes of drop that it will not walk down; 0 for no care.
    std::optional<int> fear_height;
    std::optional<bool> pushable;
    std::optional<StayNear> stay_near;
    std::optional<double> view_range;
    /// 1: it searches paths to its target; 2: it also digs and builds its way.
    std::optional<int> pathfinding;
    /// Seconds before an unwatched wild mob goes; 20000 or more, never.
    std::optional<double> lifetimer;

    // Harm from the world, per second.

    std::optional<double> light_damage;
    std::optional<int> light_damage_min, light_damage_max;
    std::optional<double> water_damage, lava_damage, fire_damage, air_damage;
    /// Inside a solid full node.
    std::optional<double> suffocation;
    std::optional<std::vector<Immunity>> immune_to;
    std::optional<bool> knock_back;

    // Fighting.

    std::optional<double> damage;
    std::optional<std::string> damage_group;
    std::optional<double> reach;
    std::optional<int> attack_chance;
    std::optional<bool> attack_monsters, attack_animals, attack_players, attack_npcs;
    /// Entity names, and "player", that alone may be targets.
    std::optional<Names> specific_attack;
    std::optional<bool> group_attack;
    std::optional<std::string> group_helper;
    std::optional<bool> owner_loyal;
    std::optional<bool> runaway;
    std::optional<Names> runaway_from;
    std::optional<bool> ignore_invisibility;
    /// The entity name of its arrow.
    std::optional<std::string> arrow;
    std::optional<double> shoot_interval, shoot_offset;
    std::optional<int> dogshoot_switch;
    std::optional<double> dogshoot_count_max, dogshoot_count2_max;
    std::optional<double> explosion_radius, explosion_damage_radius, explosion_timer;
    std::optional<bool> allow_fuse_reset, stop_to_explode;
    /// For the mob's own hooks.
    std::optional<bool> double_melee_attack;

    // Food, breeding and changes to the world.

    /// Item names and "group:" names.
    std::optional<Names> follow;
    std::optional<std::vector<MobDrop>> drops;
    std::optional<int> replace_rate;
    std::optional<Names> replace_what;
    std::optional<std::string> replace_with;
    std::optional<double> replace_offset;
    std::optional<bool> docile_by_day;

    // State, which starts from the class defaults.

    std::optional<bool> physical;
    /// 0 makes activation draw one from `hp_min` to `hp_max`.
    std::optional<double> health;
    std::optional<double> old_health;
    /// The height of the last moment on the ground, for fall damage.
    std::optional<double> old_y;
    /// Seconds since the last logic pass; while attacking, the attack timer.
    std::optional<double> timer;
    std::optional<double> node_timer;
    std::optional<double> env_damage_timer;
    /// Seconds during which its behaviour is suspended.
    std::optional<double> pause_timer;
    std::optional<double> runaway_timer;
    std::optional<double> dogshoot_count;
    std::optional<bool> tamed, child, horny;
    std::optional<double> hornytimer;
    /// While true, activation dresses it in `gotten_texture` and `gotten_mesh`.
    std::optional<bool> gotten;
    /// As the world damage last saw it.
    std::optional<double> time_of_day;
    std::optional<bool> facing_fence;
    std::optional<int> jump_count;
    /// Feedings left before it is ready to mate.
    std::optional<int> breed_countdown;
    /// "stand", "walk", "runaway", "attack", "flop" or "die".
    std::optional<std::string> state;
    /// The adult look chosen once for this mob.
    std::optional<TextureSet> base_texture;
    std::optional<std::string> base_mesh;
    std::optional<Vec3> base_size;
    std::optional<Box> base_colbox, base_selbox;
    /// The look that it shows.
    std::optional<TextureSet> textures;
    /// The yaw that it turns to, over `delay` more steps.
    std::optional<double> target_yaw;
    std::optional<int> delay;
    std::optional<PathRecord> path;
    /// A wild mob may be removed when its area unloads, unless this is false.
    std::optional<bool> remove_ok;
    std::optional<bool> on_spawn_run;
    std::optional<bool> static_save;
    std::optional<bool> at_cliff;
    std::optional<bool> disable_falling;
    std::optional<std::string> infotext;
    std::optional<CauseOfDeath> cause_of_death;
    /// Whether an exploding mob's fuse burns, and the time of its blinking.
    std::optional<bool> v_start;
    std::optional<double> blinktimer;
    /// The level of a protection rune: 1 or 2. The saved name is "protected".
    std::optional<int> protection;
    /// What the optional mob interface keeps of it.
    std::optional<Value> serialized_cmi_components;
    /// Feedings since the last completed round of them.
    std::optional<int> food;

    // Riding, set by the mob's own package.

    /// Degrees; a y of 90 means that the model faces sideways.
    std::optional<Vec3> player_rotation;
    std::optional<Vec3> driver_attach_at, driver_eye_offset;
    /// The rider's visual size, x and y.
    std::optional<Vec3> driver_scale;
    /// The signed forward speed, and the one applied in the last step.
    std::optional<double> v, v2;
    /// Speed gained a second of the forward or reverse key; also the most of a flyer's climb.
    std::optional<double> accel;
    std::optional<double> max_speed_forward, max_speed_reverse;
    /// The left and right keys turn it, in place of the rider's look.
    std::optional<bool> alt_turn;
    /// Seconds in lava since it last hurt.
    std::optional<double> lava_counter;
    /// 2 or 3: it swims on liquids; otherwise it wades through them at a quarter speed.
    std::optional<int> terrain_type;

    bool operator==(const MobFields&) const = default;
};

/// Calls `visit(name, member)` for every field of the record, in a fixed order. Both records may be const.
template <class Record, class Visit>
void visit_fields(Record& r, Visit&& visit) {
    visit("type", r.type);
    visit("attack_type", r.attack_type);
    visit("passive", r.passive);
    visit("owner", r.owner);
    visit("order", r.order);
    visit("hp_min", r.hp_min);
    visit("hp_max", r.hp_max);
    visit("armor", r.armor);
    visit("collisionbox", r.collisionbox);
    visit("selectionbox", r.selectionbox);
    visit("visual", r.visual);
    visit("visual_size", r.visual_size);
    visit("mesh", r.mesh);
    visit("texture_list", r.texture_list);
    visit("child_texture", r.child_texture);
    visit("gotten_texture", r.gotten_texture);
    visit("gotten_mesh", r.gotten_mesh);
    visit("nametag", r.nametag);
    visit("texture_mods", r.texture_mods);
    visit("glow", r.glow);
    visit("makes_footstep_sound", r.makes_footstep_sound);
    visit("damage_texture_modifier", r.damage_texture_modifier);
    visit("stepheight", r.stepheight);
    visit("rotate", r.rotate);
    visit("drawtype", r.drawtype);
    visit("animation", r.animation);
    visit("sounds", r.sounds);
    visit("blood_amount", r.blood_amount);
    visit("blood_texture", r.blood_texture);
    visit("walk_velocity", r.walk_velocity);
    visit("run_velocity", r.run_velocity);
    visit("walk_chance", r.walk_chance);
    visit("stand_chance", r.stand_chance);
    visit("randomly_turn", r.randomly_turn);
    visit("jump", r.jump);
    visit("jump_height", r.jump_height);
    visit("can_leap", r.can_leap);
    visit("fly", r.fly);
    visit("fly_in", r.fly_in);
    visit("keep_flying", r.keep_flying);
    visit("floats", r.floats);
    visit("fall_speed", r.fall_speed);
    visit("fall_damage", r.fall_damage);
    visit("fear_height", r.fear_height);
    visit("pushable", r.pushable);
    visit("stay_near", r.stay_near);
    visit("view_range", r.view_range);
    visit("pathfinding", r.pathfinding);
    visit("lifetimer", r.lifetimer);
    visit("light_damage", r.light_damage);
    visit("light_damage_min", r.light_damage_min);
    visit("light_damage_max", r.light_damage_max);
    visit("water_damage", r.water_damage);
    visit("lava_damage", r.lava_damage);
    visit("fire_damage", r.fire_damage);
    visit("air_damage", r.air_damage);
    visit("suffocation", r.suffocation);
    visit("immune_to", r.immune_to);
    visit("knock_back", r.knock_back);
    visit("damage", r.damage);
    visit("damage_group", r.damage_group);
    visit("reach", r.reach);
    visit("attack_chance", r.attack_chance);
    visit("attack_monsters", r.attack_monsters);
    visit("attack_animals", r.attack_animals);
    visit("attack_players", r.attack_players);
    visit("attack_npcs", r.attack_npcs);
    visit("specific_attack", r.specific_attack);
    visit("group_attack", r.group_attack);
    visit("group_helper", r.group_helper);
    visit("owner_loyal", r.owner_loyal);
    visit("runaway", r.runaway);
    visit("runaway_from", r.runaway_from);
    visit("ignore_invisibility", r.ignore_invisibility);
    visit("arrow", r.arrow);
    visit("shoot_interval", r.shoot_interval);
    visit("shoot_offset", r.shoot_offset);
    visit("dogshoot_switch", r.dogshoot_switch);
    visit("dogshoot_count_max", r.dogshoot_count_max);
    visit("dogshoot_count2_max", r.dogshoot_count2_max);
    visit("explosion_radius", r.explosion_radius);
    visit("explosion_damage_radius", r.explosion_damage_radius);
    visit("explosion_timer", r.explosion_timer);
    visit("allow_fuse_reset", r.allow_fuse_reset);
    visit("stop_to_explode", r.stop_to_explode);
    visit("double_melee_attack", r.double_melee_attack);
    visit("follow", r.follow);
    visit("drops", r.drops);
    visit("replace_rate", r.replace_rate);
    visit("replace_what", r.replace_what);
    visit("replace_with", r.replace_with);
    visit("replace_offset", r.replace_offset);
    visit("docile_by_day", r.docile_by_day);
    visit("physical", r.physical);
    visit("health", r.health);
    visit("old_health", r.old_health);
    visit("old_y", r.old_y);
    visit("timer", r.timer);
    visit("node_timer", r.node_timer);
    visit("env_damage_timer", r.env_damage_timer);
    visit("pause_timer", r.pause_timer);
    visit("runaway_timer", r.runaway_timer);
    visit("dogshoot_count", r.dogshoot_count);
    visit("tamed", r.tamed);
    visit("child", r.child);
    visit("horny", r.horny);
    visit("hornytimer", r.hornytimer);
    visit("gotten", r.gotten);
    visit("time_of_day", r.time_of_day);
    visit("facing_fence", r.facing_fence);
    visit("jump_count", r.jump_count);
    visit("_breed_countdown", r.breed_countdown);
    visit("state", r.state);
    visit("base_texture", r.base_texture);
    visit("base_mesh", r.base_mesh);
    visit("base_size", r.base_size);
    visit("base_colbox", r.base_colbox);
    visit("base_selbox", r.base_selbox);
    visit("textures", r.textures);
    visit("target_yaw", r.target_yaw);
    visit("delay", r.delay);
    visit("path", r.path);
    visit("remove_ok", r.remove_ok);
    visit("on_spawn_run", r.on_spawn_run);
    visit("static_save", r.static_save);
    visit("at_cliff", r.at_cliff);
    visit("disable_falling", r.disable_falling);
    visit("infotext", r.infotext);
    visit("cause_of_death", r.cause_of_death);
    visit("v_start", r.v_start);
    visit("blinktimer", r.blinktimer);
    visit("protected", r.protection);
    visit("serialized_cmi_components", r.serialized_cmi_components);
    visit("food", r.food);
    visit("player_rotation", r.player_rotation);
    visit("driver_attach_at", r.driver_attach_at);
    visit("driver_eye_offset", r.driver_eye_offset);
    visit("driver_scale", r.driver_scale);
    visit("v", r.v);
    visit("v2", r.v2);
    visit("accel", r.accel);
    visit("max_speed_forward", r.max_speed_forward);
    visit("max_speed_reverse", r.max_speed_reverse);
    visit("alt_turn", r.alt_turn);
    visit("lava_counter", r.lava_counter);
    visit("terrain_type", r.terrain_type);
}

/// The fields that are set, by name, as entries of the map that `out` is writing. Entries of `kept` whose
/// names are no field follow them.
void write_fields(ValueWriter& out, const MobFields& fields, const Value& kept = {});
/// Sets each field that the map names, when its value reads as the field's type; the rest stay. Entries that
/// name no field go to `unknown`, if given, so that they can be saved again.
void decode_fields(const Value& map, MobFields& fields, Value* unknown = nullptr);

/// The class defaults of the framework: what a mob reads when neither it nor its definition has a value.
MobFields class_defaults();

}  // namespace tessalune::mobs
