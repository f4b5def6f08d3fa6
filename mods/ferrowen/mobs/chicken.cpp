/*
 * Describes the chicken as data only: its looks, sounds, drops and limits are set here, while its
 * behaviour comes from the shared poultry stack and a layer class given the egg to lay.
 */
#include "mods/ferrowen/mobs/farm.h"
#include "mods/ferrowen/mobs/mobs.h"

namespace tessalune::ferrowen {
namespace {

constexpr double delay = 0.25;
// Used as a template argument below, so it has to be a constant known at compile time.
constexpr std::string_view egg = "ferrowen:chicken_egg";

}  // namespace

void register_chicken(Ferrowen& package) {
    // Walking and running share frames 41 to 59; the run plays them at 45 instead of 30, one and a
    // half times as fast.
    pollimar::MobDef def = {
        .max_health = 5,
        .armor_groups = {{"fleshy", 150}},
        .damage = 0,
        .speed = 4,
        .turn_rate = 7,
        .tracking_range = 4,
        .despawn_after = 1500,
        .stepheight = 1.1,
        .max_fall = 8,
        .hitbox = {0.15, 0.3},
        .mesh = "ferrowen_chicken.b3d",
        .visual_size = {7, 7, 7},
        .animations = {{"stand", clip(1, 39, 20)},
                       {"walk", clip(41, 59, 30)},
                       {"run", clip(41, 59, 45)},
                       {"eat", clip(61, 89, 45)},
                       {"fall", clip(91, 99, 70)}},
        .makes_footstep_sound = true,
        .sounds = {{"random", sound("ferrowen_chicken_idle", 0.5)},
                   {"hurt", sound("ferrowen_chicken_hurt", 0.5)},
                   {"death", sound("ferrowen_chicken_death", 0.5)}},
        .drops = {{"ferrowen:poultry_raw", 1, 3, 1}, {"ferrowen:feather", 1, 3, 2}},
        .utility_stack = poultry_stack(package, delay),
    };
    AnimalDef animal = {
        .male_textures = {"ferrowen_rooster_1.png", "ferrowen_rooster_2.png", "ferrowen_rooster_3.png"},
        .female_textures = {"ferrowen_chicken_1.png", "ferrowen_chicken_2.png", "ferrowen_chicken_3.png"},
        .child_textures = {"ferrowen_chicken_child.png"},
        .head_data =
            HeadData{.offset = {0, 0.45, 0}, .pitch_correction = 40, .pivot_h = 0.25, .pivot_v = 0.55},
        .flee_puncher = true,
        .catch_with_net = true,
        .catch_with_lasso = true,
        .move_chance = 2,
        .idle_time = 1,
    };
    // The returned reference is needed because def has been moved from, and the seeds must go into
    // the definition that is in use.
    pollimar::MobDef& stored =
        package.register_animal<Layer<egg>>("ferrowen:chicken", std::move(def), std::move(animal));
    fill_food_on_load(package, stored, is_bird_seed);
    package.framework.spawning.register_spawn_egg("ferrowen:chicken", "c6c6c6", "d22222");
}

}  // namespace tessalune::ferrowen
