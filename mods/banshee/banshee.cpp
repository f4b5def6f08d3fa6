// The banshee's entry: her kind, her spawn rules and egg, and the glowgun with its goo.
#include "mods/banshee/banshee.h"

namespace tessalune::banshee {
namespace {

constexpr double max_hp = 20;
/// Nodes.
constexpr double view_range = 32;
/// Seconds unloaded after which a wild one is gone.
constexpr double timeout = 1200;
/// Seconds of breath.
constexpr double lung_capacity = 40;
/// Nodes a second.
constexpr double max_speed = 6;
constexpr int glow = 6;
constexpr double sound_gain = 0.5;
/// Nodes.
constexpr double sound_distance = 16;

/// The spawn rules are tried this often, in seconds.
constexpr double spawn_interval = 16;
/// Darkness, as node light.
constexpr int most_spawn_light = 4;

struct SpawnGroup {
    int chance;
    int group;
};
/// A single, a double and a triple: the first alone, then as many more beside it.
constexpr SpawnGroup spawn_groups[] = {{8, 1}, {16, 2}, {16, 3}};

gantrell::KitSound voice(const char* name) {
    return {name, sound_gain, {}, {}, sound_distance};
}

}  // namespace

Banshee::Banshee(const Services& services) : Package(services), layer(packages.get<brannock::Brannock>()) {
    register_banshee();
    register_glowgun();
    register_spawning();
}

void Banshee::register_banshee() {
    ObjectProperties body{
        .physical = false,
        .collide_with_objects = false,
        .collision_box = {{-0.3, 0, -0.3}, {0.3, 1.7, 0.3}},
        .visual = Visual::mesh,
        .mesh = "banshee_banshee.b3d",
        .textures = {"banshee_banshee.png"},
        .visual_size = {1, 1, 1},
        .glow = glow,
        .makes_footstep_sound = false,
        .static_save = true,
    };
    layer.register_creature<Wraith>(
        std::string(banshee_name),
        {.properties = std::move(body),
         .kind = Mob::Kind::monster,
         .logic = [](gantrell::KitEntity& self) { banshee_logic(static_cast<Wraith&>(self)); },
         // She flies by her behaviours alone: no gravity, friction or buoyancy.
         .physics = gantrell::no_physics,
         .view_range = view_range,
         .max_hp = max_hp,
         .armor_groups = {{"fleshy", 100}},
         .timeout = timeout,
         .lung_capacity = lung_capacity,
         .max_speed = max_speed,
         .animation = {{"idle", {{{1, 20}, 5, 0.3, true}}},
                       {"punch", {{{30, 45}, 20, 0.3, false}}},
                       {"spin", {{{55, 75}, 25, 0.3, true}}}},
         .sounds = {{"random", {voice("banshee_random")}},
                    {"hurt", {voice("banshee_hurt")}},
                    {"death", {voice("banshee_death")}}}},
        {.drops = {{.name = "default:mese_crystal_fragment", .chance = 1, .min = 3, .max = 6},
                   {.name = std::string(glowgun), .chance = 5, .min = 1, .max = 1}},
         // Without gravity she stands still in the air at will, which the fall test would take for a
         // landing after a fall: she takes no harm from falling.
         .fall_damage = false,
         .max_fall = 0});
    layer.register_spawn_egg(std::string(banshee_name), "89db52", "66a43d");
}

void Banshee::register_glowgun() {
    content.register_item(std::string(glowgun),
                          {.description = "Glowgun",
                           .inventory_image = "banshee_glowgun.png",
                           .wield_scale = {1, 1, 2},
                           .stack_max = 1,
                           .on_use = [this](ItemStack& gun, Actor& user, const PointedThing& /*pointed*/) {
                               fire(gun, user);
                           }});
    objects.register_entity<GlowAmmo>(std::string(glow_ammo), std::cref(static_cast<const Services&>(*this)));
}

void Banshee::register_spawning() {
    for (const auto& [chance, group] : spawn_groups) {
        layer.register_spawn(
            {.name = std::string(banshee_name),
             .nodes = {"default:snow", "default:dirt_with_coniferous_litter", "default:dirt_with_snow"},
             .min_light = 0,
             .max_light = most_spawn_light,
             .group = group,
             .biomes = {"taiga", "coniferous_forest"}},
            spawn_interval, chance);
    }
}

void Banshee::fire(ItemStack& gun, Actor& user) {
    const std::int64_t now = clock.wall_seconds();
    auto last_shot = static_cast<std::int64_t>(gun.meta.get_number("timestamp"));
    if (last_shot == 0) {
        last_shot = now;
        gun.meta.set_int("timestamp", now);
    }
    // A shot stored in the future belongs to a clock that has since been set back.
    if (now - last_shot <= 1 && last_shot <= now) {
        return;
    }
    const ObjectRef ammo = objects.add_entity(glow_ammo, user.position().offset(0, 1, 0));
    auto* goo = ammo.as<GlowAmmo>();
    if (!goo) {
        return;
    }
    goo->shooter = user.player_name();
    goo->set_velocity(user.look_dir() * 64);
    gun.meta.set_int("timestamp", now);
}

}  // namespace tessalune::banshee
