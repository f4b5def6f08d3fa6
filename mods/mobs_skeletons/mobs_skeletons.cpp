/*
 * Registers three skeletons with the mob framework: a sword fighter and two archers, all copied
 * from one common definition and then given their own weapon, looks and sounds. The constructor
 * does all the work, in the order arrow, mobs, spawning with eggs and aliases. After that the
 * framework drives everything through the callbacks handed over here. On each activation a mob
 * gets its own light_damage, worked out from its present health, which do_env_damage then takes
 * off while the light is within bounds.
 */
#include "mods/mobs_skeletons/mobs_skeletons.h"

#include "engine/objects/player.h"
#include "mods/default/default.h"
#include "mods/mobs/arrows.h"

namespace tessalune::mobs_skeletons {
namespace {

using mobs::AnimationTable;
using mobs::MobDef;

/// Game seconds to a real one, unless the world says otherwise.
constexpr double default_time_speed = 72;
/// Light kills a skeleton within this much game time.
constexpr double crumbling_seconds = 300;
constexpr double seconds_a_day = 86400;
constexpr double visual_scale = 2.7;
/// One in so many nodes of earth or stone under air is tried every 30 seconds.
constexpr double spawn_chance = 7000;
/// The most of one kind within the framework's count radius.
constexpr int most_around = 2;
/// Nodes a second, and what a hit takes.
constexpr double arrow_speed = 35;
constexpr double arrow_damage = 6;

// The sword fighter alone gets a "punch" clip. Walk and run share frames 40 to 60 and differ in
// speed. Having a "die" clip makes MobClass::die keep the body until the clip ends; no die_speed
// is set, so that takes 10 frames at the default 15, about 0.67 seconds.
AnimationTable clips(bool punches) {
    AnimationTable table = {
        .clips = {{"stand", {0, 40, 15}},
                  {"walk", {40, 60, 15}},
                  {"run", {40, 60, 30}},
                  {"shoot", {70, 90, 15}},
                  {"die", {160, 170, 15, false}}},
    };
    if (punches) {
        table.clips["punch"] = {110, 130, 25};
    }
    return table;
}

}  // namespace

// mobs_ is bound before the body runs, as the three registrations go through it.
MobsSkeletons::MobsSkeletons(const Services& services)
    : Package(services), mobs_(packages.get<mobs::Mobs>()) {
    register_arrow();
    register_skeletons();
    register_spawning();
    // The load message is written when no level is set or the level is one of these three; any
    // other level leaves it out.
    const std::optional<std::string> level = settings.text("debug_log_level");
    if (!level || *level == "action" || *level == "info" || *level == "verbose") {
        log.action("[Mod] Mobs Skeletons [v{}] loaded.", version);
    }
}

// With the default speed of 72, a day lasts 1200 real seconds and the five game minutes about
// 4.17, so a skeleton with 20 health loses 4.8 a second and falls at the fifth pass. The result is
// fixed for the health at the time of the call and does not follow later wounds.
double MobsSkeletons::fn_DamagePerSecond(const mobs::MobClass& mob) const {
    double speed = settings.number("i_timeSpeed", default_time_speed);
    // A speed of 0 would make the time endless and the damage nothing, so it counts as 1: 300 real
    // seconds, or 0.1 a second for 30 health.
    if (speed == 0) {
        speed = 1;
    }
    // A day lasts 86400 / speed real seconds, so five game minutes last 300 / speed of them.
    const double crumbling = seconds_a_day / speed * crumbling_seconds / seconds_a_day;
    return mob.health_value() / crumbling;
}

// Players and mobs are hit by the same function, while a node merely ends the flight.
void MobsSkeletons::register_arrow() {
    const auto hit = [](mobs::Arrow& arrow, Object& target) {
        // The time given for the punch equals full_punch_interval, so the blow lands at full
        // strength and takes arrow_damage before any armor.
        target.punch(arrow, 1.0, {.full_punch_interval = 1.0, .damage_groups = {{"fleshy", arrow_damage}}},
                     direction(arrow.position(), target.position()));
    };
    mobs_.register_arrow("mobs_skeletons:arrow",
                         {
                             .visual = Visual::sprite,
                             .visual_size = {1, 1, 1},
                             .textures = {"mobs_skeletons_arrow.png"},
                             .velocity = arrow_speed,
                             .hit_player = hit,
                             .hit_mob = hit,
                             .hit_node = [](mobs::Arrow& arrow, Pos, const std::string&) { arrow.remove(); },
                             .drop = false,
                         });
}

// The on_spawn callback keeps a pointer to this package, which must therefore outlive the mobs
// registered here.
void MobsSkeletons::register_skeletons() {
    // The bounds of harmful light follow from this: with 14, light from 7 (14 / 2) up to 15 (14 +
    // 1, full sunlight) hurts.
    const int light_max = default_::LIGHT_MAX;
    // What the three kinds share. Some values work together with the framework: pathfinding at 1
    // keeps them out of make_way, which asks for 2; a stepheight above 0.5 with a low jump_height
    // gives their path search a jump of one node; fear_height bounds both the drops on a path and
    // the look over a cliff. Lava's 9999 kills in one pass and, being hot, cooks the bones if a
    // recipe exists.
    const MobDef common = {
        {
            .type = "monster",
            .hp_min = player_hp_max - 10.0,
            .hp_max = player_hp_max + 10.0,
            .collisionbox = Box{-0.3, 0.0, -0.3, 0.3, 1.7, 0.3},
            .selectionbox = Box{-0.3, 0.0, -0.3, 0.3, 1.7, 0.3},
            .visual = Visual::mesh,
            .visual_size = Vec3{visual_scale, visual_scale, visual_scale},
            .makes_footstep_sound = true,
            .stepheight = 1.1,
            .blood_amount = 0,
            .walk_velocity = 4,
            .run_velocity = 5.2,
            .walk_chance = 50,
            .stand_chance = 50,
            .jump = true,
            .jump_height = 1.1,
            // They sink.
            .floats = 0,
            // They take no harm from a fall.
            .fall_damage = 0,
            .fear_height = 6,
            .pushable = true,
            .view_range = 16,
            .pathfinding = 1,
            // Replaced at each activation by what kills it in five game minutes.
            .light_damage = 1,
            .light_damage_min = light_max / 2,
            .light_damage_max = light_max + 1,
            .lava_damage = 9999,
            .suffocation = 0,
            .knock_back = true,
            .reach = 4,
            .attack_chance = 1,
            .attack_animals = true,
            .attack_players = true,
            .attack_npcs = true,
            .group_attack = true,
            .drops = std::vector<mobs::MobDrop>{{"bonemeal:bone", 3, 1, 2}},
        },
        {
            .on_spawn =
                [this](mobs::MobClass& mob) {
                    // Written to the mob's own fields, so the shared definition keeps its 1. A
                    // skeleton that wakes with 10 health gets 2.4 where one with 20 gets 4.8, and
                    // both last equally long.
                    mob.own.light_damage = fn_DamagePerSecond(mob);
                    // Again at every activation, from the health that it has then.
                    return false;
                },
        },
    };

    struct Kind {
        std::string_view name, description;
        bool shoots;
        mobs::TextureSet textures;
        std::string_view mesh;
    };
    const Kind kinds[] = {
        {"mobs_skeletons:skeleton",
         "Skeleton",
         false,
         {"default_tool_steelsword.png", "mobs_skeletons_skeleton.png"},
         "mobs_skeletons_skeleton.b3d"},
        {"mobs_skeletons:skeleton_archer",
         "Skeleton Archer",
         true,
         {"mobs_skeleton_bow.png", "mobs_skeletons_skeleton_archer.png"},
         "mobs_skeletons_skeleton_archer.b3d"},
        {"mobs_skeletons:skeleton_archer_dark",
         "Dark Skeleton Archer",
         true,
         {"mobs_skeleton_bow.png", "mobs_skeletons_skeleton_archer_dark.png",
          "mobs_skeletons_skeleton_archer_dark_overlay.png"},
         "mobs_skeletons_skeleton_archer_dark.b3d"},
    };
    for (const Kind& kind : kinds) {
        // A fresh copy for each kind, since the changes below must not leak into the next one.
        MobDef def = common;
        def.attack_type = kind.shoots ? "shoot" : "dogfight";
        // An archer's 2 is not what its arrows take: the arrow's hit function uses arrow_damage.
        def.damage = kind.shoots ? 2 : 7;
        def.texture_list = mobs::TextureSets{kind.textures};
        def.mesh = std::string(kind.mesh);
        def.animation = clips(!kind.shoots);
        // Must be filled before the branches below, which reach into it to add the attack sound.
        def.sounds = mobs::MobSounds{
            .random = "mobs_skeletons_skeleton_random",
            .damage = "mobs_skeletons_skeleton_hurt",
            .death = "mobs_skeletons_skeleton_death",
        };
        if (kind.shoots) {
            def.arrow = "mobs_skeletons:arrow";
            def.shoot_interval = 1.5;
            def.shoot_offset = 1.0;
            def.sounds->shoot_attack = "mobs_skeletons_shoot";
        } else {
            def.sounds->attack = "mobs_skeletons_slash_attack";
        }
        // def is moved away here and must not be read afterwards.
        mobs_.register_mob(std::string(kind.name), std::move(def));
    }
}

// One list feeds both the spawning rules and the eggs, so its names must match those given to
// register_mob.
void MobsSkeletons::register_spawning() {
    const std::pair<std::string_view, std::string> eggs[] = {
        {"mobs_skeletons:skeleton", translate("Skeleton")},
        {"mobs_skeletons:skeleton_archer", translate("Skeleton Archer")},
        {"mobs_skeletons:skeleton_archer_dark", translate("Dark Skeleton Archer")},
    };
    for (const auto& [name, description] : eggs) {
        // The heights span the whole map from bottom to top, so only the nodes, the air beside
        // them and the framework's own checks narrow the places.
        mobs_.spawn({
            .name = std::string(name),
            .nodes = {"group:crumbly", "group:cracky"},
            .neighbors = {"air"},
            .chance = spawn_chance,
            .active_object_count = most_around,
            .min_height = -31000,
            .max_height = 31000,
        });
    }
    for (const auto& [name, description] : eggs) {
        mobs_.register_egg(std::string(name), description, "default_grass.png");
    }
    // Mobs stored under the names on the left wake as the kinds on the right. Note the changed
    // word order of the dark archer.
    mobs_.alias_mob("mobs:skeleton", "mobs_skeletons:skeleton");
    mobs_.alias_mob("mobs:skeleton_archer", "mobs_skeletons:skeleton_archer");
    mobs_.alias_mob("mobs:dark_skeleton_archer", "mobs_skeletons:skeleton_archer_dark");
}

}  // namespace tessalune::mobs_skeletons
