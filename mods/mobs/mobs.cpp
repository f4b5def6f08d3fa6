/*
 * Turns settings and mob definitions into the framework's shared state and holds the helpers that
 * mobs call while they run. Settings are read once, in the constructor, and stay fixed;
 * `store_mob` then fills in each definition and keeps it in a map whose elements the registered
 * entities refer to. The remaining methods read that state to judge nodes, players and item names,
 * or act on the world through particles and punches. Yaw here follows the convention of the
 * movement code: a yaw `a` faces (-sin a, cos a) in x and z.
 */
#include "mods/mobs/mobs.h"

#include <cmath>
#include <numbers>

namespace tessalune::mobs {
namespace {

// Used for a definition without a collision box. It is only 0.5 high, so `store_mob` raises its
// top from 0.25 to -0.25 + 0.99 = 0.74.
constexpr Box default_box = {-0.25, -0.25, -0.25, 0.25, 0.25, 0.25};
/// A box lower than this is raised to `raised_box_height`, so that a mob never sinks into a node's top.
constexpr double least_box_height = 1.01;
constexpr double raised_box_height = 0.99;

// The fallbacks here repeat the initialisers of `MobSettings`, so a changed default has to be
// changed in both places.
MobSettings read_settings(const Settings& settings) {
    return {
        .creative_mode = settings.flag("creative_mode", false),
        .enable_damage = settings.flag("enable_damage", false),
        .mobs_spawn = settings.flag("mobs_spawn", true),
        .only_peaceful_mobs = settings.flag("only_peaceful_mobs", false),
        .mobs_disable_blood = settings.flag("mobs_disable_blood", false),
        .mobs_drop_items = settings.flag("mobs_drop_items", true),
        .mobs_griefing = settings.flag("mobs_griefing", true),
        .mobs_spawn_protected = settings.flag("mobs_spawn_protected", true),
        .mobs_spawn_monster_protected = settings.flag("mobs_spawn_monster_protected", true),
        .remove_far_mobs = settings.flag("remove_far_mobs", true),
        .mob_area_spawn = settings.flag("mob_area_spawn", false),
        .mob_difficulty = settings.number("mob_difficulty", 1),
        .max_objects_per_block = settings.integer("max_objects_per_block", 99),
        .mob_nospawn_range = settings.number("mob_nospawn_range", 12),
        .mob_active_limit = settings.integer("mob_active_limit", 0),
        .mob_chance_multiplier = settings.number("mob_chance_multiplier", 1),
        .enable_peaceful_player = settings.flag("enable_peaceful_player", false),
        .mob_smooth_rotate = settings.flag("mob_smooth_rotate", true),
        .active_block_range = settings.integer("active_block_range", 4),
    };
}

// The alias counts only if its target is a registered node, because `node_ok` later looks the name
// up and needs a definition to return.
std::string mapgen_dirt(const Content& content) {
    const auto target = content.aliases().find("mapgen_dirt");
    return target != content.aliases().end() && content.find_node(target->second) ? target->second
                                                                                  : "default:dirt";
}

}  // namespace

Mobs::Mobs(const Services& services)
    : Package(services),
      config(read_settings(settings)),
      air(content.node("air")),
      fallback_node(mapgen_dirt(content)),
      invis(packages.find<Invisibility>()),
      cmi(packages.find<MobInterface>()),
      pathfinder(packages.find<PathFinder>()),
      toolranks(packages.find<ToolRanks>()) {
    privileges.register_privilege(
        "peaceful_player", {
                               .description = translate("Prevents Mobs Vantrel mobs from attacking player"),
                               .give_to_singleplayer = false,
                               .give_to_admin = false,
                           });
    // `config` is constant, so the choice is made once and the handler is added only in peaceful
    // mode. It captures `this`, so the framework must live as long as players can join.
    if (config.only_peaceful_mobs) {
        players.on_join.add([this](Player& player) {
            player.send_chat(translate("** Peaceful Mode Active - No Monsters Will Spawn"));
        });
    }
    register_crafts();
    register_reset_stick();
    register_riding();
    // Standard output carries the driver's answers.
    log.action("[MOD] Mobs Vantrel loaded");
}

// Entities hold a reference to the returned definition. A `std::map` keeps its elements in place,
// so later registrations leave that reference valid; registering the same name again overwrites
// the definition behind it.
MobDef& Mobs::store_mob(const std::string& name, MobDef def) {
    spawning_mobs[name] = {};
    Box box = def.collisionbox.value_or(default_box);
    if (box.max.y - box.min.y < least_box_height) {
        box.max.y = box.min.y + raised_box_height;
    }
    def.collisionbox = box;
    // Taken after the height is corrected, so a mob without a selection box of its own is selected
    // by the box it collides with.
    def.selectionbox = def.selectionbox.value_or(box);
    // Difficulty scales the fallback too, and the lower bound is applied last. With a difficulty
    // of 0.1, an unset `hp_min` gives 5 * 0.1 = 0.5 and is lifted to 1, so no mob starts without
    // health.
    const auto scaled = [&](std::optional<double> number, double fallback, double least) {
        return std::max(least, number.value_or(fallback) * config.mob_difficulty);
    };
    def.hp_min = scaled(def.hp_min, 5, 1);
    def.hp_max = scaled(def.hp_max, 10, 1);
    def.damage = scaled(def.damage, 0, 0);
    // Definitions give degrees, while all later arithmetic on yaw expects radians: 90 becomes
    // about 1.571.
    def.rotate = def.rotate.value_or(0) * std::numbers::pi / 180;
    def.texture_mods = def.texture_mods.value_or("");
    if (!def.attack_monsters) {
        def.attack_monsters = def.attacks_monsters;
    }
    if (!def.dogshoot_count2_max) {
        def.dogshoot_count2_max = def.dogshoot_count_max;
    }
    def.randomly_turn = def.randomly_turn.value_or(true);
    // The rest of the definition's entries are fields already, under their own names.
    auto [stored, inserted] = registered_mobs_.insert_or_assign(name, std::move(def));
    return stored->second;
}

const MobDef* Mobs::find_mob(std::string_view name) const {
    const auto found = registered_mobs_.find(name);
    return found == registered_mobs_.end() ? nullptr : &found->second;
}

bool Mobs::is_creative(std::string_view player_name) const {
    return config.creative_mode || privileges.has(player_name, "creative");
}

// Without the invisibility package `invis` is null and every player counts as visible.
bool Mobs::is_invisible(const MobClass& mob, std::string_view player_name) const {
    return invis && invis->is_invisible(player_name) && !mob.value(&MobFields::ignore_invisibility);
}

// Water, lava and fire matter only to a mob that takes damage from them, but a node with
// `damage_per_second` is dangerous to every mob, even one whose matching damage is 0.
bool Mobs::is_node_dangerous(const MobClass& mob, const NodeDef& node) const {
    return (mob.value(&MobFields::water_damage) > 0 && node.group("water") != 0) ||
           (mob.value(&MobFields::lava_damage) > 0 && node.group("lava") != 0) ||
           (mob.value(&MobFields::fire_damage) > 0 && node.group("fire") != 0) || node.damage_per_second > 0;
}

// The result is a reference, possibly to the caller's own fallback, which must then outlive its
// use.
const NodeDef& Mobs::node_ok(Pos pos, const NodeDef* fallback) const {
    const Node node = world.node(pos);
    if (!node.is_ignore() && node.def().known) {
        return node.def();
    }
    return fallback ? *fallback : content.node(fallback_node);
}

void Mobs::remove_mob(MobClass& mob, bool /*counted*/) {
    // Every mob that was counted in is counted out as it goes, however it goes, so that the count stays
    // the number of mobs in the world.
    mob.remove();
}

void Mobs::effect(Vec3 pos, int amount, const std::string& texture, std::optional<double> min_size,
                  std::optional<double> max_size, std::optional<double> radius, std::optional<double> gravity,
                  int glow, std::optional<bool> fall) {
    const double r = radius.value_or(2);
    // The lower bound of the vertical speed, with r as the upper one. For a radius of 2, an unset
    // `fall` gives -2 to 2, true gives 0 to 2, and false gives exactly 2, so all particles rise.
    const double lowest = !fall ? -r : *fall ? 0 : r;
    effects.add_particles({
        .amount = amount,
        .time = 0.25,
        .pos = pos,
        .velocity = {{-r, lowest, -r}, {r, r, r}},
        .acceleration = Vec3{0, gravity.value_or(-10), 0},
        .lifetime = {0.1, 1},
        .size = {min_size.value_or(0.5), max_size.value_or(1)},
        .glow = glow,
        .texture = texture,
    });
}

void Mobs::entity_physics(Vec3 pos, double radius) {
    const double reach = 2 * radius;
    for (const ObjectRef& ref : objects.in_radius(pos, reach)) {
        // A punch can remove objects, so each reference is tested when its turn comes.
        if (!ref) {
            continue;
        }
        // Held to at least 1 so that an object at the very centre causes no division by zero.
        const double d = std::max(1.0, distance(pos, ref->position()));
        // With a radius of 3 the reach is 6: at a distance of 5 the damage is floor(0.8 * 6) = 4,
        // and within a distance of 1 it is 24.
        const double damage = std::floor((4 / d) * reach);
        Object& object = *ref;
        object.punch(object, 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", damage}}},
                     direction(pos, object.position()));
    }
}

// A plain entry must match the whole name. An entry such as "group:water" matches any name whose
// water group is not 0. An empty list matches nothing.
bool Mobs::check_for(std::string_view name, const Names& where) const {
    for (const std::string& entry : where) {
        if (entry == name) {
            return true;
        }
        if (entry.starts_with(Content::group_prefix) &&
            content.group(name, std::string_view(entry).substr(Content::group_prefix.size())) != 0) {
            return true;
        }
    }
    return false;
}

double get_distance(std::optional<Vec3> a, std::optional<Vec3> b) {
    return a && b ? distance(*a, *b) : 50;
}

double yaw_to_pos(MobClass& mob, Vec3 target, double offset) {
    const Vec3 pos = mob.position();
    const double dx = target.x - pos.x;
    const double dz = target.z - pos.z;
    // Kept when the target is straight above, below or at the mob, where no horizontal direction
    // exists.
    double yaw = std::numbers::pi / 2;
    if (dx != 0 || dz != 0) {
        // The angle at which (-sin a, cos a) points along (dx, dz), in [0, 2 pi).
        yaw = std::atan2(-dx, dz);
        // For a target due +x, `atan2(-1, 0)` is -pi/2, which becomes 3 pi/2.
        if (yaw < 0) {
            yaw += 2 * std::numbers::pi;
        }
    }
    // `rotate` is subtracted here because `MobClass::set_velocity` adds it back to find the
    // heading.
    const double turn = yaw + offset - mob.value(&MobFields::rotate);
    // A zero offset passes no delay, so the mob faces the target at once and a velocity set next
    // already uses the new yaw.
    return mob.set_yaw(turn, offset == 0 ? std::optional<int>() : round_to_int(offset));
}

}  // namespace tessalune::mobs
